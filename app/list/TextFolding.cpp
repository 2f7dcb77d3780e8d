#include "TextFolding.h"

namespace {

constexpr char16_t KatakanaOffset = u'\u30A1' - u'\u3041';
constexpr char16_t FullWidthOffset = u'\uFF01' - u'!';

bool IsHiragana(char16_t c) {
    // ぁ to ゖ, and the two iteration marks ゝ ゞ.
    return (c >= u'\u3041' && c <= u'\u3096') || c == u'\u309D' || c == u'\u309E';
}

// The character that a folded text holds for `c` when compatibility
// composition leaves `c` as it is or maps it to one ASCII character;
// 0 for every other character.
char16_t FoldAlone(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c - u'A' + u'a');
    if (c < 0x80)
        return c;
    if (c >= u'\uFF01' && c <= u'\uFF5E') // full-width ASCII
        return FoldAlone(static_cast<char16_t>(c - FullWidthOffset));
    if (IsHiragana(c))
        return static_cast<char16_t>(c + KatakanaOffset);
    switch (c) {
    case u'\u3000': // ideographic space
        return u' ';
    // Code page 932 text comes back with either form of these, depending on the
    // converter; typed text may hold the other.
    case u'\u301C': // wave dash
        return u'~';
    case u'\u2212': // minus sign
        return u'-';
    default:
        break;
    }
    const bool unchanged = (c >= u'\u3001' && c <= u'\u3029') || // CJK signs and brackets
                           (c >= u'\u30A0' && c <= u'\u30FE') || // katakana
                           (c >= u'\u4E00' && c <= u'\u9FFF');   // CJK ideographs
    return unchanged ? c : 0;
}

QString FoldNormalizing(const QString& text) {
    // Compatibility composition maps full-width ASCII to ASCII and half-width
    // katakana to full-width, joining a half-width sound mark with its kana.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    for (QChar& c : folded) {
        const char16_t alone = FoldAlone(c.unicode());
        if (alone)
            c = QChar(alone);
    }
    return folded;
}

} // namespace

QString FoldForSearch(const QString& text) {
    // Most texts hold only characters that fold one by one; the others (half-
    // width katakana, sound marks, compatibility characters) take the slower
    // composition.
    QString folded(text.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (QChar c : text) {
        const char16_t alone = FoldAlone(c.unicode());
        if (!alone)
            return FoldNormalizing(text);
        *out++ = QChar(alone);
    }
    return folded;
}
