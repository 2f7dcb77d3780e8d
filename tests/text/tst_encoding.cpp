// Code page 932 and UTF-8 both ways, on every platform: iconv on Linux, the Win32 converters on
// Windows give the same bytes.
#include "FileFixtures.h"
#include "platform/text/Encoding.h"

#include <QtTest>
#include <optional>
#include <string>

// Conversions are checked both ways against exact bytes, and the strict functions must refuse what
// the lossy one replaces. Qt Test calls each test slot once per row of the `_data` slot named
// after it.
class TestEncoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodingRoundTrip_data();
    void encodingRoundTrip();
    void encodingRefusals_data();
    void encodingRefusals();
    void lossyConversion_data();
    void lossyConversion();
};

void TestEncoding::encodingRoundTrip_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("cp932");
    QTest::newRow("ascii") << QByteArray("Sorvane 1.0") << QByteArray("Sorvane 1.0");
    // The second byte of this character, 5C, is also the code of an ASCII backslash, so bytes
    // cannot be judged one at a time.
    QTest::newRow("so") << QByteArray("ソ") << QByteArray("\x83\x5C");
    QTest::newRow("hyou") << QByteArray("表") << QByteArray("\x95\x5C");
    QTest::newRow("half-width kana") << QByteArray("ｱ") << QByteArray("\xB1");
    QTest::newRow("full-width space") << QByteArray("\xE3\x80\x80") << QByteArray("\x81\x40");
    QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("a\\b");
    QTest::newRow("NEC special") << QByteArray("①") << QByteArray("\x87\x40");
    // The length is given because the constructor would otherwise stop at the NUL.
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QByteArray("a\0b", 3);
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("sentence") << QByteArray("左から、[工法名]")
                              << QByteArray(
                                     "\x8D\xB6\x82\xA9\x82\xE7\x81\x41[\x8D\x48\x96\x40\x96\xBC]");
}

void TestEncoding::encodingRoundTrip() {
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, cp932);
    const std::optional<AnsiString> encoded = Utf8ToCp932(A(utf8));
    QVERIFY(encoded.has_value());
    QCOMPARE(Q(*encoded), cp932);
    const std::optional<std::string> decoded = Cp932ToUtf8(A(cp932));
    QVERIFY(decoded.has_value());
    QCOMPARE(Q(*decoded), utf8);
    // On valid input the lossy decoder must agree with the strict one.
    QCOMPARE(Q(Cp932ToUtf8Lossy(A(cp932))), utf8);
}

void TestEncoding::encodingRefusals_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isUtf8");
    // Being valid UTF-8 is not enough: the emoji and the accented letter have no code in code page
    // 932. The third row breaks off after a lead byte that promises one more.
    QTest::newRow("emoji") << QByteArray("a\xF0\x9F\x98\x80") << true;
    QTest::newRow("accented latin") << QByteArray("caf\xC3\xA9") << true;
    QTest::newRow("invalid utf-8") << QByteArray("a\xC3") << true;
    QTest::newRow("lone lead byte") << QByteArray("a\x81") << false;
    QTest::newRow("bad second byte") << QByteArray("\x81\x20") << false;
    QTest::newRow("unassigned single byte") << QByteArray("\xA0") << false;
}

void TestEncoding::encodingRefusals() {
    QFETCH(QByteArray, text);
    QFETCH(bool, isUtf8);
    // One bad character refuses the whole text: the good letters before it are not handed back.
    if (isUtf8)
        QCOMPARE(Utf8ToCp932(A(text)), std::nullopt);
    else
        QCOMPARE(Cp932ToUtf8(A(text)), std::nullopt);
}

void TestEncoding::lossyConversion_data() {
    QTest::addColumn<QByteArray>("cp932");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("lone lead at end") << QByteArray("a\x81") << QByteArray("a\xEF\xBF\xBD");
    // The literal is split before `b` because a hex escape takes in every hex digit that follows
    // it.
    QTest::newRow("text after bad byte") << QByteArray("\xA0\x83\x5C"
                                                       "b")
                                         << QByteArray("\xEF\xBF\xBDソb");
    // EF BF BD is U+FFFD, the replacement character. Of the bad pair 81 20 only the first byte is
    // replaced; the 20 comes out as a blank.
    QTest::newRow("bad second byte") << QByteArray("\x81\x20x") << QByteArray("\xEF\xBF\xBD x");
}

void TestEncoding::lossyConversion() {
    QFETCH(QByteArray, cp932);
    QFETCH(QByteArray, utf8);
    QCOMPARE(Q(Cp932ToUtf8Lossy(A(cp932))), utf8);
}

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
