// platform/text: number text, comma text and file names; the text file reader.
#include "FileFixtures.h"
#include "ScriptedUi.h"
#include "platform/files/TextFile.h"
#include "platform/text/CommaText.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"
#include "platform/text/StorageBlocks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

// Q copies by size, so NUL bytes inside a value survive into the comparison.
QByteArrayList ToList(const std::vector<AnsiString>& values) {
    QByteArrayList list;
    for (const AnsiString& value : values)
        list << Q(value);
    return list;
}

// Expected values can be written as readable UTF-8 and compared as code page 932 bytes. A
// character without such a code ends the whole run, through qFatal in Sjis.
QByteArray B(const char* utf8) {
    return Q(Sjis(utf8));
}

// All lines of a file as TextLineReader gives them.
QByteArrayList ReadAllLines(const QString& path, bool* failed = nullptr) {
    TextLineReader reader;
    QByteArrayList lines;
    // A file that does not open gives a marker line instead of an empty list, so it cannot pass
    // for an empty file. `failed` is left untouched in that case, which is why callers start it as
    // true.
    if (!reader.Open(AnsiPath(path)))
        return {QByteArray("<not opened>")};
    AnsiString line;
    while (reader.ReadLine(line))
        lines << Q(line);
    if (failed)
        *failed = reader.Failed();
    return lines;
}

// The views own nothing: the storage they point into must still be alive here, where their bytes
// are copied.
QByteArrayList ToList(const std::vector<std::string_view>& views) {
    QByteArrayList list;
    for (const std::string_view view : views)
        list << QByteArray(view.data(), static_cast<qsizetype>(view.size()));
    return list;
}

// All lines of a file read into `storage`. They become bytes only once the whole file is read and
// the reader is gone, so that a line a later read changed or freed shows here.
QByteArrayList ReadAllKeptLines(const QString& path, StorageBlocks& storage,
                                bool* failed = nullptr) {
    // The views collected here are not copied in the loop. They depend on `storage`, which belongs
    // to the caller and outlives the reader in the inner scope.
    std::vector<std::string_view> kept;
    {
        TextLineReader reader(&storage);
        if (!reader.Open(AnsiPath(path)))
            return {QByteArray("<not opened>")};
        std::string_view line;
        while (reader.ReadLine(line))
            kept.push_back(line);
        if (failed)
            *failed = reader.Failed();
    }
    return ToList(kept);
}

// The same, with the first line read alone and the rest of the file in pieces of whole lines.
QByteArrayList ReadAllKeptPieces(const QString& path, StorageBlocks& storage,
                                 bool* failed = nullptr) {
    std::vector<std::string_view> kept;
    std::vector<TextPiece> pieces;
    {
        TextLineReader reader(&storage);
        if (!reader.Open(AnsiPath(path)))
            return {QByteArray("<not opened>")};
        std::string_view line;
        // A file without any line gives false here and adds nothing; ReadRest is called all the
        // same and must cope with a file already at its end.
        if (reader.ReadLine(line))
            kept.push_back(line);
        reader.ReadRest(pieces);
        if (failed)
            *failed = reader.Failed();
    }
    // The pieces are cut into lines only after the reader has gone, so they too must lie in
    // `storage` and not in a buffer of the reader. TakeLine moves `pos` on towards the end of the
    // piece and returns false when no line is left; the loop relies on both.
    for (const TextPiece& piece : pieces) {
        char* pos = piece.begin;
        std::string_view line;
        while (TakeLine(pos, piece.end, line))
            kept.push_back(line);
    }
    return ToList(kept);
}

// Index of the first line that differs, or of the first one only one list has; -1 when equal.
// Lines of megabytes make QCOMPARE of the lists themselves unreadable.
int FirstDifference(const QByteArrayList& got, const QByteArrayList& expected) {
    // Only the common length is compared line by line. For {a, x} against {a, b} the result is 1;
    // for {a, b} against {a, b, c} the common part agrees, the sizes differ, and the result is 2,
    // the first index that only one list has.
    const qsizetype common = std::min(got.size(), expected.size());
    for (qsizetype i = 0; i < common; ++i)
        if (got[i] != expected[i])
            return static_cast<int>(i);
    return got.size() == expected.size() ? -1 : static_cast<int>(common);
}

// A piece of storage filled with bytes of its own, to find out later whether anything else
// wrote over it.
struct Piece {
    // The memory belongs to the storage that handed it out, never to the Piece, so a Piece must
    // not be read after that storage is cleared or gone. `seed` is the position of the piece in
    // its list and `size` may be 0.
    unsigned char* memory;
    std::size_t size;
    unsigned seed;

    unsigned char Byte(std::size_t index) const {
        // The pattern depends on the piece as well as on the index: seed 2 at index 3 gives 14 +
        // 39 + 1 = 54, while seed 3 gives 61 there. As 7 and 13 are odd, neighbouring pieces
        // differ at every index and neighbouring bytes differ within a piece, so bytes copied from
        // elsewhere or shifted by one do not look intact.
        return static_cast<unsigned char>(seed * 7 + index * 13 + 1);
    }
    void Fill() const {
        for (std::size_t i = 0; i < size; ++i)
            memory[i] = Byte(i);
    }
    bool Intact() const {
        for (std::size_t i = 0; i < size; ++i)
            if (memory[i] != Byte(i))
                return false;
        return true;
    }
};

Piece NewPiece(void* memory, std::size_t size, std::vector<Piece>& pieces) {
    // The seed is taken before the piece joins the list, so the first one gets 0. Filling at once
    // matters: if new memory overlaps an earlier piece, this write damages the earlier pattern and
    // FirstSpoiledPiece can see it.
    const Piece piece{static_cast<unsigned char*>(memory), size,
                      static_cast<unsigned>(pieces.size())};
    piece.Fill();
    pieces.push_back(piece);
    return piece;
}

// Index of the first piece written over or sharing bytes with another; -1 when none is.
int FirstSpoiledPiece(const std::vector<Piece>& pieces) {
    // The first pass finds damage by content. It comes before the address check because it names
    // the piece that was written over, whichever allocation did it.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].Intact())
            return static_cast<int>(i);
    // The second pass looks at addresses alone and finds shared bytes even where the patterns
    // happen to agree. Indices are sorted instead of the pieces, so the result still refers to the
    // caller's list.
    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto start = [&](std::size_t i) {
        // Addresses are compared as integers, because the order of pointers into unrelated blocks
        // is not defined by the language's `<`.
        return reinterpret_cast<std::uintptr_t>(pieces[i].memory);
    };
    const auto end = [&](std::size_t i) {
        return start(i) + pieces[i].size;
    };
    // At equal starts the shorter piece goes first, which keeps empty pieces from counting as
    // overlaps. With sizes 0 and 8 both at address 100, the empty one ends at 100 and the next
    // starts at 100: no overlap. The other way round, 108 > 100 would report one.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return start(a) != start(b) ? start(a) < start(b) : end(a) < end(b);
    });
    // Neighbours are enough: if every piece ends at or before the start of the next in this order,
    // no two of them can share a byte. Ranges 100 to 110 and 105 to 120 are caught by 110 > 105.
    for (std::size_t i = 1; i < order.size(); ++i)
        if (end(order[i - 1]) > start(order[i]))
            return static_cast<int>(order[i]);
    return -1;
}

// Gives 0 when the address is a multiple of `alignment`, otherwise the bytes it lies past one:
// address 0x1008 with alignment 16 gives 8. `alignment` must not be 0.
std::uintptr_t Misalignment(const void* memory, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(memory) % alignment;
}

// The lengths of the runs of 64-byte pieces that follow each other in memory: within a block
// each piece comes right after the one before, a new block shows as a jump.
QByteArray RunsOfPieces(StorageBlocks& storage, int count) {
    // Pieces have the same size as their alignment, so no padding can come between two of them and
    // a gap can only mean a new block.
    QByteArrayList runs;
    int run = 0;
    const char* next = nullptr;
    for (int i = 0; i < count; ++i) {
        const char* piece = static_cast<const char*>(storage.Allocate(64, 64));
        // `next` starts as null, so the first piece always looks like a jump; the test of `run`
        // keeps that from recording a run of 0. Three adjacent pieces followed by one elsewhere
        // give "3 1".
        if (piece != next && run > 0) {
            runs << QByteArray::number(run);
            run = 0;
        }
        ++run;
        next = piece + 64;
    }
    // The last run has no jump after it and is added here.
    runs << QByteArray::number(run);
    return runs.join(' ');
}

} // namespace

// Tests of the text, file name, file reading and storage functions, with expected results written
// out as bytes. Qt Test runs the private slots in the order of their declaration, calling a test
// once per row of its `_data` slot. Nearly all tests build their own files and storages; what they
// share is process-wide, namely the decimal separator and the current folder.
class TestText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. It undoes the comma that
    // decimalSeparatorFromLocale leaves set, so that no test depends on which one ran before it.
    void init() { SetDecimalSeparator('.'); }

    void formatFixed_data();
    void formatFixed();
    void formatFixedWidth();
    void formatInt_data();
    void formatInt();
    void tryReadInt_data();
    void tryReadInt();
    void tryReadFileReal_data();
    void tryReadFileReal();
    void fileRealsReadAsTheNearestDouble();
    void tryReadFieldReal_data();
    void tryReadFieldReal();
    void readersKeepTheSignOfZero();
    void decimalSeparatorFromLocale();

    void splitCommaText_data();
    void splitCommaText();
    void splitCommaTextReusesValues();
    void quoteValue_data();
    void quoteValue();

    void charStartAndSameText();
    void fileNameParts_data();
    void fileNameParts();
    void lastDelimiterStepsOverSecondBytes();
    void lastDelimiter_data();
    void lastDelimiter();
    void lastDelimiterAgreesWithCharStart();
    void changeFileExt_data();
    void changeFileExt();
    void fileExistsAndDelete();
    void specialFilesAreNoFiles();
    void resolveFileIgnoringCase();
    void executableFolder();

    void readLines_data();
    void readLines();
    void readLinesAcrossBlocks();
    void readLinesKept_data();
    void readLinesKept();
    void keptLinesOutliveLaterReads_data();
    void keptLinesOutliveLaterReads();
    void keptLinesOfSeveralFiles();
    void storageAllocateAligns_data();
    void storageAllocateAligns();
    void storageBlocksGrow();
    void storageLargeAllocations();
    void storageBlockOfItsOwn_data();
    void storageBlockOfItsOwn();
    void storageClearAndReuse();
    void largeArrayAllocator();
    void readerOpenAndReadFailures();
};

// ---------------------------------------------------------------- numbers

void TestText::formatFixed_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("expected");

    // 2.0625 is exact in binary, so this is a true tie. Rounding to even, as glibc's printf does,
    // would give 2.062.
    QTest::newRow("half away from zero") << 2.0625 << 3 << '.' << QByteArray("2.063");
    // The literal is stored as about 1.23449999999999993. The 18 digits kept still show that it is
    // below the half, so it rounds down, unlike 1234.0145 in the next row, whose difference lies
    // beyond the 18th digit.
    QTest::newRow("nearest double below") << 1.2345 << 3 << '.' << QByteArray("1.234");
    // 1234.0145 is 1234.01449999999999818...: at 18 digits it is 1234.01450000000000,
    // a half that rounds up (printf's %.3f gives 1234.014).
    QTest::newRow("18 digits then round") << 1234.0145 << 3 << '.' << QByteArray("1234.015");
    QTest::newRow("negative half") << -2.0625 << 3 << '.' << QByteArray("-2.063");
    QTest::newRow("small half") << 0.0005 << 3 << '.' << QByteArray("0.001");
    QTest::newRow("below half") << 0.0004 << 3 << '.' << QByteArray("0.000");
    QTest::newRow("zero") << 0.0 << 3 << '.' << QByteArray("0.000");
    // The sign is that of the value before rounding: both a negative zero and -0.0004, which
    // rounds to zero, keep their "-".
    QTest::newRow("negative zero") << -0.0 << 3 << '.' << QByteArray("-0.000");
    QTest::newRow("negative to zero") << -0.0004 << 3 << '.' << QByteArray("-0.000");
    // Rounding up runs through all the nines and needs one more digit in front than the value had.
    QTest::newRow("carry to new digit") << 999.9995 << 3 << '.' << QByteArray("1000.000");
    QTest::newRow("carry below one") << 0.9996 << 3 << '.' << QByteArray("1.000");
    QTest::newRow("tiny") << 1e-300 << 3 << '.' << QByteArray("0.000");
    QTest::newRow("1e20") << 1e20 << 3 << '.' << QByteArray("100000000000000000000.000");
    QTest::newRow("-1e20") << -1e20 << 3 << '.' << QByteArray("-100000000000000000000.000");
    // 2^70 = 1180591620717411303424: only 18 significant digits are kept.
    QTest::newRow("2^70") << std::ldexp(1.0, 70) << 3 << '.'
                          << QByteArray("1180591620717411300000.000");
    // Doubles of this size are 16 apart, so the literal ending in 678 is stored as ...680. The
    // changed digits come from the double, not from the limit of 18 digits.
    QTest::newRow("18 digit integer")
        << 123456789012345678.0 << 2 << '.' << QByteArray("123456789012345680.00");
    QTest::newRow("one decimal") << 0.05 << 1 << '.' << QByteArray("0.1");
    QTest::newRow("no decimals") << 2.5 << 0 << '.' << QByteArray("3");
    QTest::newRow("comma separator") << 1.5 << 3 << ',' << QByteArray("1,500");
    // Digits past the 18th are zeros.
    QTest::newRow("many decimals") << 0.1 << 20 << '.' << QByteArray("0.10000000000000000600");
    // Values that are not finite come out as words, without decimals or separator, and a NaN has
    // no sign.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 3 << '.'
                              << QByteArray("INF");
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << 3 << '.'
                               << QByteArray("-INF");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 3 << '.'
                         << QByteArray("NAN");
}

void TestText::formatFixed() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(char, separator);
    QFETCH(QByteArray, expected);
    QCOMPARE(Q(FormatFixed(value, decimals, separator)), expected);
}

void TestText::formatFixedWidth() {
    // "1.500" has five characters, so two blanks on the left fill the width of 7.
    QCOMPARE(Q(FormatFixedWidth(1.5, 7, 3, '.')), QByteArray("  1.500"));
    QCOMPARE(Q(FormatFixedWidth(-1.5, 3, 3, '.')), QByteArray("-1.500")); // never cut
}

void TestText::formatInt_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("zero") << 0 << QByteArray("0");
    QTest::newRow("negative") << -5 << QByteArray("-5");
    QTest::newRow("max") << std::numeric_limits<int>::max() << QByteArray("2147483647");
    // The smallest int has no positive counterpart, so a formatter that negates first and prints
    // digits afterwards would overflow on this row.
    QTest::newRow("min") << std::numeric_limits<int>::min() << QByteArray("-2147483648");
}

void TestText::formatInt() {
    QFETCH(int, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(Q(FormatInt(value)), expected);
}

void TestText::tryReadInt_data() {
    // The rows set the grammar: blanks may come first, then one sign, then decimal digits or a hex
    // prefix ($, x or 0x in either case) with hex digits. Nothing may follow, not even a blank.
    // Where `ok` is false the value column is only a filler.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << QByteArray("42") << true << 42;
    QTest::newRow("leading spaces") << QByteArray("   7") << true << 7;
    QTest::newRow("plus") << QByteArray("+7") << true << 7;
    QTest::newRow("minus") << QByteArray("-7") << true << -7;
    QTest::newRow("leading zeros") << QByteArray("0000000000012") << true << 12;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    // Written as a difference because 2147483648 does not fit in an int, so -2147483648 would be
    // the negation of a wider type.
    QTest::newRow("min") << QByteArray("-2147483648") << true << (-2147483647 - 1);
    QTest::newRow("above max") << QByteArray("2147483648") << false << 0;
    QTest::newRow("below min") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("huge") << QByteArray("99999999999999999999999") << false << 0;
    QTest::newRow("dollar hex") << QByteArray("$1F") << true << 31;
    QTest::newRow("x hex") << QByteArray("x10") << true << 16;
    QTest::newRow("X hex") << QByteArray("Xff") << true << 255;
    QTest::newRow("0x hex") << QByteArray("0x7fffffff") << true << 2147483647;
    QTest::newRow("0X hex") << QByteArray("0XA") << true << 10;
    // Hex digits fill 32 bits that are then read as a signed number: $FFFFFFFF is -1 and $80000000
    // the smallest int. A minus sign is applied after that, so -$FFFFFFFF gives 1. Decimal text
    // does not wrap; it is refused as soon as it leaves the range.
    QTest::newRow("hex wraps") << QByteArray("$FFFFFFFF") << true << -1;
    QTest::newRow("hex min") << QByteArray("$80000000") << true << (-2147483647 - 1);
    QTest::newRow("negative hex") << QByteArray("-$1") << true << -1;
    QTest::newRow("negative hex wraps") << QByteArray("-$FFFFFFFF") << true << 1;
    // Nine digits are fine when the extra ones are leading zeros. $100000000 has nine that count,
    // needs 33 bits and is refused.
    QTest::newRow("hex leading zeros") << QByteArray("$000000001") << true << 1;
    QTest::newRow("hex too big") << QByteArray("$100000000") << false << 0;
    QTest::newRow("prefix only") << QByteArray("$") << false << 0;
    QTest::newRow("0x only") << QByteArray("0x") << false << 0;
    QTest::newRow("bad hex digit") << QByteArray("$1G") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("spaces only") << QByteArray("   ") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("two signs") << QByteArray("+-1") << false << 0;
    QTest::newRow("space after sign") << QByteArray("- 1") << false << 0;
    QTest::newRow("trailing space") << QByteArray("1 ") << false << 0;
    QTest::newRow("leading tab") << QByteArray("\t1") << false << 0;
    QTest::newRow("real") << QByteArray("1.5") << false << 0;
    // The explicit length keeps the NUL in the text; without it this row would be a plain "1" and
    // would be accepted.
    QTest::newRow("NUL after") << QByteArray("1\0", 2) << false << 0;
}

void TestText::tryReadInt() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // The start value is one that no row expects, so a reader that returns true without storing
    // anything fails the comparison. After a refusal nothing is asserted about `read`.
    std::int32_t read = 12345;
    QCOMPARE(TryReadInt(A(text), read), ok);
    if (ok)
        QCOMPARE(read, value);
}

void TestText::tryReadFileReal_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // Unlike TryReadInt, this reader allows blanks after the number as well as before it. The
    // separator is the one passed in and no other: "1.5" under a comma is refused rather than read
    // as 1 or 15.
    QTest::newRow("plain") << QByteArray("1.5") << '.' << true << 1.5;
    QTest::newRow("integer") << QByteArray("3") << '.' << true << 3.0;
    QTest::newRow("spaces around") << QByteArray("  1.5  ") << '.' << true << 1.5;
    QTest::newRow("signs") << QByteArray("-2.25") << '.' << true << -2.25;
    QTest::newRow("plus") << QByteArray("+2.25") << '.' << true << 2.25;
    QTest::newRow("point first") << QByteArray(".5") << '.' << true << 0.5;
    QTest::newRow("point last") << QByteArray("5.") << '.' << true << 5.0;
    QTest::newRow("exponent") << QByteArray("1.5e3") << '.' << true << 1500.0;
    QTest::newRow("exponent sign") << QByteArray("15E-1") << '.' << true << 1.5;
    QTest::newRow("exponent then space") << QByteArray("1e2 ") << '.' << true << 100.0;
    QTest::newRow("nearest double") << QByteArray("0.1") << '.' << true << 0.1;
    QTest::newRow("comma separator") << QByteArray("1,5") << ',' << true << 1.5;
    QTest::newRow("point under comma") << QByteArray("1.5") << ',' << false << 0.0;
    QTest::newRow("comma under point") << QByteArray("1,5") << '.' << false << 0.0;
    // The two ends of the range are treated differently: a number too small for a double becomes
    // zero and is accepted, one too large is refused.
    QTest::newRow("underflow is zero") << QByteArray("1e-400") << '.' << true << 0.0;
    QTest::newRow("overflow") << QByteArray("1e400") << '.' << false << 0.0;
    QTest::newRow("empty") << QByteArray("") << '.' << false << 0.0;
    // At least one digit is needed before the exponent, on either side of the separator, so ".5"
    // and "5." pass while "." and "e5" do not. TryReadFieldReal is more lenient on this point.
    QTest::newRow("blank") << QByteArray(" ") << '.' << false << 0.0;
    QTest::newRow("point only") << QByteArray(".") << '.' << false << 0.0;
    QTest::newRow("sign only") << QByteArray("-") << '.' << false << 0.0;
    QTest::newRow("exponent only") << QByteArray("e5") << '.' << false << 0.0;
    QTest::newRow("exponent without digits") << QByteArray("1e") << '.' << false << 0.0;
    QTest::newRow("two points") << QByteArray("1.2.3") << '.' << false << 0.0;
    QTest::newRow("letters after") << QByteArray("1.5m") << '.' << false << 0.0;
    QTest::newRow("blank inside") << QByteArray("1 5") << '.' << false << 0.0;
    QTest::newRow("hex") << QByteArray("0x10") << '.' << false << 0.0;
    QTest::newRow("tab before") << QByteArray("\t1") << '.' << false << 0.0;
}

void TestText::tryReadFileReal() {
    QFETCH(QByteArray, text);
    QFETCH(char, separator);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double read = -12345;
    QCOMPARE(TryReadFileReal(A(text), separator, read), ok);
    if (ok)
        QCOMPARE(read, value);
}

// Reals of every length and number of decimals, read by the file reader (whichever way it takes)
// and by the standard library's correctly rounded conversion, agree to the bit.
void TestText::fileRealsReadAsTheNearestDouble() {
    // The seed is fixed and the values are taken with `%` instead of a standard distribution,
    // whose results may differ between libraries. The same texts are therefore tried in every run
    // and on every platform.
    std::mt19937_64 random(20261216);
    for (int n = 0; n < 200000; ++n) {
        const int digitCount = 1 + static_cast<int>(random() % 18);
        std::string digits;
        for (int d = 0; d < digitCount; ++d)
            digits += static_cast<char>('0' + random() % 10);
        // The point may fall before, between or after the digits. For digits "123" a position of 0
        // gives ".123", 1 gives "1.23" and 3 gives "123" or "123.".
        const int point = static_cast<int>(random() % static_cast<unsigned>(digitCount + 1));
        std::string text = random() % 4 == 0 ? "-" : "";
        text.append(digits, 0, std::size_t(point));
        // If digits remain after the point it has to be written, or they would be lost. If none
        // remain, a random bit decides whether the text ends in a bare point, so both spellings of
        // an integer are tried.
        if (point < digitCount || random() % 2)
            text.append(".").append(digits, std::size_t(point));
        double expected = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        // Makes sure that the reference conversion took the whole text; otherwise `expected` would
        // belong to a shorter number and the comparisons below would mean nothing.
        QVERIFY(ec == std::errc() && end == text.data() + text.size());
        double read = 0;
        QVERIFY2(TryReadFileReal(text, '.', read), text.c_str());
        // Comparing the bytes is stricter than `==`, which holds 0.0 and -0.0 equal. Texts such as
        // "-0.0" can come up and must keep their sign.
        QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0, text.c_str());
        // The same number with a comma must give the same bits, so the choice of separator may not
        // affect the precision.
        std::replace(text.begin(), text.end(), '.', ',');
        QVERIFY2(TryReadFileReal(text, ',', read), text.c_str());
        QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0, text.c_str());
    }
}

void TestText::tryReadFieldReal_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    // The point is the only separator here, and blanks are allowed in front but not behind. The
    // sharpest difference from TryReadFileReal is that a point or an exponent without any digits
    // before it counts as zero, while an empty text or a sign alone is still refused.
    QTest::newRow("plain") << QByteArray("12.5") << true << 12.5;
    QTest::newRow("leading spaces") << QByteArray("  12.5") << true << 12.5;
    QTest::newRow("minus") << QByteArray("-3") << true << -3.0;
    QTest::newRow("exponent") << QByteArray("2.5e2") << true << 250.0;
    QTest::newRow("point first") << QByteArray(".25") << true << 0.25;
    QTest::newRow("point last") << QByteArray("4.") << true << 4.0;
    QTest::newRow("point alone is zero") << QByteArray(".") << true << 0.0;
    QTest::newRow("minus point is zero") << QByteArray("-.") << true << 0.0;
    QTest::newRow("exponent alone is zero") << QByteArray("e5") << true << 0.0;
    QTest::newRow("trailing space") << QByteArray("12.5 ") << false << 0.0;
    QTest::newRow("comma") << QByteArray("12,5") << false << 0.0;
    QTest::newRow("empty") << QByteArray("") << false << 0.0;
    QTest::newRow("spaces only") << QByteArray("   ") << false << 0.0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0.0;
    QTest::newRow("plus alone") << QByteArray("+") << false << 0.0;
    // An exponent letter needs digits after it, although the mantissa before it may be missing:
    // "e5" is zero, "1e" is refused.
    QTest::newRow("exponent without digits") << QByteArray("1e") << false << 0.0;
    QTest::newRow("exponent sign only") << QByteArray("1e+") << false << 0.0;
    QTest::newRow("tab") << QByteArray("\t1") << false << 0.0;
    QTest::newRow("two signs") << QByteArray("--1") << false << 0.0;
    QTest::newRow("overflow") << QByteArray("1e999") << false << 0.0;
}

void TestText::tryReadFieldReal() {
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double read = -12345;
    QCOMPARE(TryReadFieldReal(A(text), read), ok);
    if (ok)
        QCOMPARE(read, value);
}

void TestText::readersKeepTheSignOfZero() {
    // A negative zero is shown with its "-" (formatFixed), so the readers keep it.
    double value = 1;
    // signbit is used because -0.0 == 0.0 is true, so comparing values could not tell them apart.
    QVERIFY(TryReadFieldReal("-.", value));
    QVERIFY(std::signbit(value));
    QVERIFY(TryReadFileReal("-0", '.', value));
    QVERIFY(std::signbit(value));
    QVERIFY(TryReadFieldReal("0", value));
    QVERIFY(!std::signbit(value));
}

void TestText::decimalSeparatorFromLocale() {
    // Whatever the environment's locale, the C library is left formatting with ".".
    InitDecimalSeparatorFromLocale();
    const char separator = DecimalSeparator();
    QVERIFY(separator == '.' || separator == ',');
    char text[16];
    // snprintf takes its decimal point from the C library's numeric locale, so a comma here would
    // show that reading the environment's locale had left it switched.
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    QCOMPARE(QByteArray(text), QByteArray("1.5"));
    SetDecimalSeparator(',');
    QCOMPARE(DecimalSeparator(), ',');
}

// ---------------------------------------------------------------- comma text

void TestText::splitCommaText_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("values");

    // A value is either quoted, where commas and blanks are ordinary and a doubled quote stands
    // for one, or plain, where a comma, a blank or a control character ends it. Blanks next to a
    // comma do not add empty values; two commas in a row do.
    QTest::newRow("quoted") << QByteArray("\"a\",\"b c\",\"d,e\"")
                            << QByteArrayList{"a", "b c", "d,e"};
    QTest::newRow("plain") << QByteArray("a,b,c") << QByteArrayList{"a", "b", "c"};
    QTest::newRow("blank splits plain") << QByteArray("a b") << QByteArrayList{"a", "b"};
    QTest::newRow("blanks around") << QByteArray("  a ,\t b  ") << QByteArrayList{"a", "b"};
    QTest::newRow("empty line") << QByteArray("") << QByteArrayList{};
    QTest::newRow("blanks only") << QByteArray(" \t ") << QByteArrayList{};
    QTest::newRow("doubled quote")
        << QByteArray("\"say \"\"hi\"\"\",x") << QByteArrayList{"say \"hi\"", "x"};
    QTest::newRow("empty quoted") << QByteArray("\"\",\"\"") << QByteArrayList{"", ""};
    QTest::newRow("two commas") << QByteArray("a,,b") << QByteArrayList{"a", "", "b"};
    QTest::newRow("leading comma") << QByteArray(",a") << QByteArrayList{"", "a"};
    // A comma at the very end adds an empty last value, but a comma followed only by blanks does
    // not, as the row "comma then blank" fixes. A change to the end of the loop in SplitCommaText
    // can easily upset one of the two.
    QTest::newRow("trailing comma") << QByteArray("a,") << QByteArrayList{"a", ""};
    QTest::newRow("comma alone") << QByteArray(",") << QByteArrayList{"", ""};
    QTest::newRow("comma then blank") << QByteArray("a, ") << QByteArrayList{"a"};
    // Text straight after a closing quote starts a new value, even without a comma between them.
    QTest::newRow("after closing quote") << QByteArray("\"a\"b,c") << QByteArrayList{"a", "b", "c"};
    QTest::newRow("unclosed quote") << QByteArray("\"a\",\"b, c") << QByteArrayList{"a", "b, c"};
    QTest::newRow("quote inside plain") << QByteArray("a\"b,c") << QByteArrayList{"a\"b", "c"};
    // The literal is in three parts because `\x01b` would be read as one longer hex escape.
    QTest::newRow("control chars separate") << QByteArray("a\x01"
                                                          "b\x1F"
                                                          "c")
                                            << QByteArrayList{"a", "b", "c"};
    // The seven bytes are a, NUL, b, comma, quote, NUL, quote. A NUL neither ends the line nor
    // separates values, although other control characters do separate.
    QTest::newRow("NUL is ordinary") << QByteArray("a\0b,\"\0\"", 7)
                                     << QByteArrayList{QByteArray("a\0b", 3), QByteArray("\0", 1)};
    // ソ is 83 5C and 表 is 95 5C: the 5C is a second byte, never a delimiter.
    QTest::newRow("second byte 5C")
        << QByteArray("\"\x83\x5C\",\x95\x5C") << QByteArrayList{"\x83\x5C", "\x95\x5C"};
    // A second byte 0x40 is stepped over; a lead byte before a comma takes the comma.
    QTest::newRow("lead byte takes comma")
        << QByteArray("a\x81,b,c") << QByteArrayList{"a\x81,b", "c"};
    // 81 takes the first quote as its second byte, so only the next quote closes the value. A scan
    // for the quote byte alone would take the two for a doubled quote and run on.
    QTest::newRow("lead byte takes quote")
        << QByteArray("\"a\x81\"\",b") << QByteArrayList{"a\x81\"", "b"};
    QTest::newRow("lead byte at end") << QByteArray("\"a\x81") << QByteArrayList{"a\x81"};
    // Runs of lead-range bytes before a quote pair up from the character that starts them.
    QTest::newRow("two lead-range bytes, then the closing quote")
        << QByteArray("\"\x81\x81\",b") << QByteArrayList{"\x81\x81", "b"};
    // The bytes pair up as 81 81 and 81 22, which uses up the first quote; the second one closes
    // the value. With two such bytes, as in the row above, the quote is free and closes it at
    // once.
    QTest::newRow("three lead-range bytes take the quote")
        << QByteArray("\"\x81\x81\x81\"\",b") << QByteArrayList{"\x81\x81\x81\"", "b"};
    QTest::newRow("second byte in the lead range, then the closing quote")
        << QByteArray("\"\x83\x81\",z") << QByteArrayList{"\x83\x81", "z"};
    // After `a` the pairs are 95 81 and 81 22. No closing quote is left, so the comma and the q
    // belong to the value, which runs to the end of the line.
    QTest::newRow("quote taken after text, value runs to the end")
        << QByteArray("\"a\x95\x81\x81\",q") << QByteArrayList{"a\x95\x81\x81\",q"};
    QTest::newRow("doubled quote after a double-byte character")
        << QByteArray("\"\x83\x5C\"\"x\",y") << QByteArrayList{"\x83\x5C\"x", "y"};
    QTest::newRow("japanese") << B("\"工法名\",\"メーカー名\"")
                              << QByteArrayList{B("工法名"), B("メーカー名")};
}

void TestText::splitCommaText() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, values);
    QCOMPARE(ToList(SplitCommaText(A(line))), values);
}

void TestText::splitCommaTextReusesValues() {
    std::vector<AnsiString> values;
    SplitCommaText("\"a\",\"b\",\"c\"", values);
    QCOMPARE(ToList(values), (QByteArrayList{"a", "b", "c"}));
    // The vector still holds three values from the call before. The result must shrink to one, and
    // then to none for an empty line, without old values showing.
    SplitCommaText("x", values);
    QCOMPARE(ToList(values), (QByteArrayList{"x"}));
    SplitCommaText("", values);
    QCOMPARE(values.size(), std::size_t{0});
}

void TestText::quoteValue_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("quoted");
    QTest::newRow("plain") << QByteArray("abc") << QByteArray("\"abc\"");
    QTest::newRow("empty") << QByteArray("") << QByteArray("\"\"");
    // Doubling is the only escape: a"b has one quote inside and becomes "a""b".
    QTest::newRow("quote") << QByteArray("a\"b") << QByteArray("\"a\"\"b\"");
    QTest::newRow("comma and blank") << QByteArray("a, b") << QByteArray("\"a, b\"");
    QTest::newRow("second byte 5C") << QByteArray("\x83\x5C") << QByteArray("\"\x83\x5C\"");
    // The reader takes a quote after a lead byte as its second byte: not doubled.
    QTest::newRow("quote after lead byte") << QByteArray("\x81\"x") << QByteArray("\"\x81\"x\"");
    QTest::newRow("NUL") << QByteArray("\0", 1) << QByteArray("\"\0\"", 3);
}

void TestText::quoteValue() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, quoted);
    QCOMPARE(Q(QuoteValue(A(value))), quoted);
    // Whatever it holds, a quoted value reads back as exactly itself.
    QCOMPARE(ToList(SplitCommaText(QuoteValue(A(value)))), QByteArrayList{value});
}

// ---------------------------------------------------------------- file names

void TestText::charStartAndSameText() {
    // The bytes are a, 83, 5C, b. The literal is split so that the escape does not take in the
    // `b`, which is a hex digit.
    const AnsiString s = Bytes("a\x83\x5C"
                               "b");
    QCOMPARE(CharStart(s, 0), std::size_t{0});
    QCOMPARE(CharStart(s, 1), std::size_t{1});
    QCOMPARE(CharStart(s, 2), std::size_t{1}); // the second byte belongs to the character at 1
    QCOMPARE(CharStart(s, 3), std::size_t{3});
    QVERIFY(SameTextAscii("ZqLandscapeTextureTable.LTD", "zqlandscapetexturetable.ltd"));
    QVERIFY(!SameTextAscii("abc", "abc "));
    // Only A-Z and a-z: full-width letters and other bytes are compared as they are.
    QVERIFY(!SameTextAscii(Sjis("Ａ"), Sjis("ａ")));
    // These two differ only in bit 0x20, just as A and a do. Folding case by setting that bit
    // without checking for a letter would make them equal.
    QVERIFY(!SameTextAscii("@", "`"));
}

void TestText::fileNameParts_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("dir");
    QTest::addColumn<QByteArray>("filePath");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("ext");

    // The folder comes in two forms: `dir` without its final delimiter and `filePath` with it, so
    // that `filePath` followed by `name` gives the path again. The extension includes its dot and
    // is looked for only in the name.
    QTest::newRow("plain") << QByteArray("/data/tiles/a.LTD") << QByteArray("/data/tiles")
                           << QByteArray("/data/tiles/") << QByteArray("a.LTD")
                           << QByteArray(".LTD");
    // In the root folder the delimiter is the folder itself and must stay in `dir`; dropping it
    // would leave an empty text, which the next row uses for a name without a folder.
    QTest::newRow("root") << QByteArray("/a.LTD") << QByteArray("/") << QByteArray("/")
                          << QByteArray("a.LTD") << QByteArray(".LTD");
    QTest::newRow("bare name") << QByteArray("a.LTD") << QByteArray("") << QByteArray("")
                               << QByteArray("a.LTD") << QByteArray(".LTD");
    // The dot belongs to the folder, so the file has no extension.
    QTest::newRow("no extension") << QByteArray("/d.x/file") << QByteArray("/d.x")
                                  << QByteArray("/d.x/") << QByteArray("file") << QByteArray("");
    QTest::newRow("two dots") << QByteArray("a.tar.gz") << QByteArray("") << QByteArray("")
                              << QByteArray("a.tar.gz") << QByteArray(".gz");
    // The final delimiter is kept when another one stands before it: "a//b" gives "a//", not "a/".
    QTest::newRow("double delimiter") << QByteArray("a//b") << QByteArray("a//")
                                      << QByteArray("a//") << QByteArray("b") << QByteArray("");
    QTest::newRow("folder only") << QByteArray("/data/") << QByteArray("/data")
                                 << QByteArray("/data/") << QByteArray("") << QByteArray("");
    QTest::newRow("backslash is a name byte")
        << QByteArray("/d/a\\b.bmp") << QByteArray("/d") << QByteArray("/d/")
        << QByteArray("a\\b.bmp") << QByteArray(".bmp");
    QTest::newRow("japanese folder") << B("/データ/表.LTD") << B("/データ") << B("/データ/")
                                     << B("表.LTD") << QByteArray(".LTD");
}

void TestText::fileNameParts() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, dir);
    QFETCH(QByteArray, filePath);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, ext);
    QCOMPARE(Q(ExtractFileDir(A(path))), dir);
    QCOMPARE(Q(ExtractFilePath(A(path))), filePath);
    QCOMPARE(Q(ExtractFileName(A(path))), name);
    QCOMPARE(Q(ExtractFileExt(A(path))), ext);
}

void TestText::lastDelimiterStepsOverSecondBytes() {
    // 表 is 95 5C: in a Windows path its second byte looks like a backslash.
    const AnsiString windowsPath = Sjis("C:\\データ\\表.bmp");
    // Foreign names may come from another system, so backslash, slash and colon all count as
    // delimiters here, unlike in ExtractFileName, which takes a backslash as part of the name.
    QCOMPARE(Q(ExtractForeignFileName(windowsPath)), B("表.bmp"));
    QCOMPARE(Q(ExtractForeignFileName(Sjis("C:\\ソ"))), B("ソ"));
    QCOMPARE(Q(ExtractForeignFileName("D:\\Old\\tiles\\brick.bmp")), QByteArray("brick.bmp"));
    QCOMPARE(Q(ExtractForeignFileName("C:brick.bmp")), QByteArray("brick.bmp"));
    QCOMPARE(Q(ExtractForeignFileName("/home/u/brick.bmp")), QByteArray("brick.bmp"));
    QCOMPARE(Q(ExtractForeignFileName("brick.bmp")), QByteArray("brick.bmp"));
    QCOMPARE(LastDelimiter(Sjis("ソ"), "\\"), AnsiString::npos);
    // The bytes are 61 5C 83 5C. The last 5C belongs to the character that starts at 2, so the
    // search has to go on to the backslash at 1.
    QCOMPARE(LastDelimiter(Bytes("a\\\x83\x5C"), "\\"), std::size_t{1});
    // A NUL is not a delimiter, whatever the list.
    QCOMPARE(LastDelimiter(Bytes("a\0b"), "/"), AnsiString::npos);
}

void TestText::lastDelimiter_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("delimiters");
    QTest::addColumn<int>("index"); // -1: none
    const QByteArray any = AnyPathDelimiters;

    QTest::newRow("empty") << QByteArray() << any << -1;
    QTest::newRow("first byte") << QByteArray("/abc") << any << 0;
    // The delimiters stand at 1, 3 and 5; the position of the last counts, not the order of the
    // characters in the list. With only "/" asked for, the answer is 1.
    QTest::newRow("last of three kinds") << QByteArray("a/b\\c:d") << any << 5;
    QTest::newRow("only those asked for") << QByteArray("a/b\\c:d") << QByteArray("/") << 1;
    QTest::newRow("5C second byte") << QByteArray("\x95\x5C") << any << -1;
    // The first 5C completes the character 95 5C, which leaves the second one as a true backslash
    // at 2.
    QTest::newRow("5C after a 5C second byte") << QByteArray("\x95\x5C\x5C") << any << 2;
    QTest::newRow("earlier one when the last is a second byte")
        << QByteArray("a\\\x95\x5C") << any << 1;
    QTest::newRow("colon as second byte") << QByteArray("C\x81:") << any << -1;
    QTest::newRow("colon before a colon second byte") << QByteArray("C:\x81:") << any << 1;
    // The slash at 3 is the second byte of 95 2F, so the one at 1 is found.
    QTest::newRow("slash as second byte") << QByteArray("a/\x95/b") << any << 1;
    QTest::newRow("E0 to FC lead bytes") << QByteArray("/\xE0\\\xFC:") << any << 0;
    // Runs of lead-range bytes pair up from their start: an even run ends a character.
    QTest::newRow("run of two, then 5C") << QByteArray("\x81\x81\x5C") << any << 2;
    QTest::newRow("run of three, then 5C") << QByteArray("\x81\x81\x81\x5C") << any << -1;
    // The pairs are 9F 81 and E0 95, so the slash at 4 starts a character. Any byte of the lead
    // range can also be a second byte, which is why looking only at the byte just before a
    // delimiter cannot decide.
    QTest::newRow("run of four, then slash") << QByteArray("\x9F\x81\xE0\x95/") << any << 4;
    // A run of lead-range bytes does not have to start the text: here 95 5C is complete, so 81
    // begins a new pair, takes the last 5C and leaves the slash at 0.
    QTest::newRow("run after a 5C second byte") << QByteArray("/\x95\x5C\x81\x5C") << any << 0;
    QTest::newRow("second byte in the lead range") << QByteArray("\x83\x81\x5C") << any << 2;
    QTest::newRow("lone lead byte at the end") << QByteArray("a:\x81") << any << 1;
    // Bytes outside the lead ranges are characters of their own.
    QTest::newRow("80 is no lead byte") << QByteArray("\x80\x5C") << any << 1;
    // 80, A0 and FD lie just outside the lead ranges 81 to 9F and E0 to FC, and these rows catch a
    // range test that is off by one at its edges.
    QTest::newRow("A0 is no lead byte") << QByteArray("\xA0/") << any << 1;
    QTest::newRow("half-width kana") << QByteArray("\xB1\xDF:") << any << 2;
    QTest::newRow("FD is no lead byte") << QByteArray("\xFD\\") << any << 1;
    QTest::newRow("9F is a lead byte") << QByteArray("a\\\x9F\\") << any << 1;
}

void TestText::lastDelimiter() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, delimiters);
    QFETCH(int, index);
    const std::size_t found = LastDelimiter(A(text), delimiters.constData());
    QCOMPARE(found == AnsiString::npos ? -1 : static_cast<int>(found), index);
}

// Whatever the bytes, the delimiter found is the last one that starts a character, as CharStart
// counts characters from the start.
void TestText::lastDelimiterAgreesWithCharStart() {
    // The alphabet is small and mixes lead bytes, delimiters and bytes next to the lead ranges, so
    // short random texts hit the difficult combinations often.
    const char alphabet[] = {'\x81', '\x95', '\x9F', '\xE0', '\xFC', '\x5C',
                             '/',    ':',    'a',    '\xA0', '\xFD', '\x40'};
    const std::string_view delimiters = AnyPathDelimiters;
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(932);
    for (int round = 0; round < 20000; ++round) {
        AnsiString text;
        // Lengths run from 0 to 12, empty text included.
        const int length = static_cast<int>(random.bounded(13));
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(static_cast<int>(sizeof alphabet))];
        std::size_t expected = AnsiString::npos;
        // The plain way to the answer: each index is checked with CharStart, and the last
        // delimiter that begins a character remains. It serves as the reference for LastDelimiter,
        // however that one searches.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (delimiters.find(text[i]) != std::string_view::npos && CharStart(text, i) == i)
                expected = i;
        const std::size_t found = LastDelimiter(text, AnyPathDelimiters);
        // The comparison is made only on a mismatch. The two strings then differ in their index
        // and show the bytes in hex, since the raw text would be unreadable.
        if (found != expected)
            QCOMPARE(Q(text).toHex(' ') + " -> " + QByteArray::number(qint64(found)),
                     Q(text).toHex(' ') + " -> " + QByteArray::number(qint64(expected)));
    }
}

void TestText::changeFileExt_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("ext");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("replace") << QByteArray("/d/a.txt") << QByteArray(".LTD")
                             << QByteArray("/d/a.LTD");
    // The dot in the folder name must not be taken for the start of an extension, or the result
    // would be "/d.LTD".
    QTest::newRow("append") << QByteArray("/d.x/a") << QByteArray(".LTD")
                            << QByteArray("/d.x/a.LTD");
    QTest::newRow("last dot only")
        << QByteArray("a.b.c") << QByteArray(".LTD") << QByteArray("a.b.LTD");
    // The dot is part of the extension passed in, so an empty one removes the old extension
    // together with its dot.
    QTest::newRow("remove") << QByteArray("a.ltd") << QByteArray("") << QByteArray("a");
    QTest::newRow("japanese") << B("表.txt") << QByteArray(".LTD") << B("表.LTD");
}

void TestText::changeFileExt() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, ext);
    QFETCH(QByteArray, expected);
    QCOMPARE(Q(ChangeFileExt(A(path), A(ext))), expected);
}

void TestText::fileExistsAndDelete() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One file is named in two ways: as a QString for Qt and, two lines below, as code page 932
    // bytes for the functions under test. They can find it only if the conversion to the native
    // name is right.
    const QString file = dir.filePath(Utf8("表データ.LTD"));
    QVERIFY(WriteBytes(file, "x"));
    const AnsiString ansiFile = AnsiPath(dir.path()) + "/" + Sjis("表データ.LTD");

    QVERIFY(FileExists(ansiFile));
    QVERIFY(!FileExists(AnsiPath(dir.path())));           // a folder is no file
    QVERIFY(!FileExists(AnsiPath(dir.path()) + "/none")); // missing
    QVERIFY(!FileExists(""));
    // A lone lead byte cannot be converted, and the file functions must answer with a plain "no"
    // instead of trying part of the name.
    QVERIFY(!FileExists(Bytes("\x81"))); // cannot be a native name
    QCOMPARE(NativePath(Bytes("\x81")), std::nullopt);
    QCOMPARE(NativePath(ansiFile), std::optional<std::string>(file.toStdString()));
    QCOMPARE(FromNativePath("\xF0\x9F\x98\x80"), std::nullopt); // emoji
    // A NUL would cut the native name short, naming the folder.
    QCOMPARE(NativePath(AnsiPath(dir.path()) + Bytes("\0/x")), std::nullopt);
    QVERIFY(!FileExists(ansiFile + Bytes("\0")));

    QVERIFY(DeleteFile(ansiFile));
    QVERIFY(!QFile::exists(file));
    // Deleting a file that is already gone reports false.
    QVERIFY(!DeleteFile(ansiFile));
}

void TestText::specialFilesAreNoFiles() {
    // Reading a device or a pipe could block or never end.
    QVERIFY(!FileExists("/dev/null"));
    QVERIFY(!FileExists("/dev/zero"));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    // Nothing opens the pipe for writing, so an ordinary blocking open for reading would wait
    // forever and hang the test instead of failing it.
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    QVERIFY(!FileExists(A(fifo)));
    // Opened anyway, a pipe without a writer does not block the reader.
    TextLineReader reader;
    AnsiString line;
    // Open may refuse the pipe or accept it; either is fine as long as no line comes out and the
    // call returns.
    if (reader.Open(A(fifo)))
        QVERIFY(!reader.ReadLine(line));
}

void TestText::resolveFileIgnoringCase() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Brick.BMP")), "b"));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("stone.bmp")), "s"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("FOLDER.BMP")));
    const AnsiString folder = AnsiPath(dir.path()) + "/";

    // The result carries the name as it stands in the folder, not as it was asked for. An exact
    // match comes back as it is, and a name without any match is returned unchanged, so callers
    // get a path in every case.
    QCOMPARE(Q(ResolveFileIgnoringCase(folder + "brick.bmp")), Q(folder + "Brick.BMP"));
    QCOMPARE(Q(ResolveFileIgnoringCase(folder + "stone.bmp")), Q(folder + "stone.bmp"));
    QCOMPARE(Q(ResolveFileIgnoringCase(folder + "missing.bmp")), Q(folder + "missing.bmp"));
    // A folder of that name is not a file to use.
    QCOMPARE(Q(ResolveFileIgnoringCase(folder + "folder.bmp")), Q(folder + "folder.bmp"));
    // Non-ASCII letters must match exactly.
    QCOMPARE(Q(ResolveFileIgnoringCase(folder + Sjis("ｂrick.bmp"))),
             Q(folder + Sjis("ｂrick.bmp")));

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const AnsiString bare = ResolveFileIgnoringCase("BRICK.bmp");
    // The current folder belongs to the whole process. It is restored before the comparison
    // because a failing QCOMPARE returns from the function at once, which would leave later tests
    // inside a temporary folder that is being removed.
    QVERIFY(QDir::setCurrent(previous));
    // A name asked for without a folder comes back without one too.
    QCOMPARE(Q(bare), QByteArray("Brick.BMP"));
}

void TestText::executableFolder() {
    const AnsiString folder = ExecutableFolder();
    QVERIFY(!folder.empty());
    // The final slash is part of the result, so a file name can be appended directly.
    QCOMPARE(folder.back(), '/');
    QCOMPARE(Q(folder), Q(AnsiPath(QCoreApplication::applicationDirPath() + QLatin1Char('/'))));
}

// ---------------------------------------------------------------- text files

void TestText::readLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");

    // A line ends at LF alone, and CRs are dropped wherever they stand. A last line without a
    // break counts, while a break at the very end adds no empty line. The byte 1A ends the text
    // and hides all that follows it.
    QTest::newRow("CRLF") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArrayList{"a", "b"};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("extra break is a blank line")
        << QByteArray("a\r\n\r\n") << QByteArrayList{"a", ""};
    QTest::newRow("lone CR dropped") << QByteArray("a\rb\r\n") << QByteArrayList{"ab"};
    // After the break there is still a byte, so a second line exists, and it is empty once its CR
    // is dropped. The row "CRs only" gives one empty line for the same reason.
    QTest::newRow("CR only after break") << QByteArray("a\n\r") << QByteArrayList{"a", ""};
    QTest::newRow("empty file") << QByteArray("") << QByteArrayList{};
    QTest::newRow("only 1A") << QByteArray("\x1A") << QByteArrayList{};
    QTest::newRow("1A after break") << QByteArray("a\r\n\x1A") << QByteArrayList{"a"};
    QTest::newRow("1A inside line") << QByteArray("ab\x1A"
                                                  "cd\r\nef\r\n")
                                    << QByteArrayList{"ab"};
    // The reader works on bytes, not characters: 1A ends the text even after a lead byte, which
    // stays behind alone.
    QTest::newRow("1A as second byte") << QByteArray("\x81\x1A"
                                                     "b\n")
                                       << QByteArrayList{"\x81"};
    QTest::newRow("NUL kept") << QByteArray("a\0b\r\n", 5) << QByteArrayList{QByteArray("a\0b", 3)};
    QTest::newRow("break only") << QByteArray("\n") << QByteArrayList{""};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("CR at the end") << QByteArray("a\r\nb\r") << QByteArrayList{"a", "b"};
    QTest::newRow("CRs only") << QByteArray("\r\r\r") << QByteArrayList{""};
    QTest::newRow("lone CR line") << QByteArray("a\n\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("CRs around and inside")
        << QByteArray("\ra\rb\r\r\n\rc") << QByteArrayList{"ab", "c"};
    QTest::newRow("CR before 1A") << QByteArray("a\r\x1A"
                                                "b\r\n")
                                  << QByteArrayList{"a"};
    // The CR between 83 and 5C is dropped as well, and the two bytes close up into one character.
    QTest::newRow("CR after a lead byte")
        << QByteArray("\x95\x5C\r\n\x83\r\x5C") << QByteArrayList{"\x95\x5C", "\x83\x5C"};
}

void TestText::readLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    QVERIFY(WriteBytes(path, bytes));
    // Starting from true makes the last check fail if the helper never reaches the point where it
    // stores the reader's state.
    bool failed = true;
    QCOMPARE(ReadAllLines(path, &failed), lines);
    QVERIFY(!failed);
}

void TestText::readLinesAcrossBlocks() {
    // Lines longer than any buffer, and a CR LF split between two reads.
    const QByteArray longLine(3 * 1024 * 1024 + 17, 'x');
    const QByteArray almostBlock(65535,
                                 'y'); // its CR ends one 64 KiB block, the LF starts the next
    QByteArray bytes = almostBlock + "\r\n" + longLine + "\r\n" + "tail";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    QVERIFY(WriteBytes(path, bytes));
    const QByteArrayList lines = ReadAllLines(path);
    // The size is checked first because the lines below are accessed by index.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], almostBlock);
    QCOMPARE(lines[1], longLine);
    QCOMPARE(lines[2], QByteArray("tail"));
}

void TestText::readLinesKept_data() {
    // Both tests share these rows, so a rule added for the reused buffer is at once required of
    // kept lines and of pieces.
    readLines_data();
}

// Lines kept in storage, one by one or in pieces of whole lines, follow the same rules as lines in
// the reused buffer.
void TestText::readLinesKept() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    QVERIFY(WriteBytes(path, bytes));
    StorageBlocks storage;
    bool failed = true;
    const QByteArrayList kept = ReadAllKeptLines(path, storage, &failed);
    QVERIFY(!failed);
    // Compared with the reused buffer first and with the table after it, so a failure shows
    // whether the two ways of reading disagree or both break the rule.
    QCOMPARE(kept, ReadAllLines(path));
    QCOMPARE(kept, lines);
    QCOMPARE(ReadAllKeptPieces(path, storage, &failed), lines);
    QVERIFY(!failed);
}

void TestText::keptLinesOutliveLaterReads_data() {
    QTest::addColumn<bool>("grows");
    QTest::newRow("file of several huge blocks") << false;
    QTest::newRow("file grown after it was opened") << true;
}

// Lines handed out stay where they are, unchanged, while later lines go into further blocks, one
// of them longer than a block of the usual size. A file that grows after it is opened has the
// block made for its size hold only its start.
void TestText::keptLinesOutliveLaterReads() {
    QFETCH(bool, grows);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    // The ten bytes end in the middle of "second". In the growing case this line therefore starts
    // within the size known at opening and ends beyond it, and has to come out in one piece.
    const QByteArray start = "first\r\nsec";
    QVERIFY(WriteBytes(path, start));

    QByteArray more = "ond\r\n";
    QByteArrayList expected{"first", "second"};
    // Three kinds of line take turns: a normal break, a CR inside the text and a doubled CR before
    // the LF. All read as "line N", but dropping the CRs changes the lengths, so kept lines must
    // be closed up without touching their neighbours.
    for (int i = 0; more.size() < 1200 * 1024; ++i) {
        const QByteArray number = QByteArray::number(i);
        if (i % 3 == 0)
            more += "line " + number + "\r\n";
        else if (i % 3 == 1)
            more += "li\rne " + number + "\n";
        else
            more += "line " + number + "\r\r\n";
        expected << "line " + number;
    }
    // A marker letter every 100 KiB, a at 0, b at 102400 and so on, makes the long line uneven.
    // Parts that were swapped, repeated or shifted while moving to a larger block would then show.
    QByteArray longLine(3 * 1024 * 1024 + 5, 'L');
    for (qsizetype i = 0; i < longLine.size(); i += 100 * 1024)
        longLine[i] = static_cast<char>('a' + i / (100 * 1024) % 26);
    // The CR sits at 1.5 MiB, so all the bytes behind it have to move up by one.
    more += longLine.left(1536 * 1024) + '\r' + longLine.mid(1536 * 1024) + "\r\n";
    expected << longLine;
    // The tail checks that normal reading resumes after the long line: a CR at the start of a line
    // and one before the 1A are dropped, and the text after the 1A never appears.
    more += "after the long line\n\rlast\r\x1A"
            "not read\r\n";
    expected << "after the long line"
             << "last";

    if (!grows)
        QVERIFY(WriteBytes(path, start + more));
    StorageBlocks storage;
    std::vector<std::string_view> kept;
    {
        TextLineReader reader(&storage);
        QVERIFY(reader.Open(AnsiPath(path)));
        if (grows) {
            // OpenedSize must give the size at opening, 10 bytes here, for this case to test
            // anything: the rest is appended only afterwards.
            QCOMPARE(reader.OpenedSize(), std::size_t(start.size()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            QCOMPARE(file.write(more), more.size());
            // Closing writes out what QFile still buffers, so the reader sees the whole addition
            // before its first read.
            file.close();
        }
        std::string_view line;
        while (reader.ReadLine(line))
            kept.push_back(line);
        QVERIFY(!reader.Failed());
    }
    const QByteArrayList lines = ToList(kept);
    QCOMPARE(lines.size(), expected.size());
    // Content is compared through an index, because printing a list with a line of 3 MiB would
    // bury the failure.
    QCOMPARE(FirstDifference(lines, expected), -1);
    // The reused buffer gives the same lines, and so do pieces of whole lines.
    QCOMPARE(FirstDifference(ReadAllLines(path), expected), -1);
    QCOMPARE(FirstDifference(ReadAllKeptPieces(path, storage), expected), -1);
}

// Readers that share a storage, or one reader opened again, keep the lines of every file.
void TestText::keptLinesOfSeveralFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    const QString c = dir.filePath(QStringLiteral("c.txt"));
    QVERIFY(WriteBytes(a, "a1\r\na2\r\na3"));
    QVERIFY(WriteBytes(b, "b1\nb\r2\nb3\n"));
    QVERIFY(WriteBytes(c, "c1\r\nc2\x1A"
                          "c3\r\n"));
    StorageBlocks storage;
    std::vector<std::string_view> kept;
    {
        TextLineReader first(&storage);
        TextLineReader second(&storage);
        QVERIFY(first.Open(AnsiPath(a)));
        QVERIFY(second.Open(AnsiPath(b)));
        std::string_view line;
        // The readers take turns, so their lines are laid down in the shared storage between one
        // another. The loop stops only after a round in which neither had a line, which also lets
        // files of different length finish.
        for (bool more = true; more;) {
            more = false;
            if (first.ReadLine(line)) {
                kept.push_back(line);
                more = true;
            }
            if (second.ReadLine(line)) {
                kept.push_back(line);
                more = true;
            }
        }
        // The first reader has reached its end and is opened again on another file. That must
        // neither reuse nor release the places of the lines kept from the file before.
        QVERIFY(first.Open(AnsiPath(c)));
        while (first.ReadLine(line))
            kept.push_back(line);
    }
    QCOMPARE(ToList(kept), (QByteArrayList{"a1", "b1", "a2", "b2", "a3", "b3", "c1", "c2"}));
}

// ---------------------------------------------------------------- storage

void TestText::storageAllocateAligns_data() {
    QTest::addColumn<int>("alignment"); // 0: a different one for every piece
    for (const int alignment : {1, 2, 4, 8, 16, 32, 64})
        QTest::addRow("%d", alignment) << alignment;
    QTest::newRow("mixed") << 0;
}

// Pieces of any size are aligned as asked and never share a byte, within a block, across
// blocks and when a piece is larger than any block.
void TestText::storageAllocateAligns() {
    QFETCH(int, alignment);
    // Each row has a seed of its own that stays the same from run to run.
    QRandomGenerator random(static_cast<quint32>(alignment + 1));
    // The two numbers are the sizes of the first and the largest block, kept small so that 3000
    // pieces cross many block borders.
    StorageBlocks storage(256, 4096);
    std::vector<Piece> pieces;
    for (int i = 0; i < 3000; ++i) {
        // About one piece in twenty has 4000 to 5999 bytes, around and above the largest block of
        // 4096. The others have 0 to 299, so empty pieces occur as well.
        const std::size_t size =
            random.bounded(20) == 0 ? 4000 + random.bounded(2000) : random.bounded(300);
        // In the mixed row the shift of 0 to 6 gives alignments from 1 to 64.
        const std::size_t align =
            alignment > 0 ? std::size_t(alignment) : std::size_t(1) << random.bounded(7);
        const Piece piece = NewPiece(storage.Allocate(size, align), size, pieces);
        // Even an empty piece must come with a usable address.
        QVERIFY(piece.memory != nullptr);
        QCOMPARE(Misalignment(piece.memory, align), std::uintptr_t(0));
        // A byte in between leaves the next piece unaligned unless Allocate aligns it.
        if (i % 2 == 0)
            NewPiece(storage.Allocate(1, 1), 1, pieces);
    }
    // Checked once at the end, so damage done by any later allocation to any earlier piece is
    // found.
    QCOMPARE(FirstSpoiledPiece(pieces), -1);
}

void TestText::storageBlocksGrow() {
    // Blocks of 1, 2, 4, 8 and then 16 KiB at most.
    StorageBlocks storage(1024, 16 * 1024);
    // At 64 bytes a piece, 1 KiB holds 16, and each block doubles until 16 KiB holds 256. The
    // three equal runs at the end show that growth stops there.
    QCOMPARE(RunsOfPieces(storage, 16 + 32 + 64 + 128 + 3 * 256),
             QByteArray("16 32 64 128 256 256 256"));
    // Expecting much makes the next blocks as large as the largest at once.
    StorageBlocks expecting(1024, 16 * 1024);
    // The expected 1 GiB is far more than the largest block, which remains the limit: the first
    // block already holds 256 pieces, or 16 KiB.
    expecting.ExpectAbout(1 << 30);
    QCOMPARE(RunsOfPieces(expecting, 2 * 256), QByteArray("256 256"));
    StorageBlocks expectingLittle(1024, 16 * 1024);
    expectingLittle.ExpectAbout(4096);
    // An expectation of 4096 bytes gives a first block of just that size, 64 pieces, and doubling
    // goes on from there to 128.
    QCOMPARE(RunsOfPieces(expectingLittle, 64 + 128), QByteArray("64 128"));
}

void TestText::storageLargeAllocations() {
    StorageBlocks storage(1024, 8192);
    std::vector<Piece> pieces;
    NewPiece(storage.Allocate(100, 8), 100, pieces);
    // The small pieces before and after show that an oversized request leaves the normal blocks
    // usable.
    NewPiece(storage.Allocate(100000, 16), 100000, pieces); // larger than any block
    NewPiece(storage.Allocate(100, 8), 100, pieces);
    NewPiece(storage.Allocate(8192, 64), 8192, pieces); // a whole block
    NewPiece(storage.Allocate(1, 1), 1, pieces);
    QCOMPARE(FirstSpoiledPiece(pieces), -1);

    // Blocks of 2 MiB and more are 2 MiB aligned: a storage that expects much starts with one.
    const std::size_t huge = StorageBlocks::HugeBlockSize;
    StorageBlocks large;
    large.ExpectAbout(std::size_t(64) << 20);
    std::vector<Piece> largePieces;
    // One byte with alignment 1 asks for nothing special, so its address is where the block itself
    // starts.
    const Piece first = NewPiece(large.Allocate(1, 1), 1, largePieces);
    QCOMPARE(Misalignment(first.memory, huge), std::uintptr_t(0));
    // The block is all there: the rest of it fits behind the first byte.
    const Piece rest = NewPiece(large.Allocate(huge - 1, 1), huge - 1, largePieces);
    // Had the rest come from a new block, it would not begin right behind the first byte. Together
    // the two pieces fill exactly one huge block.
    QVERIFY(rest.memory == first.memory + 1);
    const Piece larger = NewPiece(large.Allocate(3 * huge, 64), 3 * huge, largePieces);
    // Only 64 was asked for; the 2 MiB alignment comes from the size of the block made for this
    // piece.
    QCOMPARE(Misalignment(larger.memory, huge), std::uintptr_t(0));
    NewPiece(large.Allocate(10, 2), 10, largePieces);
    QCOMPARE(FirstSpoiledPiece(largePieces), -1);
}

void TestText::storageBlockOfItsOwn_data() {
    QTest::addColumn<qint64>("size");
    const qint64 huge = StorageBlocks::HugeBlockSize;
    QTest::newRow("none") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("4 KiB") << qint64(4096);
    // The sizes lie on both sides of 2 MiB, where the promised alignment changes.
    QTest::newRow("2 MiB less one") << huge - 1;
    QTest::newRow("2 MiB") << huge;
    QTest::newRow("2 MiB and one") << huge + 1;
    QTest::newRow("5 MiB") << 5 * huge / 2;
}

// A block of its own holds all its bytes, is aligned for anything (2 MiB from 2 MiB on), and
// shares none with what Allocate hands out before or after it.
void TestText::storageBlockOfItsOwn() {
    QFETCH(qint64, size);
    const auto bytes = static_cast<std::size_t>(size);
    StorageBlocks storage(256, 1024);
    std::vector<Piece> pieces;
    // These 120 bytes leave room in the first block of 256, so the separate block is asked for
    // while another is partly used.
    for (int i = 0; i < 3; ++i)
        NewPiece(storage.Allocate(40, 8), 40, pieces);
    char* block = storage.Block(bytes);
    // Asking for 0 bytes must still give an address.
    QVERIFY(block != nullptr);
    const std::size_t alignment = bytes >= StorageBlocks::HugeBlockSize
                                      ? StorageBlocks::HugeBlockSize
                                      : alignof(std::max_align_t);
    QCOMPARE(Misalignment(block, alignment), std::uintptr_t(0));
    NewPiece(block, bytes, pieces);
    // Another 1600 bytes use up the open block and go on into new ones, so allocation is checked
    // to continue correctly past the separate block.
    for (int i = 0; i < 40; ++i)
        NewPiece(storage.Allocate(40, 8), 40, pieces);
    QCOMPARE(FirstSpoiledPiece(pieces), -1);
}

// After Clear everything is handed out anew, from blocks that start at the first size again.
void TestText::storageClearAndReuse() {
    StorageBlocks storage(1024, 4096);
    storage.Clear(); // nothing to give back yet
    std::vector<Piece> pieces;
    // The 12800 bytes need blocks of 1, 2, 4, 4 and 4 KiB, so Clear has several to give back,
    // besides the huge one asked for below.
    for (int i = 0; i < 200; ++i)
        NewPiece(storage.Allocate(64, 64), 64, pieces);
    storage.Block(StorageBlocks::HugeBlockSize);
    QCOMPARE(FirstSpoiledPiece(pieces), -1);
    storage.Clear();
    // The list must be emptied along with the storage: checking the old pieces again would read
    // memory that is no longer theirs.
    pieces.clear(); // their memory is gone

    // Runs of 16 and 32 are blocks of 1 and 2 KiB. Had the growth not been reset, the first run
    // would be 64.
    QCOMPARE(RunsOfPieces(storage, 16 + 32), QByteArray("16 32"));
    for (int i = 0; i < 200; ++i)
        NewPiece(storage.Allocate(64, 64), 64, pieces);
    NewPiece(storage.Block(5000), 5000, pieces);
    QCOMPARE(FirstSpoiledPiece(pieces), -1);
    // Clearing twice in a row must do no harm: the second call finds nothing to give back.
    storage.Clear();
    storage.Clear();
    NewPiece(storage.Allocate(3, 1), 3, pieces);
    // Only the newest piece is looked at, since the others in the list point into memory given
    // back by Clear.
    QVERIFY(pieces.back().Intact());
}

void TestText::largeArrayAllocator() {
    // An array that grows past 256 KiB moves into huge pages and keeps its values.
    std::vector<std::uint32_t, LargeArrayAllocator<std::uint32_t>> values;
    // The values come to 12,000,000 bytes, so the vector moves many times on its way past the
    // limit. The product wraps modulo 2^32, and because the factor is odd no two values are equal,
    // so a misplaced element cannot go unnoticed.
    for (std::uint32_t i = 0; i < 3000000; ++i)
        values.push_back(i * 2654435761u);
    // QCOMPARE is reached only on a mismatch, which spares three million calls to it.
    for (std::uint32_t i = 0; i < values.size(); ++i)
        if (values[i] != i * 2654435761u)
            QCOMPARE(values[i], i * 2654435761u);
    QCOMPARE(Misalignment(values.data(), StorageBlocks::HugeBlockSize), std::uintptr_t(0));
    std::vector<std::uint32_t, LargeArrayAllocator<std::uint32_t>> few{1, 2, 3};
    // Twelve bytes stay far below the limit and get ordinary alignment.
    QCOMPARE(Misalignment(few.data(), alignof(std::max_align_t)), std::uintptr_t(0));
    QCOMPARE(few[2], 3u);

    // One byte below 256 KiB and exactly 256 KiB fix the limit: the huge alignment applies from
    // that size on, inclusive.
    for (const std::size_t bytes : {std::size_t(1), std::size_t(256 * 1024 - 1),
                                    std::size_t(256 * 1024), std::size_t(5 << 20)}) {
        void* memory = AllocateLargeArray(bytes);
        QVERIFY(memory != nullptr);
        QCOMPARE(Misalignment(memory, bytes >= 256 * 1024 ? StorageBlocks::HugeBlockSize
                                                          : alignof(std::max_align_t)),
                 std::uintptr_t(0));
        // Writing every byte shows that the whole length asked for can be used, not just its
        // start.
        std::memset(memory, 0x5A, bytes);
        FreeLargeArray(memory, bytes);
    }
}

void TestText::readerOpenAndReadFailures() {
    TextLineReader reader;
    AnsiString line = "stale";
    QVERIFY(!reader.Open("/nonexistent/folder/file.txt"));
    // After a failed Open the reader has no file, and reading must simply report no line.
    QVERIFY(!reader.ReadLine(line));
    QVERIFY(!reader.Open(Bytes("\x81")));

    // A folder opens but cannot be read; so does /proc/self/mem at offset 0.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // On Linux a folder can be opened for reading, and the error comes only from the read. Open
    // therefore succeeds, and Failed() is what tells this apart from an empty file.
    QVERIFY(reader.Open(AnsiPath(dir.path())));
    QVERIFY(!reader.ReadLine(line));
    QVERIFY(reader.Failed());
    // The file exists only where /proc is mounted, so elsewhere this part is left out.
    if (QFile::exists(QStringLiteral("/proc/self/mem"))) {
        QVERIFY(reader.Open("/proc/self/mem"));
        // The same reader is used again on purpose, still carrying the error from the folder; Open
        // has to clear it before the first read.
        QVERIFY(!reader.Failed()); // a new file starts without the old error
        QVERIFY(!reader.ReadLine(line));
        QVERIFY(reader.Failed());
    }
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
