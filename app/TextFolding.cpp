#include "TextFolding.h"

namespace {

constexpr char16_t FirstHiragana = u'\u3041'; // ぁ
constexpr char16_t LastHiragana = u'\u3096';  // ゖ
constexpr char16_t HiraganaIterationMark = u'\u309D';
constexpr char16_t VoicedHiraganaIterationMark = u'\u309E';
constexpr char16_t KatakanaOffset = u'\u30A1' - u'\u3041';

char16_t FoldCharacter(char16_t c) {
    if ((c >= FirstHiragana && c <= LastHiragana) || c == HiraganaIterationMark ||
        c == VoicedHiraganaIterationMark)
        return static_cast<char16_t>(c + KatakanaOffset);
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c - u'A' + u'a');
    switch (c) {
    // Code page 932 text comes back with either form of these, depending on the
    // converter; typed text may hold the other.
    case u'\u301C': // wave dash
        return u'~';
    case u'\u2212': // minus sign
        return u'-';
    default:
        return c;
    }
}

} // namespace

QString FoldForSearch(const QString& text) {
    // Compatibility composition maps full-width ASCII to ASCII and half-width
    // katakana to full-width, joining a half-width sound mark with its kana.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    for (QChar& c : folded)
        c = QChar(FoldCharacter(c.unicode()));
    return folded;
}
