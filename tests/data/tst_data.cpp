// data: the material table, its .LTD reader and its writer.
#include "../text/FileFixtures.h"
#include "RecordFields.h"
#include "ScriptedUi.h"
#include "data/TextureCopies.h"
#include "data/TextureDataTable.h"
#include "platform/files/SafeWriter.h"
#include "platform/files/TextFile.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

const QByteArray Id = "ZqLandscapeTextureTable.LTD";
const QByteArray Header = "header line, skipped";

// A record line of ten quoted values; `overrides` replaces values by column (1-based).
QByteArray RecordLine(const QMap<int, QByteArray>& overrides = {}) {
    // Ten values in the order of the file's columns. They form a faultless record, so a test that
    // overrides one column knows that column is the cause of a refusal. Column 3 holds "1", which
    // reads as by size, and the numbers in columns 4 and 9 use the decimal point that init sets.
    const QByteArrayList defaults = {
        "Brick",   "C:\\tex\\brick.bmp", "1",     "1.500", "3", "Maker",
        "03-1234", "http://m",           "2.250", "note"};
    QByteArrayList quoted;
    // Columns count from 1 and the list from 0, hence the minus one: {{4, "x"}} replaces "1.500"
    // at index 3. Values go between the quotes as they are, so a caller who wants a quote inside a
    // value must pass it doubled. Keys outside 1 to 10 have no effect.
    for (int column = 1; column <= defaults.size(); ++column)
        quoted << '"' + overrides.value(column, defaults[column - 1]) + '"';
    return quoted.join(',');
}

// Each line, the last one included, ends in `eol`. Tests that need an unterminated last line cut
// it off again, as "no final break" does with chopped(2) for CR LF. Without records the result is
// the identification and the header line, which is a valid empty table.
QByteArray Table(const QByteArrayList& records, const QByteArray& eol = "\r\n") {
    QByteArray bytes = Id + eol + Header + eol;
    for (const QByteArray& record : records)
        bytes += record + eol;
    return bytes;
}

// A table holding one record, to see whether a load clears it.
void AddMarker(TTextureDataTable& table) {
    // The name "marker" matters most here: after a load it tells a table that was cleared from one
    // that was left alone. No table file in these tests holds a record of that name.
    table.AddTexture("marker", "m.bmp", false, 0, 0, "", "", "", 0, "");
}

// Every text is non-empty as long as `name` is, and 1.25 and 3.5 survive three decimals unchanged.
// The name goes into the texture path too, so a quote or a double-byte character in it is tested
// in two columns at once.
TTextureInfo Sample(const AnsiString& name) {
    TTextureInfo r;
    r.MethodName = name;
    r.TextureFile = "/elsewhere/" + name + ".bmp";
    r.ByCount = true;
    r.RealSize = 1.25;
    r.SheetCount = 4;
    r.MakerName = "maker";
    r.TelephoneNo = "tel";
    r.URL = "url";
    r.UnitPrice = 3.5;
    r.Notice = "notice";
    return r;
}

// Records with every kind of text a table holds: double-byte characters with a second byte 0x5C,
// lead bytes 0x81-0x9F, quotes, NUL bytes, empty texts; numbers that three decimals hold exactly.
TTextureInfo Varied(int i) {
    // These texts are static because Varied runs many thousands of times for the large tables, and
    // converting them for every record would slow those tests down without testing more.
    static const AnsiString method = Sjis("工法 "), hyou = Sjis("表"), drive = Sjis("D:表\\ソ");
    static const AnsiString makers[] = {Sjis("メーカー"), "Maker, \"Inc\"", ""};
    static const AnsiString notices[] = {Sjis("備考\"です\""), "", Bytes("\x95\x5C\x83\x5C"),
                                         " lead and trail "};
    const AnsiString n = std::to_string(i);
    TTextureInfo r;
    // The cycles of five, four and three run against each other, so the kinds of text meet in
    // changing combinations. Varied(7), for example, has an empty name, the texture "q"7.bmp with
    // its quotes, by size, -249.125 as its size, -44567 sheets, the second maker, the price 1.75
    // and the last notice.
    switch (i % 5) {
    case 0:
        r.MethodName = method + n;
        break;
    case 1:
        r.MethodName = "say \"" + n + "\"";
        break;
    case 2:
        break; // empty
    case 3:
        // Three double-byte characters: 81 40, 9F FC and 95 5C. The last one ends in the byte of a
        // backslash, so code that walks the text byte by byte would see a delimiter there.
        r.MethodName = Bytes("\x81\x40\x9F\xFC\x95\x5C") + n;
        break;
    default:
        // The NUL belongs to the name and the number follows it. Code that treats the name as a C
        // string would stop at "nul" and lose the number, and CompareRecords would then report the
        // record.
        r.MethodName = Bytes("nul\0") + n;
        break;
    }
    switch (i % 4) {
    case 0:
        r.TextureFile = "C:\\tex\\" + hyou + n + ".bmp";
        break;
    case 1:
        r.TextureFile = "/home/u/t" + n + ".bmp";
        break;
    case 2:
        r.TextureFile = drive + n + ".bmp";
        break;
    default:
        r.TextureFile = "\"q\"" + n + ".bmp";
        break;
    }
    r.ByCount = i % 3 == 0;
    // Steps of 0.125 from -250 to 250 have at most three decimals and are exact in binary, so the
    // value read back equals the value written and CompareRecords can use ==. The price below
    // keeps to the same rule with steps of 0.25.
    r.RealSize = (i % 4001) * 0.125 - 250;
    // Gives negative and positive counts of differing length. The product fits an int up to i =
    // 271181. The largest table here, 8 MiB at no less than 43 bytes a record, needs fewer than
    // 195084 records.
    r.SheetCount = i * 7919 - 100000;
    r.MakerName = makers[i % 3];
    r.TelephoneNo = "03-" + n;
    r.URL = "http://x/?a=" + n + ",b";
    r.UnitPrice = (i % 977) * 0.25;
    r.Notice = notices[i % 4];
    return r;
}

// The texts of a record, in the order of the file's columns.
std::array<const RecordText*, 6> Texts(const TTextureInfo& r) {
    // The pointers lead into `r` itself, so the record must outlive the array; do not pass a
    // temporary. The six entries stand for columns 1, 2, 6, 7, 8 and 10, an order that
    // doubledQuotesAreUnquoted relies on when it turns a column into an index.
    return {&r.MethodName, &r.TextureFile, &r.MakerName, &r.TelephoneNo, &r.URL, &r.Notice};
}

// Bytes of a table file before its first record line.
std::size_t TableStartBytes() {
    // The two lines before the records, each with 2 bytes for CR LF. largeTableReadsLikeItsRecords
    // starts its count of file positions here, so this must agree to the byte with what
    // WriteTextureTable puts first.
    return std::strlen(TextureTableIdentification) + 2 + TextureTableHeaderLine().size() + 2;
}

// Varied records enough for a table file of at least `bytes` bytes. A record line holds its
// texts, 20 quotes, 9 commas and numbers of 12 digits at least, and ends in CR LF.
std::vector<TTextureInfo> RecordsFilling(std::size_t bytes) {
    std::vector<TTextureInfo> records;
    // The sum is a lower bound: the 12 stands for the shortest numbers ("1", "0.000", "0",
    // "0.000"), and quotes that the file doubles are counted once. The real file therefore has at
    // least `bytes` bytes, often more. Record i is Varied(i), so a caller can extend the list by
    // the same rule.
    for (std::size_t offset = TableStartBytes(); offset < bytes;) {
        records.push_back(Varied(static_cast<int>(records.size())));
        offset += 20 + 9 + 12 + 2;
        for (const RecordText* text : Texts(records.back()))
            offset += text->size();
    }
    return records;
}

// The pointers lead to the elements of `records`. Growing, changing or destroying that vector
// invalidates them, so build the list only once the records are complete, as the callers here do.
std::vector<const TTextureInfo*> Pointers(const std::vector<TTextureInfo>& records) {
    std::vector<const TTextureInfo*> pointers;
    for (const TTextureInfo& r : records)
        pointers.push_back(&r);
    return pointers;
}

// The result is detached from the record, so it can still be compared after the table has been
// cleared or loaded again. Numbers are left out; Fields includes them.
QByteArrayList TextList(const TTextureInfo& r) {
    QByteArrayList list;
    for (const RecordText* text : Texts(r))
        list << Q(*text);
    return list;
}

// A record written to a table in `folder` as it reads back: its texture is beside the table.
TTextureInfo AsRead(TTextureInfo r, const AnsiString& folder) {
    // Only the texture changes on the way through a file: its recorded folder gives way to the
    // table's. "C:\tex\a.bmp" read from a table in /tmp/d becomes "/tmp/d/a.bmp". Numbers stay
    // unrounded here, so expected records need values that three decimals hold.
    r.TextureFile = folder + "/" + ExtractForeignFileName(r.TextureFile);
    return r;
}

// Compares records with the records written, as read from a table in `folder`; the first
// difference fails the test.
void CompareRecords(const std::vector<TTextureInfo>& got, const std::vector<TTextureInfo>& written,
                    const AnsiString& folder) {
    // A failing QCOMPARE in a helper leaves the helper, not the test that called it. The failure
    // is recorded, but the caller goes on, so code after a call must not count on equal records.
    // Checking the sizes first keeps the index below within both lists.
    QCOMPARE(got.size(), written.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const TTextureInfo& a = got[i];
        const TTextureInfo& b = written[i];
        // The fields are compared directly because large tables hold tens of thousands of records.
        // The lists of texts, slower to build, are made just for a record that differs, where they
        // show which field is wrong.
        const bool same = a.MethodName == b.MethodName && a.ByCount == b.ByCount &&
                          a.RealSize == b.RealSize && a.SheetCount == b.SheetCount &&
                          a.MakerName == b.MakerName && a.TelephoneNo == b.TelephoneNo &&
                          a.URL == b.URL && a.UnitPrice == b.UnitPrice && a.Notice == b.Notice &&
                          a.TextureFile == AsRead(b, folder).TextureFile;
        if (!same) {
            // The comparison that follows names a field but not the record, so the index is
            // printed before it ends the helper.
            qWarning("record %zu differs", i);
            QCOMPARE(Fields(a), Fields(AsRead(b, folder)));
        }
    }
}

// Copying a record gives it texts with bytes of their own, so the list stays valid whatever
// happens to the table later. Tests use it both to compare records and to look at them after the
// table has been cleared.
std::vector<TTextureInfo> CopiesOf(const TTextureDataTable& table) {
    std::vector<TTextureInfo> copies;
    for (int i = 0; i < table.Count(); ++i)
        copies.push_back(*table.Items(i));
    return copies;
}

// Bytes in storage of their own, as a table keeps its lines, and texts made of them: stored
// (pointing into the storage) or owned (a copy of them).
class TextStorage {
public:
    // One byte more than the text needs, so that an empty text too has an allocation and Data()
    // has an address to return. That byte lies outside `size` and is never part of a text made
    // here.
    explicit TextStorage(const QByteArray& bytes)
        : size(static_cast<std::size_t>(bytes.size())), memory(std::make_unique<char[]>(size + 1)) {
        std::memcpy(memory.get(), bytes.constData(), size);
    }
    const char* Data() const { return memory.get(); }
    // With `stored` the text keeps only the address and length of the bytes, so it must not be
    // read after Free. Otherwise the assignment copies them and the text no longer depends on this
    // object.
    void Make(RecordText& text, bool stored) const {
        const std::string_view bytes(memory.get(), size);
        if (stored)
            text.SetStored(bytes);
        else
            text = bytes;
    }
    // The storage changes, then goes, as a table's lines do when it is cleared.
    void Overwrite() { std::memset(memory.get(), 'X', size); }
    // Call Overwrite before this, not after: once the memory is gone Data() returns null while
    // `size` keeps its value. Changing the bytes first makes a wrongly shared text show up as 'X'
    // even in a build without a sanitizer.
    void Free() { memory.reset(); }

private:
    // Must stay declared before `memory`: members are initialized in the order of their
    // declaration, and the allocation takes its length from `size`.
    std::size_t size;
    std::unique_ptr<char[]> memory;
};

} // namespace

enum SecondRecord {
    NoSecond,
    NullSecond,
    LineFeedSecond,
    CarriageReturnSecond,
    EndOfFileByteSecond,
    NotANumberSecond,
    InfiniteSecond
};

// What becomes of a table after records were copied from it.
enum TableEnd {
    // The first two ends let go of the lines without a new load. The other three load a second
    // file into the same table, which replaces the lines while the copies are still held.
    TableCleared,
    TableDestroyed,
    TableLoadedAgain,
    // The reader keeps the records before the faulty line, so this end leaves one record in the
    // table, unlike TableLoadedNoTable, which leaves none.
    TableLoadedFaulty,
    TableLoadedNoTable
};

// Qt Test runs the private slots in their order of declaration, and a slot named X_data fills the
// rows for X. The tests share no table or folder; the process-wide state they touch is the decimal
// separator, and in single tests the current folder and a file size limit, which are put back
// before the checks.
class TestData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The decimal separator is global and writeReadRoundTrip sets it to a comma. Qt Test calls
    // init before each row, so a row that fails half way cannot pass the comma on to the tests
    // after it, whose files hold decimal points.
    void init() { SetDecimalSeparator('.'); }
    void cleanupTestCase() { SetDecimalSeparator('.'); }

    void recordTextCopies_data();
    void recordTextCopies();
    void recordTextFromPartOfItself_data();
    void recordTextFromPartOfItself();
    void recordTextComparisons_data();
    void recordTextComparisons();
    void recordTextConcatenation();
    void recordMovesItsOwnTexts();

    void newTableIsEmpty();
    void addTextureKeepsOrderAndValues();
    void itemsOutsideTheTableThrow();
    void clearDestroysRecords();

    void loadResults_data();
    void loadResults();
    void loadMissingFileLeavesTable();
    void loadReadsEveryField();
    void loadByCountColumn_data();
    void loadByCountColumn();
    void loadTexturePath_data();
    void loadTexturePath();
    void loadTexturePathOfBareFileName();
    void loadUnreadableFile();
    void loadBadInputNeverCrashes_data();
    void loadBadInputNeverCrashes();
    void copiedRecordsOutliveTheTable_data();
    void copiedRecordsOutliveTheTable();
    void doubledQuotesAreUnquoted_data();
    void doubledQuotesAreUnquoted();
    void doubledQuotesInEveryText();
    void loadTexturePathInFolder_data();
    void loadTexturePathInFolder();
    void faultyLineKeepsEarlierRecords_data();
    void faultyLineKeepsEarlierRecords();
    void largeTableReadsLikeItsRecords();

    void writeExactBytes();
    void writeReadRoundTrip_data();
    void writeReadRoundTrip();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void saveToReadOnlyFolder();
    void unwritableRecordIsNamed_data();
    void unwritableRecordIsNamed();
    void loneTrailingLeadByteIsLeftOut_data();
    void loneTrailingLeadByteIsLeftOut();
    void saveToFullDisk();
    void killedSavesLeaveNoTemporaries_data();
    void killedSavesLeaveNoTemporaries();
    void texturesOutsideTheTableFolder();
    void texturesCopiedBesideTheTable();
    void textureCopyNamesTakenInOtherCase_data();
    void textureCopyNamesTakenInOtherCase();
    void failedTextureCopyKeepsThePath();
};

// ---------------------------------------------------------------- record texts

void TestData::recordTextCopies_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("stored");
    // Texts with a NUL give their length explicitly, since a QByteArray made from a C string alone
    // would end at the first NUL and the row would test an empty or shortened text.
    const QList<QPair<const char*, QByteArray>> texts = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("a")},
        {"ascii", QByteArray("Brick 12")},
        {"NUL only", QByteArray("\0", 1)},
        {"NUL inside and at the end", QByteArray("a\0b\0", 4)},
        {"lead bytes 81-9F", QByteArray("\x81\x40\x9F\xFC\x95\x5C\x83\x5C")},
        {"lone lead byte", QByteArray("\x9F")},
        {"line breaks and 1A", QByteArray("\r\n\x1A")},
        {"long", QByteArray(5000, 'z')},
    };
    // Each text runs twice, because owned and stored texts take different paths when they are
    // copied or moved, and both must give the same bytes.
    for (const auto& [name, bytes] : texts) {
        QTest::addRow("%s, owned", name) << bytes << false;
        QTest::addRow("%s, stored", name) << bytes << true;
    }
}

// Every copy of a text owns its bytes, whether the text it came from owns them or points into
// storage; a text that owns its bytes hands them over when it is moved.
void TestData::recordTextCopies() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, stored);
    const auto size = static_cast<std::size_t>(bytes.size());
    // Overwritten, then freed, before the copies are looked at.
    TextStorage storage(bytes);
    const auto make = [&](RecordText& text) {
        storage.Make(text, stored);
    };

    RecordText original;
    make(original);
    // The starting text is checked first, so a fault in making it is not mistaken for one in
    // copying. An empty text must also have a non-null data(), which lets callers pass it on with
    // a length of 0.
    QCOMPARE(Q(original), bytes);
    QCOMPARE(original.size(), size);
    QCOMPARE(original.empty(), size == 0);
    QVERIFY(original.data() != nullptr);
    if (size > 0) // a stored text points into the storage, an owned one has bytes of its own
        QCOMPARE(original.data() == storage.Data(), stored);

    // From here six texts are made from equal originals: copied and moved, each into a new text,
    // over one that owns bytes and over one that points into storage. The last two differ in what
    // the assignment must release: owned bytes have to be freed, stored ones must not be.
    const RecordText copied(original);
    RecordText assigned("old owned text");
    assigned = original;
    const char otherStorage[] = "old stored text";
    RecordText assignedOverStored;
    assignedOverStored.SetStored(otherStorage);
    assignedOverStored = original;

    RecordText moveSource;
    make(moveSource);
    // The address is taken before the move, because afterwards the source no longer has it.
    // Finding the same address in the target is the proof that the bytes were handed over.
    const char* const sourceBytes = moveSource.data();
    const RecordText moved(std::move(moveSource));
    RecordText moveAssignSource;
    make(moveAssignSource);
    const char* const assignSourceBytes = moveAssignSource.data();
    RecordText moveAssigned("old owned text");
    moveAssigned = std::move(moveAssignSource);
    RecordText storedMoveSource;
    make(storedMoveSource);
    RecordText moveAssignedOverStored;
    moveAssignedOverStored.SetStored(otherStorage);
    moveAssignedOverStored = std::move(storedMoveSource);
    // Stored texts are left out because a move has to copy them: the bytes belong to the storage.
    // Empty ones are left out because they have no bytes to hand over, so their address says
    // nothing.
    if (!stored && size > 0) { // handed over, not copied
        QVERIFY(moved.data() == sourceBytes);
        QVERIFY(moveAssigned.data() == assignSourceBytes);
        QVERIFY(moveSource.empty());
        QVERIFY(moveAssignSource.empty());
    }
    // A text moved from is still a text.
    QVERIFY(moveSource.data() != nullptr);
    moveSource = "reused";
    QCOMPARE(Q(moveSource), QByteArray("reused"));

    const RecordText* const copies[] = {&copied, &assigned,     &assignedOverStored,
                                        &moved,  &moveAssigned, &moveAssignedOverStored};
    for (const RecordText* copy : copies) {
        QCOMPARE(Q(*copy), bytes);
        // The two addresses rule out both kinds of sharing: with the storage, when the original
        // was stored, and with the original's own buffer, when it was owned. An empty text has no
        // bytes to share, so its address is not looked at.
        if (size > 0) {
            QVERIFY(copy->data() != storage.Data());
            QVERIFY(copy->data() != original.data());
        }
    }
    // The storage changes and goes; the copies keep their bytes. The sanitizer build reports a
    // copy that reads the freed storage.
    storage.Overwrite();
    // Seeing the 'X' proves that the stored original really pointed into the storage. Without this
    // check, a SetStored that copied would pass and the copies would prove nothing.
    if (stored)
        QCOMPARE(Q(original), QByteArray(bytes.size(), 'X'));
    // A stored original dangles from here on and may only be destroyed, which also shows that its
    // destructor leaves bytes alone that it does not own.
    storage.Free();
    for (const RecordText* copy : copies)
        QCOMPARE(Q(*copy), bytes);
}

void TestData::recordTextFromPartOfItself_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("stored");
    // `from` and `count` are those of substr and are applied to the text's own view; `part` is the
    // text expected afterwards. "abcdef" with 2 and 2 gives "cd".
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count"); // -1: to the end
    QTest::addColumn<QByteArray>("part");
    // A repeating alphabet rather than one letter, so that a copy shifted by a few bytes differs.
    // Byte 100, where the long part starts, is 'w', as 100 % 26 is 22.
    QByteArray longText(5000, 'l');
    for (qsizetype i = 0; i < longText.size(); ++i)
        longText[i] = static_cast<char>('a' + i % 26);
    for (const bool stored : {false, true}) {
        const char* kind = stored ? "stored" : "owned";
        QTest::addRow("%s, without the first byte", kind)
            << QByteArray("abcdef") << stored << 1 << -1 << QByteArray("bcdef");
        QTest::addRow("%s, middle", kind)
            << QByteArray("abcdef") << stored << 2 << 2 << QByteArray("cd");
        QTest::addRow("%s, whole", kind)
            << QByteArray("abcdef") << stored << 0 << -1 << QByteArray("abcdef");
        // The view is empty but still points into the text. The assignment must end in an empty
        // text and not treat the zero length as a reason to keep the old bytes.
        QTest::addRow("%s, nothing", kind)
            << QByteArray("abcdef") << stored << 3 << 0 << QByteArray();
        QTest::addRow("%s, last byte", kind)
            << QByteArray("abcdef") << stored << 5 << 1 << QByteArray("f");
        QTest::addRow("%s, NUL bytes", kind)
            << QByteArray("a\0b\0c", 5) << stored << 1 << -1 << QByteArray("\0b\0c", 4);
        QTest::addRow("%s, second character", kind)
            << QByteArray("\x95\x5C\x83\x5C") << stored << 2 << -1 << QByteArray("\x83\x5C");
        QTest::addRow("%s, long", kind) << longText << stored << 100 << -1 << longText.mid(100);
    }
}

// A text assigned itself, or a part of itself, holds just that; the bytes it held are freed only
// after they are copied (the sanitizer build reports a read of freed bytes).
void TestData::recordTextFromPartOfItself() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, stored);
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(QByteArray, part);
    TextStorage storage(bytes);
    const auto make = [&](RecordText& text) {
        storage.Make(text, stored);
    };

    RecordText text;
    make(text);
    // `alias` is the same object, so the next two assignments are a self-copy and a self-move. A
    // self-move must keep the bytes too, which goes beyond what the standard library promises for
    // its own strings.
    RecordText& alias = text;
    text = alias;
    QCOMPARE(Q(text), bytes);
    text = std::move(alias);
    QCOMPARE(Q(text), bytes);

    // Made anew because the self-assignments may have turned a stored text into an owned one. The
    // partial assignment has to be tested from both starting states.
    make(text);
    // The view points into the bytes that the assignment replaces. If the old bytes were freed
    // before the new ones are copied, the source would be gone; with "abcdef" and the part
    // "bcdef", source and target are the same buffer.
    text = text.view().substr(static_cast<std::size_t>(from),
                              count < 0 ? std::string_view::npos : static_cast<std::size_t>(count));
    QCOMPARE(Q(text), part);
    // Assigned from a view, the text owns its bytes.
    storage.Overwrite();
    storage.Free();
    QCOMPARE(Q(text), part);
}

void TestData::recordTextComparisons_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << QByteArray("Brick") << QByteArray("Brick") << true;
    QTest::newRow("shorter") << QByteArray("Brick") << QByteArray("Bric") << false;
    QTest::newRow("longer") << QByteArray("Brick") << QByteArray("Bricks") << false;
    QTest::newRow("last byte") << QByteArray("Brick") << QByteArray("Brica") << false;
    QTest::newRow("case") << QByteArray("Brick") << QByteArray("brick") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("empty and not") << QByteArray() << QByteArray("a") << false;
    // Two rows guard against C string comparison: this one needs the bytes around a NUL to be
    // equal, and the next one tells "a" with a NUL from plain "a", which differ only in length.
    QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3) << true;
    QTest::newRow("NUL at the end") << QByteArray("a\0", 2) << QByteArray("a") << false;
    QTest::newRow("second bytes") << QByteArray("\x81\x40") << QByteArray("\x81\x41") << false;
    QTest::newRow("double-byte") << QByteArray("\x95\x5C") << QByteArray("\x95\x5C") << true;
    QTest::newRow("high and low byte") << QByteArray("\xFF") << QByteArray("\x7F") << false;
}

// Texts compare by their bytes with texts, AnsiStrings, views and C strings, either way round,
// stored or owned.
void TestData::recordTextComparisons() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    // The views and the stored texts borrow their bytes from `a` and `ansi`. Both live to the end
    // of the test, so neither may be changed or moved into an inner scope.
    const std::string_view aView(a.constData(), static_cast<std::size_t>(a.size()));
    const RecordText owned(aView);
    RecordText stored;
    stored.SetStored(aView);
    const AnsiString ansi = A(b);
    const std::string_view view = ansi;
    RecordText otherStored;
    otherStored.SetStored(view);
    const RecordText otherOwned(view);
    // The cast is needed because the two addresses have different types, and a braced list in a
    // range-for must have one. Both texts run through the same checks, since storing must not
    // affect how a text compares.
    for (const RecordText* text : {&owned, static_cast<const RecordText*>(&stored)}) {
        QCOMPARE(*text == ansi, equal);
        QCOMPARE(ansi == *text, equal);
        QCOMPARE(*text != ansi, !equal);
        QCOMPARE(ansi != *text, !equal);
        QCOMPARE(*text == view, equal);
        QCOMPARE(view == *text, equal);
        QCOMPARE(*text != view, !equal);
        QCOMPARE(*text == otherOwned, equal);
        QCOMPARE(otherStored == *text, equal);
        QCOMPARE(*text != otherStored, !equal);
        if (!b.contains('\0')) { // a C string ends at its first NUL
            QCOMPARE(*text == b.constData(), equal);
            QCOMPARE(b.constData() == *text, equal);
            QCOMPARE(*text != b.constData(), !equal);
        }
    }
}

void TestData::recordTextConcatenation() {
    // Four bytes with a NUL second and a backslash byte last. The length is given explicitly, as
    // the view would otherwise end after "b".
    const std::string_view bytes("b\0\x95\x5C", 4);
    const QByteArray q(bytes.data(), 4);
    const RecordText owned(bytes);
    RecordText stored;
    stored.SetStored(bytes);
    for (const RecordText* text : {&owned, static_cast<const RecordText*>(&stored)}) {
        const AnsiString left = "x";
        // A named string and a temporary are joined in separate checks: appending into a temporary
        // is harmless, but doing the same to `left` would change the caller's string, which the
        // check after it would notice.
        QCOMPARE(Q(left + *text), "x" + q);
        QCOMPARE(Q(left), QByteArray("x")); // left as it was
        QCOMPARE(Q(AnsiString("y") + *text), "y" + q);
        QCOMPARE(Q(*text + AnsiString("z")), q + "z");
        QCOMPARE(Q("p/" + *text), "p/" + q);
        QCOMPARE(Q(*text + ".bmp"), q + ".bmp");
        QCOMPARE(Q(left + *text + "/" + *text), "x" + q + "/" + q);
        QCOMPARE(Q(left + RecordText()), QByteArray("x"));
        QCOMPARE(Q(RecordText() + AnsiString()), QByteArray());
    }
    // A C string ends at its first NUL, a view does not.
    QCOMPARE(Q(RecordText("a\0b")), QByteArray("a"));
    // `owned` begins with "b" and a NUL. A comparison that stopped at the NUL would call the two
    // equal, so they must differ by length.
    QVERIFY(owned != "b");
    QVERIFY(owned == AnsiString(bytes));
}

// A record that owns its texts hands them over when it is moved.
void TestData::recordMovesItsOwnTexts() {
    // Two moves in a row, one constructing and one assigning, must bring the six addresses through
    // unchanged. Short texts like "tel" count as well: a text type that kept short bytes inside
    // itself would fail here, because their address would change with the object.
    TTextureInfo record = Sample("moved");
    std::vector<const char*> bytes;
    for (const RecordText* text : Texts(record))
        bytes.push_back(text->data());
    TTextureInfo moved(std::move(record));
    TTextureInfo assigned = Sample("old");
    assigned = std::move(moved);
    const auto texts = Texts(assigned);
    for (std::size_t i = 0; i < texts.size(); ++i)
        QVERIFY(texts[i]->data() == bytes[i]);
    QCOMPARE(Fields(assigned), Fields(Sample("moved")));
}

// ---------------------------------------------------------------- the table

void TestData::newTableIsEmpty() {
    TTextureDataTable table;
    QCOMPARE(table.Count(), 0);
    // Clear must also work on a table that has never held a record.
    table.Clear();
    QCOMPARE(table.Count(), 0);
}

void TestData::addTextureKeepsOrderAndValues() {
    TTextureDataTable table;
    // The texts and numbers depend on i, so both a wrong order and a swapped field are noticed.
    // The texture name is expected back as given: AddTexture puts no folder before it, unlike
    // LoadFromFile.
    for (int i = 0; i < 10; ++i)
        table.AddTexture(AnsiString("m").append(std::to_string(i)),
                         AnsiString("t").append(std::to_string(i)), i % 2 == 1, 1.5 + i, i * 10,
                         "mk", "tel", "url", 0.25 * i, Bytes("n\0x"));
    QCOMPARE(table.Count(), 10);
    for (int i = 0; i < 10; ++i) {
        const TTextureInfo* r = table.Items(i);
        QCOMPARE(Q(r->MethodName), Q(AnsiString("m").append(std::to_string(i))));
        QCOMPARE(Q(r->TextureFile), Q(AnsiString("t").append(std::to_string(i))));
        QCOMPARE(r->ByCount, i % 2 == 1);
        QCOMPARE(r->RealSize, 1.5 + i);
        QCOMPARE(r->SheetCount, i * 10);
        QCOMPARE(Q(r->MakerName), QByteArray("mk"));
        QCOMPARE(Q(r->TelephoneNo), QByteArray("tel"));
        QCOMPARE(Q(r->URL), QByteArray("url"));
        QCOMPARE(r->UnitPrice, 0.25 * i);
        QCOMPARE(Q(r->Notice), QByteArray("n\0x", 3));
    }
}

void TestData::itemsOutsideTheTableThrow() {
    TTextureDataTable table;
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.Items(0));
    // With one record, 0 is the only index. The next checks take the nearest ones on either side:
    // 1, which equals Count(), and -1, which would become a huge number if it were converted to an
    // unsigned index unchecked.
    AddMarker(table);
    QVERIFY(table.Items(0) != nullptr);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.Items(1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.Items(-1));
}

void TestData::clearDestroysRecords() {
    // The sanitizer build reports a record that Clear or the destructor leaks.
    TTextureDataTable table;
    AddMarker(table);
    AddMarker(table);
    table.Clear();
    QCOMPARE(table.Count(), 0);
    // A cleared table takes records again and counts from the start, so the count is 1 and not 3.
    AddMarker(table);
    QCOMPARE(table.Count(), 1);
}

// ---------------------------------------------------------------- reading

void TestData::loadResults_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("count");

    const QByteArray r = RecordLine();
    QTest::newRow("two records") << Table({r, r}) << 0 << 2;
    QTest::newRow("LF only") << Table({r, r}, "\n") << 0 << 2;
    QTest::newRow("no final break") << Table({r}).chopped(2) << 0 << 1;
    QTest::newRow("1A after last line") << Table({r}) + "\x1A" << 0 << 1;
    // 0x1A ends the text wherever it stands. The complete record after it is not read, and that is
    // no fault: the result is 0 with one record.
    QTest::newRow("1A ends the file") << Table({r}) + "\x1A" + r + "\r\n" << 0 << 1;
    QTest::newRow("lower-case id") << "zqlandscapetexturetable.ltd\r\nh\r\n" + r + "\r\n" << 0 << 1;
    QTest::newRow("id with trailing blank")
        << "ZqLandscapeTextureTable.LTD \r\nh\r\n" + r << -2 << 0;
    QTest::newRow("id with leading blank")
        << QByteArray(" ZqLandscapeTextureTable.LTD\r\n") << -2 << 0;
    QTest::newRow("other first line") << QByteArray("something else\r\n") << -2 << 0;
    QTest::newRow("empty file") << QByteArray() << -2 << 0;
    QTest::newRow("only line 1") << Id + "\r\n" << 0 << 0;
    QTest::newRow("only line 1 unterminated") << Id << 0 << 0;
    QTest::newRow("only lines 1 and 2") << Id + "\r\n" + Header + "\r\n" << 0 << 0;
    // Cutting at the last comma removes the tenth value. Too few values make a line faulty, while
    // the row after this one shows that a value too many is ignored.
    QTest::newRow("nine values") << Table({r, RecordLine().left(RecordLine().lastIndexOf(','))})
                                 << -3 << 1;
    QTest::newRow("eleven values") << Table({r + ",\"extra\""}) << 0 << 1;
    QTest::newRow("unquoted values") << Table({"a,b,1,1.5,3,c,d,e,2.5,f"}) << 0 << 1;
    QTest::newRow("third of five faulty") << Table({r, r, RecordLine({{4, "x"}}), r, r}) << -3 << 2;
    // The table already ends in CR LF, so another pair makes a line of its own with nothing on it.
    // That is a record without values and so a fault, but the two records before it stay.
    QTest::newRow("blank line at end") << Table({r, r}) + "\r\n" << -3 << 2;
    QTest::newRow("blank line in between") << Table({r, "", r}) << -3 << 1;
    QTest::newRow("column 3 not an integer") << Table({RecordLine({{3, "1.0"}})}) << -3 << 0;
    QTest::newRow("column 4 empty") << Table({RecordLine({{4, ""}})}) << -3 << 0;
    QTest::newRow("column 5 real") << Table({RecordLine({{5, "1.5"}})}) << -3 << 0;
    // One above the largest 32-bit int, 2147483647. The number must be refused and not wrap to a
    // negative count.
    QTest::newRow("column 5 too big") << Table({RecordLine({{5, "2147483648"}})}) << -3 << 0;
    // The price is the one number here that may be left empty; column 4 empty is a fault. A single
    // blank is not empty, so the next row expects -3.
    QTest::newRow("column 9 empty") << Table({RecordLine({{9, ""}})}) << 0 << 1;
    QTest::newRow("column 9 blank") << Table({RecordLine({{9, " "}})}) << -3 << 0;
    QTest::newRow("column 9 text") << Table({RecordLine({{9, "abc"}})}) << -3 << 0;
    QTest::newRow("comma decimal under point") << Table({RecordLine({{4, "1,5"}})}) << -3 << 0;
}

void TestData::loadResults() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(int, count);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, bytes));

    TTextureDataTable table;
    AddMarker(table); // cleared by every load of an existing file
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), result);
    QCOMPARE(table.Count(), count);
    for (int i = 0; i < table.Count(); ++i)
        QVERIFY(table.Items(i)->MethodName != "marker");
}

// Result -1 is the one failure that keeps the records the table already had. The four paths run on
// the same table, so each of them must leave the marker alone.
void TestData::loadMissingFileLeavesTable() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TTextureDataTable table;
    AddMarker(table);
    QCOMPARE(table.LoadFromFile(AnsiPath(dir.filePath(QStringLiteral("none.LTD")))), -1);
    QCOMPARE(table.LoadFromFile(AnsiPath(dir.path())), -1); // a folder is no table file
    QCOMPARE(table.LoadFromFile(Bytes("\x81.LTD")), -1);    // no such native name
    // The device exists and can be opened, but it has no end. A reader that did not first ask
    // whether this is a regular file would go on reading zeros.
    QCOMPARE(table.LoadFromFile("/dev/zero"), -1);          // endless: not a table file
    QCOMPARE(table.Count(), 1);
    QCOMPARE(Q(table.Items(0)->MethodName), QByteArray("marker"));
}

void TestData::loadReadsEveryField() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    // One line with a special case in most columns: a recorded folder, a comma inside a value, an
    // exponent, a negative count, and doubled quotes in the middle and right before the closing
    // quote. "1e2" must read as 100, and the three quotes at the end as one quote and the end of
    // the value.
    const QByteArray line =
        Q(Sjis("\"ソフト 表\",\"x\\y.bmp\",\"2\",\"0.125\",\"-7\",\"メーカー\","
               "\"03-1234-5678\",\"http://x/?a=1,b\",\"1e2\",\"備考\"\"です\"\"\""));
    QVERIFY(WriteBytes(path, Table({line})));
    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), 0);
    QCOMPARE(table.Count(), 1);
    const TTextureInfo* r = table.Items(0);
    QCOMPARE(Q(r->MethodName), Q(Sjis("ソフト 表")));
    QCOMPARE(Q(r->TextureFile), Q(AnsiPath(dir.path()) + "/y.bmp"));
    QCOMPARE(r->ByCount, true);
    QCOMPARE(r->RealSize, 0.125);
    QCOMPARE(r->SheetCount, -7);
    QCOMPARE(Q(r->MakerName), Q(Sjis("メーカー")));
    QCOMPARE(Q(r->TelephoneNo), QByteArray("03-1234-5678"));
    QCOMPARE(Q(r->URL), QByteArray("http://x/?a=1,b"));
    QCOMPARE(r->UnitPrice, 100.0);
    QCOMPARE(Q(r->Notice), Q(Sjis("備考\"です\"")));
}

void TestData::loadByCountColumn_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("byCount");
    // Only the number 1 means by size; any other integer, even 0 or a negative one, means by
    // count. The last two rows show that the number decides and not its spelling: "$1" is
    // hexadecimal 1, and " +1" is 1 as well.
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("2") << QByteArray("2") << true;
    QTest::newRow("3") << QByteArray("3") << true;
    QTest::newRow("-1") << QByteArray("-1") << true;
    QTest::newRow("hex 1") << QByteArray("$1") << false;
    QTest::newRow("spaced 1") << QByteArray(" +1") << false;
}

void TestData::loadByCountColumn() {
    QFETCH(QByteArray, value);
    QFETCH(bool, byCount);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, Table({RecordLine({{3, value}})})));
    TTextureDataTable table;
    // An integer outside 1 and 2 is not a faulty line, so each of these rows has to load with
    // result 0 before the flag is looked at.
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), 0);
    QCOMPARE(table.Items(0)->ByCount, byCount);
}

void TestData::loadTexturePath_data() {
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("windows path") << QByteArray("D:\\Old\\tiles\\brick.bmp")
                                  << QByteArray("brick.bmp");
    // A colon ends a drive name, so it separates the file name even where no backslash follows.
    QTest::newRow("drive only") << QByteArray("C:brick.bmp") << QByteArray("brick.bmp");
    QTest::newRow("linux path") << QByteArray("/home/u/brick.bmp") << QByteArray("brick.bmp");
    QTest::newRow("name only") << QByteArray("brick.bmp") << QByteArray("brick.bmp");
    // The names hold characters whose second byte is 5C. Cutting at the last such byte would leave
    // ".bmp" instead of the whole name.
    QTest::newRow("second byte 5C") << Q(Sjis("C:\\データ\\表ソ.bmp")) << Q(Sjis("表ソ.bmp"));
    // An empty texture is still joined to the folder, which gives the folder's path with a slash
    // at its end.
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void TestData::loadTexturePath() {
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, Table({RecordLine({{2, recorded}})})));
    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), 0);
    QCOMPARE(Q(table.Items(0)->TextureFile), Q(AnsiPath(dir.path())) + '/' + name);
}

void TestData::loadTexturePathOfBareFileName() {
    // A table named without a folder is in the current folder, and so are its
    // textures: the path is the bare name, not one at the root.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("t.LTD")), Table({RecordLine()})));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    TTextureDataTable table;
    // The result is kept and the current folder restored before anything is checked, because a
    // failing check leaves the test at once. Later tests would then run in a temporary folder that
    // has been removed.
    const int result = table.LoadFromFile("t.LTD");
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(result, 0);
    QCOMPARE(Q(table.Items(0)->TextureFile), QByteArray("brick.bmp"));
}

void TestData::loadUnreadableFile() {
    TTextureDataTable table;
    if (QFile::exists(QStringLiteral("/proc/self/mem"))) {
        // Exists, opens, and fails on the first read.
        AddMarker(table);
        // A file that exists but cannot be read clears the table, in contrast to a missing one,
        // which leaves it alone. The marker that was just added must therefore be gone.
        QCOMPARE(table.LoadFromFile("/proc/self/mem"), -3);
        QCOMPARE(table.Count(), 0);
    }
    // Permissions do not stop root from reading, so the rest could not produce the failure. The
    // part above does not depend on them and has already run by now.
    if (RunningAsRoot())
        QSKIP("root can read a file without read permission");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, Table({RecordLine()})));
    // With no permission bits left, opening fails although the file exists. Removing it afterwards
    // still works, since that needs rights on the folder and not on the file.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);
    AddMarker(table);
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), -3);
    QCOMPARE(table.Count(), 0);
}

void TestData::loadBadInputNeverCrashes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("count");

    const QByteArray megabyteValue(4 * 1024 * 1024, 'v');
    QTest::newRow("huge first line") << QByteArray(5 * 1024 * 1024, 'Z') << -2 << 0;
    QTest::newRow("huge value") << Table({RecordLine({{10, megabyteValue}})}) << 0 << 1;
    QTest::newRow("huge number") << Table({RecordLine({{4, QByteArray(100000, '9')}})}) << -3 << 0;
    // A NUL inside a name is an ordinary byte and that record is kept. The line of 50 NULs holds
    // no ten values, so reading ends there with one record.
    QTest::newRow("NUL bytes") << Table({RecordLine({{1, QByteArray("a\0b", 3)}}),
                                         QByteArray(50, '\0')})
                               << -3 << 1;
    QTest::newRow("invalid code page 932")
        << Table({RecordLine({{1, "\xA0\xFD\xFF\x80"}})}) << 0 << 1;
    // A lead byte before the closing quote takes it as its second byte: the
    // value runs on to the next quote and no longer converts.
    QTest::newRow("lead byte before quote") << Table({RecordLine({{3, "1\x81"}})}) << -3 << 0;
    QTest::newRow("unclosed quote") << Table({"\"a\",\"b"}) << -3 << 0;
    QByteArray binary = Id + "\n";
    // The fixed seed gives the same bytes in each run, so the expected result can be written down
    // and a failure can be repeated.
    QRandomGenerator random(42);
    for (int i = 0; i < 200000; ++i) {
        const char byte = static_cast<char>(random.bounded(256));
        binary += byte == '\x1A' ? '\n' : byte; // no early end of the file
    }
    QTest::newRow("binary") << binary << -3 << 0;
}

// The same check as loadResults, over the bad-input table.
void TestData::loadBadInputNeverCrashes() {
    // QFETCH reads the current row of the test that is running, so loadResults works on the rows
    // of this one. It depends on both tables having the columns bytes, result and count with the
    // same types.
    loadResults();
}

void TestData::copiedRecordsOutliveTheTable_data() {
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("large"); // lines in huge blocks, which the next table may reuse
    QTest::newRow("cleared") << int(TableCleared) << false;
    QTest::newRow("destroyed") << int(TableDestroyed) << false;
    QTest::newRow("loaded again") << int(TableLoadedAgain) << false;
    QTest::newRow("loaded again, a faulty line") << int(TableLoadedFaulty) << false;
    QTest::newRow("loaded again, no table") << int(TableLoadedNoTable) << false;
    QTest::newRow("large, cleared") << int(TableCleared) << true;
    QTest::newRow("large, loaded again") << int(TableLoadedAgain) << true;
}

// Records copied from a table keep their texts whatever becomes of the table: the sanitizer build
// reports a copy that still reads the table's lines or storage.
void TestData::copiedRecordsOutliveTheTable() {
    QFETCH(int, end);
    QFETCH(bool, large);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AnsiString folder = AnsiPath(dir.path());
    const AnsiString path = folder + "/t.LTD";
    const AnsiString other = folder + "/u.LTD";
    std::vector<TTextureInfo> written =
        large ? RecordsFilling(std::size_t(3) << 20) : std::vector<TTextureInfo>();
    // The checks below take records 3 and 7, and 40 records also go through each kind that Varied
    // makes. A table filled to 3 MiB already has more than that, so the loop adds nothing there.
    while (written.size() < 40)
        written.push_back(Varied(static_cast<int>(written.size())));
    std::vector<TTextureInfo> writtenOther;
    // The second table is as long as the first but shifted by one: record i holds the texts of
    // Varied(i + 1). A copy that still read reused memory would show the texts of a neighbour,
    // which differ at least by their number.
    for (std::size_t i = 0; i < written.size(); ++i)
        writtenOther.push_back(Varied(static_cast<int>(i) + 1));
    QVERIFY(WriteTextureTable(path, Pointers(written)));
    if (end == TableLoadedAgain)
        QVERIFY(WriteTextureTable(other, Pointers(writtenOther)));
    if (end == TableLoadedFaulty)
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("u.LTD")),
                           Table({RecordLine(), RecordLine({{5, "x"}})})));
    if (end == TableLoadedNoTable)
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("u.LTD")), "no table\r\n"));

    // Held by pointer so that TableDestroyed can end the table while the copies live on.
    auto table = std::make_unique<TTextureDataTable>();
    QCOMPARE(table->LoadFromFile(path), 0);
    QCOMPARE(static_cast<std::size_t>(table->Count()), written.size());
    const std::vector<TTextureInfo> copies = CopiesOf(*table);
    // The three ways to copy a record are covered: into a vector, by construction, and by
    // assignment over a record that already owns texts.
    const TTextureInfo constructed(*table->Items(3));
    TTextureInfo assigned = Sample("before");
    assigned = *table->Items(7);
    for (int i = 0; i < table->Count(); ++i) {
        // Compares addresses while the table is still intact, so sharing is found even in a build
        // without a sanitizer. Empty texts are passed over, since two of them may well return the
        // same address.
        const auto in = Texts(*table->Items(i));
        const auto out = Texts(copies[static_cast<std::size_t>(i)]);
        for (std::size_t k = 0; k < in.size(); ++k)
            if (!in[k]->empty())
                QVERIFY(in[k]->data() != out[k]->data());
    }

    // The contents of the table are checked inside the switch and the copies after it. A load that
    // reuses the old memory has then already overwritten it when the copies are read.
    switch (TableEnd(end)) {
    case TableCleared:
        table->Clear();
        QCOMPARE(table->Count(), 0);
        break;
    case TableDestroyed:
        table.reset();
        break;
    case TableLoadedAgain:
        QCOMPARE(table->LoadFromFile(other), 0);
        CompareRecords(CopiesOf(*table), writtenOther, folder);
        break;
    case TableLoadedFaulty:
        QCOMPARE(table->LoadFromFile(other), -3);
        QCOMPARE(table->Count(), 1);
        QCOMPARE(Q(table->Items(0)->MethodName), QByteArray("Brick"));
        break;
    case TableLoadedNoTable:
        QCOMPARE(table->LoadFromFile(other), -2);
        QCOMPARE(table->Count(), 0);
        break;
    }
    // The copies are compared with what was written and not with the table, which by now may be
    // cleared, gone or full of other records.
    CompareRecords(copies, written, folder);
    QCOMPARE(Fields(constructed), Fields(AsRead(written[3], folder)));
    QCOMPARE(Fields(assigned), Fields(AsRead(written[7], folder)));
}

void TestData::doubledQuotesAreUnquoted_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("value"); // as the file holds it, within its quotes
    QTest::addColumn<QByteArray>("text");  // as read; for the texture, its name
    // The outer quotes come from RecordLine, so `value` is what stands between them: a""b in the
    // file reads as a"b.
    QTest::newRow("name, quote inside") << 1 << QByteArray("a\"\"b") << QByteArray("a\"b");
    QTest::newRow("name, quote first") << 1 << QByteArray("\"\"a") << QByteArray("\"a");
    QTest::newRow("name, quote last") << 1 << QByteArray("a\"\"") << QByteArray("a\"");
    QTest::newRow("name, a quote only") << 1 << QByteArray("\"\"") << QByteArray("\"");
    QTest::newRow("name, two quotes only") << 1 << QByteArray("\"\"\"\"") << QByteArray("\"\"");
    // The character's second byte is 5C, and the doubled quote comes right after it. The reader
    // must step over both bytes of the character and then still recognize the pair.
    QTest::newRow("maker, after a double-byte character")
        << 6 << Q(Sjis("表\"\"x")) << Q(Sjis("表\"x"));
    QTest::newRow("telephone") << 7 << QByteArray("03\"\"12") << QByteArray("03\"12");
    QTest::newRow("home page with a comma")
        << 8 << QByteArray("http://a/?q=\"\",b") << QByteArray("http://a/?q=\",b");
    QTest::newRow("remark with NUL bytes")
        << 10 << QByteArray("\0\"\"\0", 4) << QByteArray("\0\"\0", 3);
    QTest::newRow("long remark") << 10 << QByteArray(5000, 'r') + "\"\"" + QByteArray(5000, 's')
                                 << QByteArray(5000, 'r') + "\"" + QByteArray(5000, 's');
    QTest::newRow("texture, quote in the name")
        << 2 << QByteArray("C:\\dir\\a\"\"b.bmp") << QByteArray("a\"b.bmp");
    // The doubled quotes lie in the folder part, which is dropped, so none of them may appear in
    // the name. The delimiters must still be found between characters that contain a byte 5C.
    QTest::newRow("texture, quotes in the folder")
        << 2 << Q(Sjis("C:\\\"\"表\"\"\\ソ.bmp")) << Q(Sjis("ソ.bmp"));
    QTest::newRow("texture, quotes only") << 2 << QByteArray("\"\"\"\"") << QByteArray("\"\"");
}

// A text with doubled quotes reads as one quote each, between records without any.
void TestData::doubledQuotesAreUnquoted() {
    QFETCH(int, column);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    // The changed line stands between two plain ones. If unquoting shifted or overwrote bytes of
    // the neighbouring lines, the first or third record would differ.
    QVERIFY(WriteBytes(path, Table({RecordLine(), RecordLine({{column, value}}), RecordLine()})));
    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), 0);
    QCOMPARE(table.Count(), 3);
    const QByteArray folder = Q(AnsiPath(dir.path())) + '/';
    const QByteArrayList plain = {"Brick",   folder + "brick.bmp", "Maker",
                                  "03-1234", "http://m",           "note"};
    QByteArrayList expected = plain;
    // The position of the column in this list is its index in TextList: column 7 is at index 3.
    // For the texture, `text` is only the name, so the folder is put before it.
    expected[QList<int>{1, 2, 6, 7, 8, 10}.indexOf(column)] = column == 2 ? folder + text : text;
    QCOMPARE(TextList(*table.Items(0)), plain);
    QCOMPARE(TextList(*table.Items(1)), expected);
    QCOMPARE(TextList(*table.Items(2)), plain);
}

// Every text of every record unquoted has bytes of its own, which the next one does not reuse.
void TestData::doubledQuotesInEveryText() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = Q(AnsiPath(dir.path())) + '/';
    QByteArrayList lines;
    QList<QByteArrayList> expected;
    for (int i = 0; i < 5; ++i) {
        QMap<int, QByteArray> values;
        QByteArrayList texts;
        for (const int column : {1, 2, 6, 7, 8, 10}) {
            const QByteArray name = QByteArray::number(column) + '-' + QByteArray::number(i);
            // The texts grow by 40 bytes with each record, so they do not all fit where an earlier
            // one was. For column 6 and i = 1 the file holds ""6-1"" and 40 times q, and "6-1" in
            // single quotes with the same 40 is expected.
            const QByteArray padding(i * 40, 'q');
            values[column] = "\"\"" + name + "\"\"" + padding;
            texts << '"' + name + '"' + padding;
        }
        // Index 1 is the texture. Its value contains no delimiter, so it is all name and just gets
        // the folder in front.
        texts[1] = folder + texts[1];
        lines << RecordLine(values);
        expected << texts;
    }
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(path, Table(lines)));
    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), 0);
    QCOMPARE(table.Count(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(TextList(*table.Items(i)), expected[i]);
}

void TestData::loadTexturePathInFolder_data() {
    QTest::addColumn<QByteArray>("folder"); // of the table, in the test folder (UTF-8)
    QTest::addColumn<QByteArray>("recorded");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("table in 表") << QByteArray("表") << QByteArray("C:\\tiles\\brick.bmp")
                                 << QByteArray("brick.bmp");
    QTest::newRow("table in ソ表, texture in 表")
        << QByteArray("ソ表") << Q(Sjis("C:\\表\\ソ.bmp")) << Q(Sjis("ソ.bmp"));
    // On Linux a backslash and a colon are ordinary characters in a folder's name. The rules for
    // recorded Windows paths must not be applied to the path of the table itself.
    QTest::newRow("table folder with a backslash and a colon")
        << QByteArray("a\\b:c") << Q(Sjis("C:\\表.bmp")) << Q(Sjis("表.bmp"));
    QTest::newRow("name ends in 表") << QByteArray() << Q(Sjis("D:\\古い\\表")) << Q(Sjis("表"));
    QTest::newRow("folder ends in 表") << QByteArray() << Q(Sjis("表\\ソ")) << Q(Sjis("ソ"));
    QTest::newRow("network path") << QByteArray() << Q(Sjis("\\\\server\\表\\a.bmp"))
                                  << QByteArray("a.bmp");
    QTest::newRow("slash last") << QByteArray() << QByteArray("C:\\mixed/dirs\\x/a.bmp")
                                << QByteArray("a.bmp");
    QTest::newRow("backslash last")
        << QByteArray() << QByteArray("/home/u\\b.bmp") << QByteArray("b.bmp");
    QTest::newRow("drive and 表") << QByteArray() << Q(Sjis("C:表.bmp")) << Q(Sjis("表.bmp"));
    QTest::newRow("ends in a delimiter") << QByteArray() << QByteArray("C:\\dir\\") << QByteArray();
    // 81 5C is one character, so this name has no delimiter and stays whole. The literal is split
    // because "a" is a hexadecimal digit: written together, it would become part of the \x5C
    // escape.
    QTest::newRow("backslash only as a second byte") << QByteArray()
                                                     << QByteArray("x\x81\x5C"
                                                                   "a.bmp")
                                                     << QByteArray("x\x81\x5C"
                                                                   "a.bmp");
    // Bytes pair from the left: 81 81 is one character, which leaves the backslash free as a
    // delimiter. With a third 81, as in the next row, the last one takes the backslash and nothing
    // is cut off.
    QTest::newRow("two lead-range bytes, then a backslash")
        << QByteArray() << QByteArray("\x81\x81\\b.bmp") << QByteArray("b.bmp");
    QTest::newRow("three lead-range bytes, the last takes the backslash")
        << QByteArray() << QByteArray("a\x81\x81\x81\\b.bmp") << QByteArray("a\x81\x81\x81\\b.bmp");
    QTest::newRow("lead byte takes a colon")
        << QByteArray() << QByteArray("C\x95:x.bmp") << QByteArray("C\x95:x.bmp");
    // The first slash separates "d". The second belongs to the character that 95 begins, so the
    // name is everything after the first slash.
    QTest::newRow("lead byte takes a slash")
        << QByteArray() << QByteArray("d/\x95/x.bmp") << QByteArray("\x95/x.bmp");
}

// The texture of a record is looked for beside the table, whatever folder the record names; a
// second byte 0x5C (表, ソ) is no delimiter, neither in the recorded path nor in the table's.
void TestData::loadTexturePathInFolder() {
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, recorded);
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString tableFolder =
        folder.isEmpty() ? dir.path() : dir.filePath(QString::fromUtf8(folder));
    QVERIFY(QDir().mkpath(tableFolder));
    const QString path = tableFolder + QStringLiteral("/t.LTD");
    // The same texture is recorded twice, so a reader that carries anything over from one record's
    // path to the next must still arrive at the same result.
    QVERIFY(WriteBytes(path, Table({RecordLine({{2, recorded}}), RecordLine({{2, recorded}})})));
    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), 0);
    const QByteArray expected = Q(AnsiPath(tableFolder)) + '/' + name;
    QCOMPARE(Q(table.Items(0)->TextureFile), expected);
    QCOMPARE(Q(table.Items(1)->TextureFile), expected);
    // The copy is taken before Clear and read after it, so the joined path must belong to the copy
    // and not to the table.
    const TTextureInfo copy = *table.Items(1);
    table.Clear();
    QCOMPARE(Q(copy.TextureFile), expected);
}

void TestData::faultyLineKeepsEarlierRecords_data() {
    QTest::addColumn<QByteArray>("faulty");
    // The good records written around the faulty line, and those of them before it; no number:
    // enough for 8 MiB, three quarters of them before it.
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("before");
    // With 6 and 5, five good records come before the faulty line and one after it. That last one
    // is faultless and must still not be read.
    QTest::newRow("size not a number") << RecordLine({{4, "x"}}) << 6 << 5;
    QTest::newRow("count too big") << RecordLine({{5, "2147483648"}}) << 6 << 5;
    QTest::newRow("nine values") << RecordLine().left(RecordLine().lastIndexOf(',')) << 6 << 5;
    QTest::newRow("blank line") << QByteArray() << 6 << 5;
    // Column 1 has already been unquoted when column 9 turns out to be faulty. The half-read
    // record must vanish without disturbing the records before it.
    QTest::newRow("doubled quotes, price not a number")
        << RecordLine({{1, "a\"\"b"}, {9, "p"}, {10, "\"\""}}) << 6 << 5;
    QTest::newRow("last line, no line break") << RecordLine({{3, "x"}}) << 5 << 5;
    // Large enough to be read on more than one thread, where there are processors for them: the
    // records kept come from both.
    QTest::newRow("large, in the last quarter") << RecordLine({{4, "x"}}) << 0 << 0;
}

// A faulty line ends the reading: the records before it stay, whole, also after the table is
// read again and cleared.
void TestData::faultyLineKeepsEarlierRecords() {
    QFETCH(QByteArray, faulty);
    QFETCH(int, records);
    QFETCH(int, before);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AnsiString folder = AnsiPath(dir.path());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    std::vector<TTextureInfo> written;
    // The number of records is known only after the table has been filled, so the row gives 0 and
    // `before` is worked out here. At three quarters of 8 MiB the faulty line lies about 6 MiB
    // into the file.
    if (records == 0) {
        written = RecordsFilling(std::size_t(8) << 20);
        before = static_cast<int>(written.size() * 3 / 4);
    }
    for (int i = 0; i < records; ++i)
        written.push_back(Varied(i));
    const std::vector<TTextureInfo> kept(written.begin(), written.begin() + before);
    QVERIFY(WriteTextureTable(AnsiPath(path), Pointers(kept)));
    // The table ends in CR LF, so the faulty text begins a line of its own. An empty `faulty`
    // becomes a blank line through the line break that the loop puts before the next record.
    QByteArray bytes = ReadBytes(path) + faulty;
    for (std::size_t i = kept.size(); i < written.size(); ++i)
        bytes += "\r\n" + Q(TextureRecordLine(written[i]));
    // Without records after it, the faulty line stays unterminated, which is the case "last line,
    // no line break" asks for. It must be refused all the same.
    if (written.size() > kept.size())
        bytes += "\r\n";
    QVERIFY(WriteBytes(path, bytes));

    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), -3);
    CompareRecords(CopiesOf(table), kept, folder);
    const std::vector<TTextureInfo> copies = CopiesOf(table);
    // The second load goes over the first: the same records are expected, not twice as many. The
    // copies from the first load are looked at only after this load and the Clear.
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), -3);
    CompareRecords(CopiesOf(table), kept, folder);
    table.Clear();
    CompareRecords(copies, kept, folder);
}

// A table of some megabytes, read in more than one block, gives back exactly the records written.
// So it does where a line runs across the end of a megabyte: one whose doubled quote starts at the
// last byte of the first megabyte, one whose CR ends the second megabyte and whose LF starts the
// third, and a line of 300 KB across the fourth.
void TestData::largeTableReadsLikeItsRecords() {
    constexpr std::size_t MiB = std::size_t(1) << 20;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const AnsiString folder = AnsiPath(dir.path());
    const AnsiString path = folder + "/large.LTD";
    std::vector<TTextureInfo> records;
    // The position in the file at which the next record's line starts. `add` keeps it up to date
    // with the length of the line and 2 bytes for CR LF, and the tests of the three boundaries
    // rest on its being exact.
    std::size_t offset = TableStartBytes();
    const auto add = [&](TTextureInfo record) {
        offset += TextureRecordLine(record).size() + 2;
        records.push_back(std::move(record));
    };
    const auto next = [&] {
        return Varied(static_cast<int>(records.size()));
    };

    // Stops up to 4096 bytes before the boundary. Lines made by Varied are much shorter than that,
    // so the last one cannot pass the boundary and the special line still starts ahead of it.
    while (offset < MiB - 4096)
        add(next());
    TTextureInfo quoteAcross = next();
    quoteAcross.Notice.clear();
    // The remark's bytes start one byte before the closing quote of an empty remark.
    const std::size_t remark = offset + TextureRecordLine(quoteAcross).size() - 1;
    // Fills up to the last byte of the first megabyte, so the quote, doubled in the file, lies
    // with one half on each side. If the remark starts at 1046000, that takes 1048575 - 1046000 =
    // 2575 letters. The long tail makes the line go on well into the second block.
    quoteAcross.Notice = AnsiString(MiB - 1 - remark, 'a') + "\"" + AnsiString(200000, 'b');
    add(std::move(quoteAcross));

    while (offset < 2 * MiB - 4096)
        add(next());
    TTextureInfo lineBreakAcross = next();
    lineBreakAcross.Notice.clear();
    const std::size_t shortest = TextureRecordLine(lineBreakAcross).size();
    // A letter adds exactly one byte to the line, so its length can be set precisely: the line
    // ends just before byte 2 MiB - 1, and that byte is the CR. A remark with quotes would not do
    // here, because the file doubles them.
    lineBreakAcross.Notice = AnsiString(2 * MiB - 1 - offset - shortest, 'c');
    add(std::move(lineBreakAcross));

    // Stops about 100000 bytes before the fourth boundary, so a line of 300000 bytes starts in one
    // megabyte and ends some 200000 bytes into the next.
    while (offset < 4 * MiB - 100000)
        add(next());
    TTextureInfo longLine = next();
    longLine.Notice = AnsiString(300000, 'd') + Sjis("表\"ソ");
    add(std::move(longLine));

    while (offset < 4 * MiB + MiB / 2)
        add(next());
    QVERIFY(WriteTextureTable(path, Pointers(records)));
    const QByteArray bytes = ReadBytes(dir.filePath(QStringLiteral("large.LTD")));
    // Checks the test's own arithmetic. If the positions were wrong, the boundaries would fall
    // inside ordinary text and the comparison would pass without testing them; the next two checks
    // look at the boundary bytes themselves.
    QCOMPARE(static_cast<std::size_t>(bytes.size()), offset);
    QCOMPARE(bytes.mid(static_cast<qsizetype>(MiB) - 1, 2), QByteArray("\"\""));
    QCOMPARE(bytes.mid(static_cast<qsizetype>(2 * MiB) - 1, 2), QByteArray("\r\n"));

    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(path), 0);
    QCOMPARE(static_cast<std::size_t>(table.Count()), records.size());
    CompareRecords(CopiesOf(table), records, folder);
}

// ---------------------------------------------------------------- writing

void TestData::writeExactBytes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    // Each value shows one rule of the format: quotes are doubled, by size is written as 1, 2.0625
    // is rounded away from zero to 2.063, and negative zero keeps its sign as -0.000.
    TTextureInfo bySize = Sample("a\"b");
    bySize.ByCount = false;
    bySize.RealSize = 2.0625;
    bySize.SheetCount = -12;
    bySize.UnitPrice = -0.0;
    const TTextureInfo byCount = Sample(Sjis("ソ"));
    QVERIFY(WriteTextureTable(AnsiPath(path), {&bySize, &byCount}));

    const QByteArray expected =
        "ZqLandscapeTextureTable.LTD\r\n" +
        Q(Sjis("左から、[工法名]、[テクスチャ]、[貼付形式]、[サイズ]、[枚数]、[メーカー名]、"
               "[問合せ電話]、[ホームページ]、[標準単価]、[備考]")) +
        "\r\n"
        "\"a\"\"b\",\"/elsewhere/a\"\"b.bmp\",\"1\",\"2.063\",\"-12\",\"maker\",\"tel\",\"url\","
        "\"-0.000\",\"notice\"\r\n"
        "\"\x83\x5C\",\"/elsewhere/\x83\x5C.bmp\",\"2\",\"1.250\",\"4\",\"maker\",\"tel\",\"url\","
        "\"3.500\",\"notice\"\r\n";
    QCOMPARE(ReadBytes(path), expected);
    QCOMPARE(Q(TextureTableHeaderLine()), expected.split('\n').at(1).chopped(1));

    // An empty table is the two lines alone.
    QVERIFY(WriteTextureTable(AnsiPath(path), {}));
    // The first "a" in quotes is where the first record starts, so the part to its left is the
    // identification and header lines. Saving an empty table over a full one must leave nothing of
    // the old records.
    QCOMPARE(ReadBytes(path), expected.left(expected.indexOf("\"a\"")));
}

void TestData::writeReadRoundTrip_data() {
    QTest::addColumn<char>("separator");
    QTest::newRow("point") << '.';
    QTest::newRow("comma") << ',';
}

void TestData::writeReadRoundTrip() {
    QFETCH(char, separator);
    // The separator applies to writing and reading alike, so a table comes back only under the
    // setting it was saved with. In the quoted values a decimal comma cannot be mistaken for the
    // comma between columns.
    SetDecimalSeparator(separator);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(Utf8("表ソ.LTD"));

    std::vector<TTextureInfo> records(4);
    records[0] = Sample(Sjis("工法 ソ表\\,\"予\""));
    records[0].RealSize = 2.0625;
    records[0].UnitPrice = 1234.0145;
    records[1] = Sample("");
    records[1].MakerName = ", ,";
    records[1].URL = Bytes("a\0b");
    records[1].Notice = " lead and trail ";
    records[2] = Sample(Sjis("ＡＢＣ"));
    records[2].ByCount = false;
    records[2].RealSize = -1e20;
    // The smallest int. It is written as a difference because 2147483648 does not fit an int, so
    // the plain negative number would have another type.
    records[2].SheetCount = -2147483647 - 1;
    // Bytes that form no valid character must come back unchanged, not replaced or dropped.
    records[3] = Sample(Bytes("\xFD\xA0 invalid"));
    records[3].TextureFile = Sjis("C:\\古い\\表.bmp");
    std::vector<const TTextureInfo*> pointers;
    for (const TTextureInfo& r : records)
        pointers.push_back(&r);
    QVERIFY(WriteTextureTable(AnsiPath(path), pointers));

    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(AnsiPath(path)), 0);
    QCOMPARE(table.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TTextureInfo& in = records[static_cast<std::size_t>(i)];
        const TTextureInfo* out = table.Items(i);
        QCOMPARE(Q(out->MethodName), Q(in.MethodName));
        QCOMPARE(Q(out->TextureFile),
                 Q(AnsiPath(dir.path()) + "/" + ExtractForeignFileName(in.TextureFile)));
        QCOMPARE(out->ByCount, in.ByCount);
        // The file keeps three decimals, so 2.0625 comes back as 2.063 and comparing the numbers
        // themselves would fail. Formatting both sides the same way compares what the file can
        // hold.
        QCOMPARE(Q(FormatFixed(out->RealSize, 3, '.')), Q(FormatFixed(in.RealSize, 3, '.')));
        QCOMPARE(out->SheetCount, in.SheetCount);
        QCOMPARE(Q(out->MakerName), Q(in.MakerName));
        QCOMPARE(Q(out->TelephoneNo), Q(in.TelephoneNo));
        QCOMPARE(Q(out->URL), Q(in.URL));
        QCOMPARE(Q(FormatFixed(out->UnitPrice, 3, '.')), Q(FormatFixed(in.UnitPrice, 3, '.')));
        QCOMPARE(Q(out->Notice), Q(in.Notice));
    }
    QCOMPARE(table.Items(0)->RealSize, 2.063); // three decimals, half away from zero
    QCOMPARE(table.Items(0)->UnitPrice, 1234.015);
    QVERIFY(ReadBytes(dir.filePath(Utf8("表ソ.LTD")))
                .contains(separator == ',' ? "\"2,063\"" : "\"2.063\""));
}

void TestData::saveFailureKeepsOldFile_data() {
    QTest::addColumn<QString>("target"); // relative to the test folder
    // The first two rows fail because of the path and the others because of a record. A line break
    // or 0x1A inside a text would end the line or the whole file when read again, so the writer
    // refuses it instead of changing the text.
    QTest::addColumn<int>("second");     // the second record: none, null, or one with a line break
    QTest::newRow("missing folder") << QStringLiteral("missing/t.LTD") << int(NoSecond);
    QTest::newRow("target is a folder") << QStringLiteral("folder.LTD") << int(NoSecond);
    QTest::newRow("null record") << QStringLiteral("old.LTD") << int(NullSecond);
    QTest::newRow("line feed in a remark") << QStringLiteral("old.LTD") << int(LineFeedSecond);
    QTest::newRow("carriage return in a name")
        << QStringLiteral("old.LTD") << int(CarriageReturnSecond);
    QTest::newRow("0x1A in a maker name") << QStringLiteral("old.LTD") << int(EndOfFileByteSecond);
    QTest::newRow("size not a number") << QStringLiteral("old.LTD") << int(NotANumberSecond);
    QTest::newRow("infinite price") << QStringLiteral("old.LTD") << int(InfiniteSecond);
}

void TestData::saveFailureKeepsOldFile() {
    QFETCH(QString, target);
    QFETCH(int, second);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.LTD")));
    const QByteArray old = Table({RecordLine()});
    // old.LTD exists in every row, including those that save elsewhere, so the final check also
    // shows that a failed save touches no other file in the folder.
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("old.LTD")), old));
    const TTextureInfo record = Sample("x");
    TTextureInfo broken = Sample("y");
    if (second == LineFeedSecond)
        broken.Notice = "line one\nline two";
    if (second == CarriageReturnSecond)
        broken.MethodName = "name\r";
    if (second == EndOfFileByteSecond)
        broken.MakerName = "maker\x1A";
    if (second == NotANumberSecond)
        broken.RealSize = std::numeric_limits<double>::quiet_NaN();
    if (second == InfiniteSecond)
        broken.UnitPrice = std::numeric_limits<double>::infinity();
    // The good record comes first, so the writer meets the fault after it has already had
    // something to write. That must not reach the old file.
    std::vector<const TTextureInfo*> records{&record};
    if (second == NullSecond)
        records.push_back(nullptr);
    if (second != NoSecond && second != NullSecond)
        records.push_back(&broken);

    QVERIFY(!WriteTextureTable(AnsiPath(dir.filePath(target)), records));
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("old.LTD"))), old);
    // A temporary file left by the failed save would appear in this list. The subfolder is not
    // expected in it.
    QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("old.LTD")});
}

void TestData::unwritableRecordIsNamed_data() {
    QTest::addColumn<int>("field");
    QTest::newRow("line feed in a remark") << int(TextureField::Notice);
    QTest::newRow("carriage return in a name") << int(TextureField::MethodName);
    QTest::newRow("0x1A in a maker name") << int(TextureField::MakerName);
    QTest::newRow("line feed in a telephone number") << int(TextureField::TelephoneNo);
    QTest::newRow("0x1A in a home page") << int(TextureField::URL);
    QTest::newRow("line feed in a texture path") << int(TextureField::TextureFile);
    QTest::newRow("size not a number") << int(TextureField::RealSize);
    QTest::newRow("infinite price") << int(TextureField::UnitPrice);
}

// The writer names the record and the field it could not write.
void TestData::unwritableRecordIsNamed() {
    QFETCH(int, field);
    TTextureInfo broken = Sample("y");
    // One field is broken per row and the rest of the record stays writable, so the reported field
    // can only come from the one changed here.
    switch (TextureField(field)) {
    case TextureField::MethodName:
        broken.MethodName = "name\r";
        break;
    case TextureField::TextureFile:
        broken.TextureFile = "/a\nb.bmp";
        break;
    case TextureField::RealSize:
        broken.RealSize = std::numeric_limits<double>::quiet_NaN();
        break;
    case TextureField::MakerName:
        broken.MakerName = "maker\x1A";
        break;
    case TextureField::TelephoneNo:
        broken.TelephoneNo = "0\n1";
        break;
    case TextureField::URL:
        broken.URL = "http://\x1A";
        break;
    case TextureField::UnitPrice:
        broken.UnitPrice = -std::numeric_limits<double>::infinity();
        break;
    case TextureField::Notice:
        broken.Notice = "line one\nline two";
        break;
    }
    QTemporaryDir dir;
    // The faulty record stands between two good ones. Its expected number is 1, counted from 0,
    // which neither a count from 1 nor the last record would give.
    const TTextureInfo first = Sample("x"), third = Sample("z");
    TextureWriteFault fault;
    QVERIFY(!WriteTextureTable(AnsiPath(dir.filePath(QStringLiteral("t.LTD"))),
                               {&first, &broken, &third}, &fault));
    QCOMPARE(fault.Record, 1);
    QCOMPARE(int(fault.Field), field);
    QCOMPARE(FilesIn(dir.path()), QStringList());
    // A failure of the file itself names no record.
    QVERIFY(!WriteTextureTable(AnsiPath(dir.filePath(QStringLiteral("missing/t.LTD"))), {&first},
                               &fault));
    // The same `fault` still holds 1 from the save before, so this also shows that the writer
    // resets it when the trouble lies with the file.
    QCOMPARE(fault.Record, -1);
}

void TestData::loneTrailingLeadByteIsLeftOut_data() {
    QTest::addColumn<QByteArray>("lastValue"); // the remark as the file holds it, the line's end
    QTest::addColumn<QByteArray>("read");      // the remark as read
    QTest::addColumn<QByteArray>("saved");     // the remark as saved and read again
    // 95 5C is a whole character and 82 begins one that never ends. Reading keeps all three bytes;
    // saving drops the 82. Written before the closing quote, it would take that quote as its
    // second byte and the value would not end there.
    QTest::newRow("unquoted") << QByteArray("\x95\x5C\x82") << QByteArray("\x95\x5C\x82")
                              << QByteArray("\x95\x5C");
    QTest::newRow("closing quote missing")
        << QByteArray("\"ab\x88") << QByteArray("ab\x88") << QByteArray("ab");
    QTest::newRow("only a lead byte") << QByteArray("\xE0") << QByteArray("\xE0") << QByteArray();
    QTest::newRow("whole character kept")
        << QByteArray("\"\x82\xA0\"") << QByteArray("\x82\xA0") << QByteArray("\x82\xA0");
}

// A table whose last value ends in a lone lead byte opens, and saves: the byte,
// which is no character, is left out.
void TestData::loneTrailingLeadByteIsLeftOut() {
    QFETCH(QByteArray, lastValue);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    QByteArray line = RecordLine();
    // Removes the last value with its quotes, 6 bytes, but leaves the comma before it, so
    // `lastValue` becomes the tenth value exactly as the row spells it.
    line.chop(QByteArray("\"note\"").size());
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("in.LTD")), Table({line + lastValue}, "\r\n")));
    TTextureDataTable table;
    QCOMPARE(table.LoadFromFile(AnsiPath(dir.filePath(QStringLiteral("in.LTD")))), 0);
    // The byte is still there after loading; it is the writer that leaves it out. Loading alone
    // therefore does not change the text.
    QCOMPARE(Q(table.Items(0)->Notice), read);
    const AnsiString out = AnsiPath(dir.filePath(QStringLiteral("out.LTD")));
    QVERIFY(WriteTextureTable(out, {table.Items(0)}));
    TTextureDataTable again;
    QCOMPARE(again.LoadFromFile(out), 0);
    QCOMPARE(again.Count(), 1);
    QCOMPARE(Q(again.Items(0)->Notice), saved);
    QCOMPARE(Q(again.Items(0)->MethodName), QByteArray("Brick"));
}

void TestData::saveToReadOnlyFolder() {
    if (RunningAsRoot())
        QSKIP("root may write into a read-only folder");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    const QByteArray old = Table({RecordLine()});
    QVERIFY(WriteBytes(path, old));
    // Without write permission no new file can be created in the folder, while reading still
    // works, so the old table can be compared afterwards.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const TTextureInfo record = Sample("x");
    const bool saved = WriteTextureTable(AnsiPath(path), {&record});
    // Restored before the checks, since a failing check would leave the test and the temporary
    // folder could then not be emptied.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(ReadBytes(path), old);
}

void TestData::saveToFullDisk() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.LTD"));
    const QByteArray old = Table({RecordLine()});
    QVERIFY(WriteBytes(path, old));
    // The name occurs twice in each line, once in the texture path, which makes over 200 bytes a
    // record and about 1 MB in all. The limit of 64 KiB is therefore hit part way through the
    // writing.
    std::vector<TTextureInfo> records(5000, Sample(AnsiString(100, 'm')));
    std::vector<const TTextureInfo*> pointers;
    for (const TTextureInfo& r : records)
        pointers.push_back(&r);
    bool saved = true;
    {
        // The limit has a block of its own, so it is gone before the checks run. `saved` starts as
        // true, so a save that never ran could not pass for the expected failure.
        FileSizeLimit full(64 * 1024);
        if (!full.Active())
            QSKIP("cannot limit the file size");
        saved = WriteTextureTable(AnsiPath(path), pointers);
    }
    QVERIFY(!saved);
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("t.LTD")});
}

namespace {

QStringList SaveTemporariesIn(const QString& folder) {
    QStringList found;
    for (const QString& name : FilesIn(folder))
        if (IsSorvaneTemporaryName(name.toStdString()))
            found << name;
    return found;
}

// What a killed writer left: true when the file is whole (the old or the new one).
bool WholeTable(const QString& path) {
    // Must match the "500" passed to the writing process below; otherwise every table would be
    // taken for a partial one.
    constexpr int Records = 500;
    TTextureDataTable table;
    if (table.LoadFromFile(AnsiPath(path)) != 0 || table.Count() != Records)
        return false;
    const AnsiString name = table.Items(0)->MethodName;
    // One save writes 500 records of the same name. Equal names at both ends, together with the
    // right count, show that the file comes from a single save and not from the start of one and
    // the end of another.
    return (name == "a" || name == "b") && table.Items(Records - 1)->MethodName == name;
}

bool WholeExport(const QString& path, int size) {
    const QByteArray bytes = ReadBytes(path);
    // The process alternates between a file of 'a' and one of 'b'. A mixture of the two has the
    // right size but equals neither, so the size alone would not be enough.
    return bytes.size() == size &&
           (bytes == QByteArray(size, 'a') || bytes == QByteArray(size, 'b'));
}

} // namespace

// A writing process killed at random moments: a table saved, a texture copied beside it, an
// export written. The file is always the old or the new one, whole (a copy may be missing, never
// partial), and hardly ever is a temporary left; the next write into the folder removes those
// older than ten minutes.
void TestData::killedSavesLeaveNoTemporaries_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("table") << QStringLiteral("table");
    QTest::newRow("texture copy") << QStringLiteral("copy");
    QTest::newRow("export") << QStringLiteral("export");
}

void TestData::killedSavesLeaveNoTemporaries() {
    QFETCH(QString, kind);
    QTemporaryDir dir, elsewhere;
    QVERIFY(dir.isValid() && elsewhere.isValid());
    constexpr int Kills = 40;
    constexpr int ExportSize = 1 << 20;
    const QString table = dir.filePath(QStringLiteral("t.LTD"));
    const QString texture = elsewhere.filePath(QStringLiteral("brick.bmp"));
    const QString copy = dir.filePath(QStringLiteral("brick.bmp"));
    const QString exported = dir.filePath(QStringLiteral("prices.csv"));
    QByteArray textureBytes(ExportSize, '\0');
    // The second term shifts the pattern every 4093 bytes. With i * 31 alone it would repeat every
    // 256 bytes, and a block copied twice or to the wrong place would go unnoticed.
    for (int i = 0; i < textureBytes.size(); ++i)
        textureBytes[i] = static_cast<char>(i * 31 + i / 4093);
    QVERIFY(WriteBytes(texture, textureBytes));
    // The process expects exactly three arguments after its name: the kind and two more, whose
    // meaning depends on the kind. For a copy, the source comes before the table's path.
    const QStringList arguments =
        kind == QLatin1String("table")  ? QStringList{kind, table, QStringLiteral("500")}
        : kind == QLatin1String("copy") ? QStringList{kind, texture, table}
                                        : QStringList{kind, exported, QString::number(ExportSize)};
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess writer;
        writer.start(QStringLiteral(SORVANE_SAVE_LOOP), arguments);
        // The process prints its line after the first complete write. Waiting for it means that
        // the target has existed once in whole form, so a missing or partial table later on is the
        // result of the kill.
        QVERIFY2(writer.waitForReadyRead(20000), "the writing process did not start");
        // Up to 15 milliseconds, so the 40 kills fall at different points of a write. Failures may
        // therefore not repeat from one run to the next.
        QThread::usleep(QRandomGenerator::global()->bounded(15000));
        writer.kill();
        QVERIFY(writer.waitForFinished(20000));
        // A writer whose own save failed would return 1 and exit normally. Requiring a crash exit
        // makes sure that it was still writing when it was killed.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        if (kind == QLatin1String("table"))
            QVERIFY(WholeTable(table));
        else if (kind == QLatin1String("copy"))
            QVERIFY(!QFile::exists(copy) || ReadBytes(copy) == textureBytes);
        else
            QVERIFY(WholeExport(exported, ExportSize));
    }
    const QStringList left = SaveTemporariesIn(dir.path());
    // Where the folder supports files without a name, at most 2 temporaries may remain after 40
    // kills: 2 * 20 is 40, while 3 * 20 is too much. Elsewhere any number may be left, and only
    // the clearing below is checked.
    if (FolderHasUnnamedFiles(dir.path()))
        QVERIFY2(left.size() * 20 <= Kills, qPrintable(left.join(QLatin1Char(' '))));

    for (const QString& name : left)
        QVERIFY(AgeFile(dir.filePath(name), 11 * 60));
    // Any write into the folder does the clearing, not just one to the same target, so a new file
    // name is used on purpose.
    QCOMPARE(WriteWholeFile(AnsiPath(dir.filePath(QStringLiteral("next.csv"))), "next"),
             WriteError::None);
    QCOMPARE(SaveTemporariesIn(dir.path()), QStringList());
}

namespace {

TTextureInfo WithTexture(const QString& path) {
    TTextureInfo record = Sample("m");
    record.TextureFile = AnsiPath(path);
    return record;
}

} // namespace

void TestData::texturesOutsideTheTableFolder() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("other")));
    const QString table = dir.filePath(QStringLiteral("t.LTD"));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("here.bmp")), "here"));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("other/Far.BMP")), "far"));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("other/near.bmp")), "near"));
    const TTextureInfo here = WithTexture(dir.filePath(QStringLiteral("here.bmp")));
    const TTextureInfo hereByAnotherPath =
        WithTexture(dir.filePath(QStringLiteral("other/../here.bmp")));
    const TTextureInfo far = WithTexture(dir.filePath(QStringLiteral("other/far.bmp")));
    const TTextureInfo farAgain = WithTexture(dir.filePath(QStringLiteral("other/Far.BMP")));
    const TTextureInfo near = WithTexture(dir.filePath(QStringLiteral("other/near.bmp")));
    const TTextureInfo missing = WithTexture(dir.filePath(QStringLiteral("other/none.bmp")));
    // The list holds a texture in the folder by two paths, one outside it by two spellings, one
    // that does not exist and another one outside. Two are expected: each file once, in the order
    // of first mention, and the missing one not at all.
    const std::vector<const TTextureInfo*> records{&here, &far,      &missing,
                                                   &near, &farAgain, &hereByAnotherPath};
    const std::vector<AnsiString> outside = TexturesOutsideTableFolder(records, AnsiPath(table));
    QCOMPARE(outside.size(), std::size_t(2));
    // The record asked for far.bmp, but the result carries the name as it is on the disk, Far.BMP.
    QCOMPARE(Q(outside[0]), Q(AnsiPath(dir.filePath(QStringLiteral("other/Far.BMP")))));
    QCOMPARE(Q(outside[1]), Q(AnsiPath(dir.filePath(QStringLiteral("other/near.bmp")))));
    // Saved into the other folder, the first texture lies outside it.
    const std::vector<AnsiString> fromOther =
        TexturesOutsideTableFolder(records, AnsiPath(dir.filePath(QStringLiteral("other/t.LTD"))));
    // Both records of here.bmp count as one file although one path goes through "other/..", so
    // duplicates are found by the file and not by the text of the path.
    QCOMPARE(fromOther.size(), std::size_t(1));
    QCOMPARE(Q(fromOther[0]), Q(AnsiPath(dir.filePath(QStringLiteral("here.bmp")))));
    // Nothing is offered for a folder that does not exist.
    QVERIFY(TexturesOutsideTableFolder(records, AnsiPath(dir.filePath(QStringLiteral("no/t.LTD"))))
                .empty());
}

// Copies take the texture's name; a file of that name with the same bytes is
// used, a different one is never replaced.
void TestData::texturesCopiedBesideTheTable() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("b")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("table")));
    const auto path = [&dir](const char* name) {
        return dir.filePath(QString::fromUtf8(name));
    };
    QVERIFY(WriteBytes(path("a/brick.bmp"), "brick of a"));
    QVERIFY(WriteBytes(path("b/brick.bmp"), "brick of b"));
    QVERIFY(WriteBytes(path("a/lawn.bmp"), "lawn"));
    QVERIFY(WriteBytes(path("a/stone"), "stone"));
    QVERIFY(WriteBytes(path("table/lawn.bmp"), "lawn"));
    // This name is taken in advance by other bytes, which forces the search for a free name to go
    // on to brick_3.bmp.
    QVERIFY(WriteBytes(path("table/brick_2.bmp"), "another brick"));
    TTextureInfo brickA = WithTexture(path("a/brick.bmp"));
    TTextureInfo brickB = WithTexture(path("b/brick.bmp"));
    TTextureInfo brickAAgain = WithTexture(path("a/brick.bmp"));
    TTextureInfo lawn = WithTexture(path("a/lawn.bmp"));
    TTextureInfo stone = WithTexture(path("a/stone"));
    TTextureInfo missing = WithTexture(path("a/none.bmp"));
    TTextureInfo inside = WithTexture(path("table/lawn.bmp"));
    const std::vector<TTextureInfo*> records{&brickA, &brickB,  &brickAAgain, &lawn,
                                             &stone,  &missing, &inside};
    // An empty result means that no copy failed. The missing texture is not reported as a failure
    // either; its record simply keeps the old path.
    QVERIFY(CopyTexturesBesideTable(records, AnsiPath(path("table/t.LTD"))).empty());

    QCOMPARE(Q(brickA.TextureFile), Q(AnsiPath(path("table/brick.bmp"))));
    QCOMPARE(Q(brickAAgain.TextureFile), Q(AnsiPath(path("table/brick.bmp"))));
    // brick.bmp was taken by the copy for the first record and brick_2.bmp by a different picture,
    // so the second brick ends up as brick_3.bmp. The outcome depends on the order of the records.
    QCOMPARE(Q(brickB.TextureFile), Q(AnsiPath(path("table/brick_3.bmp"))));
    QCOMPARE(Q(lawn.TextureFile), Q(AnsiPath(path("table/lawn.bmp"))));
    QCOMPARE(Q(stone.TextureFile), Q(AnsiPath(path("table/stone"))));
    QCOMPARE(Q(missing.TextureFile), Q(AnsiPath(path("a/none.bmp"))));
    QCOMPARE(Q(inside.TextureFile), Q(AnsiPath(path("table/lawn.bmp"))));
    QCOMPARE(ReadBytes(path("table/brick.bmp")), QByteArray("brick of a"));
    QCOMPARE(ReadBytes(path("table/brick_2.bmp")), QByteArray("another brick"));
    QCOMPARE(ReadBytes(path("table/brick_3.bmp")), QByteArray("brick of b"));
    QCOMPARE(ReadBytes(path("table/stone")), QByteArray("stone"));
    QCOMPARE(FilesIn(path("table")),
             (QStringList{QStringLiteral("brick.bmp"), QStringLiteral("brick_2.bmp"),
                          QStringLiteral("brick_3.bmp"), QStringLiteral("lawn.bmp"),
                          QStringLiteral("stone")}));
    // A second save finds the copies in place and copies nothing more.
    TTextureInfo again = WithTexture(path("b/brick.bmp"));
    // The search goes through the same names as before: brick.bmp and brick_2.bmp hold other
    // bytes, brick_3.bmp holds the same ones and is used. Saving again and again thus does not
    // pile up copies.
    QVERIFY(CopyTexturesBesideTable({&again}, AnsiPath(path("table/t.LTD"))).empty());
    QCOMPARE(Q(again.TextureFile), Q(AnsiPath(path("table/brick_3.bmp"))));
    QCOMPARE(FilesIn(path("table")).size(), 5);
}

// Textures are found ignoring letter case, so a name taken in other case is taken: a copy
// never lands beside a different BRICK.BMP as brick.bmp (another row would show it), and a
// BRICK.BMP with the same bytes serves as the copy.
void TestData::textureCopyNamesTakenInOtherCase_data() {
    QTest::addColumn<QByteArray>("besideTable");
    QTest::addColumn<QString>("copy");
    // BRICK.BMP blocks the name brick.bmp in the first row, so the copy gets a number. In the
    // second row its bytes are those of the texture, so the record is pointed at it under the
    // spelling on the disk.
    QTest::newRow("a different picture") << QByteArray("another brick") << "brick_2.bmp";
    QTest::newRow("the same picture") << QByteArray("brick") << "BRICK.BMP";
}

void TestData::textureCopyNamesTakenInOtherCase() {
    QFETCH(QByteArray, besideTable);
    QFETCH(QString, copy);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("table")));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a/brick.bmp")), "brick"));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("table/BRICK.BMP")), besideTable));
    TTextureInfo brick = WithTexture(dir.filePath(QStringLiteral("a/brick.bmp")));
    QVERIFY(CopyTexturesBesideTable({&brick}, AnsiPath(dir.filePath(QStringLiteral("table/t.LTD"))))
                .empty());
    QCOMPARE(Q(brick.TextureFile), Q(AnsiPath(dir.filePath(QStringLiteral("table/") + copy))));
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("table/BRICK.BMP"))), besideTable);
    // This holds where file names differ by case. There, brick.bmp could be created beside
    // BRICK.BMP, and it must not be in either row.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("table/brick.bmp"))));
}

// A copy that fails (a full disk) is returned, leaves nothing behind, and its
// record keeps its path.
void TestData::failedTextureCopyKeepsThePath() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("table")));
    const QString big = dir.filePath(QStringLiteral("a/big.bmp"));
    QVERIFY(WriteBytes(big, QByteArray(256 * 1024, 'x')));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a/small.bmp")), "small"));
    // The texture that cannot be copied comes first, at 256 KiB against a limit of 64 KiB. The
    // small one after it must still be copied, so one failure does not end the round.
    TTextureInfo bigRecord = WithTexture(big);
    TTextureInfo smallRecord = WithTexture(dir.filePath(QStringLiteral("a/small.bmp")));
    std::vector<AnsiString> failed;
    {
        FileSizeLimit full(64 * 1024);
        if (!full.Active())
            QSKIP("cannot limit the file size");
        failed = CopyTexturesBesideTable({&bigRecord, &smallRecord},
                                         AnsiPath(dir.filePath(QStringLiteral("table/t.LTD"))));
    }
    QCOMPARE(failed.size(), std::size_t(1));
    // The returned path is that of the source, which lets a caller tell the user which texture is
    // missing beside the table. The record still points to it and so stays usable.
    QCOMPARE(Q(failed[0]), Q(AnsiPath(big)));
    QCOMPARE(Q(bigRecord.TextureFile), Q(AnsiPath(big)));
    QCOMPARE(Q(smallRecord.TextureFile),
             Q(AnsiPath(dir.filePath(QStringLiteral("table/small.bmp")))));
    // Nothing called big.bmp may be left, not even a shortened one: a later save would find that
    // name taken by different bytes.
    QCOMPARE(FilesIn(dir.filePath(QStringLiteral("table"))),
             QStringList{QStringLiteral("small.bmp")});
}

// Runs the tests with a QCoreApplication and without a GUI, so no display is needed. The .moc file
// has to be included in this source because the class with Q_OBJECT is declared here and not in a
// header.
QTEST_GUILESS_MAIN(TestData)
#include "tst_data.moc"
