#pragma once
// Fonts for text whose PDF text layer must read back exactly. Qt's PDF writer
// names each embedded glyph by the lowest code point that the font maps to it
// (its ToUnicode map). Many CJK fonts share one glyph between a kanji and its
// Kangxi radical (工 U+5DE5 and ⼯ U+2F2F), between ・ and U+2027, or between
// ～ and 〜, so the text layer would read the other character. Each character
// is therefore drawn with the first font of a list whose glyph for it is named
// by that very character.
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class TextLayerFonts {
public:
    // The installed ones of `families`, in order of preference.
    explicit TextLayerFonts(const QStringList& families);
    // The families of the price list. UmePlus P Gothic gives every character
    // of code page 932 a glyph named by that character, and is drawn like
    // ＭＳ Ｐゴシック. Where it is missing, IPA P Gothic (whose ideographs do not
    // share glyphs with the radicals) and Noto Sans CJK JP take over.
    static const TextLayerFonts& PriceList();

    struct Run {
        qsizetype start = 0, length = 0;
        int font = 0;
    };
    // `text` cut into runs of one font each.
    std::vector<Run> Runs(QStringView text) const;
    // The font of a run, or the first font for a negative index.
    QFont Font(int index, double points, bool bold) const;
    // Index of the first font whose glyph for `c` is named `c`; 0 when none is.
    int FontFor(QChar c) const;
    bool NamesItself(int font, QChar c) const;
    int Count() const { return static_cast<int>(fonts.size()); }
    QString Family(int font) const { return fonts[static_cast<std::size_t>(font)].family; }

private:
    struct Face {
        QString family;
        std::vector<quint32> glyphOf;         // by code point, 0 for none
        std::vector<char16_t> firstCodePoint; // by glyph: the lowest code point mapped to it
    };
    std::vector<Face> fonts;
};
