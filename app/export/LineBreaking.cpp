#include "LineBreaking.h"

#include <vector>

namespace {

// Closing brackets and punctuation: they belong to the character before them.
bool IsClosingOrPunctuation(QChar c) {
    static const QString chars = QStringLiteral(")]}）］｝〕〉》」』】〙〗〟’”｠»"
                                                "、。，．,.・：；:;！？!?‼⁇⁈⁉｡､･");
    return chars.contains(c);
}

// Closing brackets, punctuation, small kana, the long-vowel mark and iteration
// marks: never the first character of a line.
bool NoLineStart(QChar c) {
    static const QString chars = QStringLiteral(
        "ー‐゠–〜～ｰ"
        "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
        "ｧｨｩｪｫｬｭｮｯ"
        "ヽヾゝゞ々〻゛゜ﾞﾟ％%℃°′″");
    return IsClosingOrPunctuation(c) || chars.contains(c);
}

// Opening brackets and quotes: never the last character of a line.
bool NoLineEnd(QChar c) {
    static const QString chars = QStringLiteral("([{（［｛〔〈《「『【〘〖〝‘“｟«");
    return chars.contains(c);
}

bool IsBlank(QChar c) {
    return c.isSpace();
}

// Letters, digits and the signs that join them in telephone numbers, URLs and
// product codes, half-width or full-width: a run of them is one word.
bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    if (u > 0x20 && u < 0x7F)
        return true;
    static const QString fullWidthJoiners = QStringLiteral("＃％＆＋－．／：＝＠＿");
    return (u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) ||
           (u >= 0xFF41 && u <= 0xFF5A) || fullWidthJoiners.contains(c);
}

QString WithoutTrailingBlanks(QStringView line) {
    qsizetype end = line.size();
    while (end > 0 && IsBlank(line[end - 1]))
        --end;
    return line.first(end).toString();
}

struct Cut {
    qsizetype start, end;
};

// The farthest place after `start` where the line may end and still fits;
// `start` itself when not even the first piece fits.
qsizetype FarthestFittingBreak(QStringView text, qsizetype start, double width,
                               const TextWidth& widthOf) {
    qsizetype best = start;
    for (qsizetype at = start + 1; at <= text.size(); ++at) {
        if (at < text.size() && !CanBreakBefore(text, at))
            continue;
        if (widthOf(WithoutTrailingBlanks(text.sliced(start, at - start))) > width)
            break;
        best = at;
    }
    return best;
}

// As many characters as fit from `start`, at least one: for a piece no rule lets break.
qsizetype ForcedBreak(QStringView text, qsizetype start, double width, const TextWidth& widthOf) {
    qsizetype end = start + 1;
    while (end < text.size() && widthOf(text.sliced(start, end + 1 - start)) <= width)
        ++end;
    return end;
}

qsizetype SkipBlanks(QStringView text, qsizetype at) {
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

std::vector<Cut> GreedyCuts(QStringView text, double width, const TextWidth& widthOf) {
    std::vector<Cut> cuts;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = FarthestFittingBreak(text, start, width, widthOf);
        if (end == start)
            end = ForcedBreak(text, start, width, widthOf);
        cuts.push_back({start, end});
        start = SkipBlanks(text, end);
    }
    return cuts;
}

// Characters of a line other than blanks, closing brackets and punctuation.
qsizetype Letters(QStringView text, const Cut& cut) {
    qsizetype letters = 0;
    for (QChar c : text.sliced(cut.start, cut.end - cut.start))
        letters += IsBlank(c) || IsClosingOrPunctuation(c) ? 0 : 1;
    return letters;
}

bool Fits(QStringView text, qsizetype start, qsizetype end, double width,
          const TextWidth& widthOf) {
    return widthOf(WithoutTrailingBlanks(text.sliced(start, end - start))) <= width;
}

// Where the line before a lone last character may end instead: at its last
// blank when all that follows fits on the last line (a bracketed phrase stays
// whole), else at its last allowed break; one character earlier when it was
// cut at the edge with no break allowed. `before.start` when none fits.
qsizetype EarlierEnd(QStringView text, const Cut& before, const Cut& last, double width,
                     const TextWidth& widthOf) {
    const qsizetype first = before.start + 2; // the line before keeps two characters
    for (qsizetype at = before.end - 1; at >= first; --at)
        if (IsBlank(text[at - 1]) && CanBreakBefore(text, at))
            if (Fits(text, at, last.end, width, widthOf))
                return at;
    for (qsizetype at = before.end - 1; at >= first; --at)
        if (CanBreakBefore(text, at) || (at == before.end - 1 && !CanBreakBefore(text, before.end)))
            return Fits(text, at, last.end, width, widthOf) ? at : before.start;
    return before.start;
}

// A last line of one character takes the end of the line before it, when a
// break there is allowed and the two still fit.
void AvoidLoneLastCharacter(QStringView text, std::vector<Cut>& cuts, double width,
                            const TextWidth& widthOf) {
    if (cuts.size() < 2 || Letters(text, cuts.back()) != 1)
        return;
    Cut& before = cuts[cuts.size() - 2];
    Cut& last = cuts.back();
    const qsizetype at = EarlierEnd(text, before, last, width, widthOf);
    if (at == before.start)
        return;
    before.end = at;
    last.start = at;
}

void BreakParagraph(QStringView text, double width, const TextWidth& widthOf, QStringList& lines) {
    std::vector<Cut> cuts = GreedyCuts(text, width, widthOf);
    AvoidLoneLastCharacter(text, cuts, width, widthOf);
    if (cuts.empty())
        lines << QString();
    for (const Cut& cut : cuts)
        lines << WithoutTrailingBlanks(text.sliced(cut.start, cut.end - cut.start));
}

} // namespace

bool CanBreakBefore(QStringView text, qsizetype at) {
    if (at <= 0 || at >= text.size())
        return false;
    const QChar before = text[at - 1], after = text[at];
    if (IsBlank(after))
        return false;
    if (IsBlank(before))
        return true;
    if (NoLineStart(after) || NoLineEnd(before))
        return false;
    return !(IsWordChar(before) && IsWordChar(after));
}

QStringList UnbreakablePieces(const QString& text) {
    QStringList pieces;
    for (QStringView paragraph : QStringView(text).split(QLatin1Char('\n'))) {
        qsizetype start = 0;
        for (qsizetype at = 1; at <= paragraph.size(); ++at)
            if (at == paragraph.size() || CanBreakBefore(paragraph, at)) {
                pieces << paragraph.sliced(start, at - start).trimmed().toString();
                start = at;
            }
    }
    return pieces;
}

QStringList BreakLines(const QString& text, double width, const TextWidth& widthOf) {
    QStringList lines;
    for (QStringView paragraph : QStringView(text).split(QLatin1Char('\n')))
        BreakParagraph(paragraph, width, widthOf, lines);
    return lines;
}
