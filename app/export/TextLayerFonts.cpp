/*
 * Chooses for each character a font whose glyph leads back to that same character. The constructor
 * fills two tables per usable family, code point to glyph and glyph to lowest code point;
 * NamesItself compares them, FontFor takes the first family that passes, and Runs joins neighbours
 * with the same font.
 */
#include "TextLayerFonts.h"

#include <algorithm>

namespace {

constexpr int CodePoints = 0x10000; // the writer's map covers the basic plane only

QFont PlainFont(const QString& family) {
    QFont font(family);
    font.setFamilies({family});
    // Glyphs straight from the font's character map, as the check below assumes.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

TextLayerFonts::TextLayerFonts(const QStringList& families) {
    std::vector<QChar> all(CodePoints);
    for (int uc = 0; uc < CodePoints; ++uc)
        all[static_cast<std::size_t>(uc)] =
            QChar::isSurrogate(static_cast<char32_t>(uc)) ? QChar() : QChar(uc);
    for (const QString& family : families) {
        const QRawFont raw = QRawFont::fromFont(PlainFont(family));
        // Qt substitutes another font for a missing family, so the name is compared as well.
        // Skipped families leave no gap: indices count only the fonts kept.
        if (!raw.isValid() || raw.familyName() != family)
            continue;
        Face face{family, std::vector<quint32>(CodePoints), {}};
        int count = CodePoints;
        if (!raw.glyphIndexesForChars(all.data(), CodePoints, face.glyphOf.data(), &count))
            continue;
        const quint32 glyphs = *std::max_element(face.glyphOf.begin(), face.glyphOf.end()) + 1;
        face.firstCodePoint.assign(glyphs, 0);
        // Goes downwards so that the lowest code point is written last and stays. If U+5DE5 and
        // U+2F2F share a glyph, the entry ends as U+2F2F and NamesItself fails for U+5DE5.
        for (int uc = CodePoints - 1; uc >= 0; --uc) {
            const quint32 glyph = face.glyphOf[static_cast<std::size_t>(uc)];
            if (glyph != 0)
                face.firstCodePoint[glyph] = static_cast<char16_t>(uc);
        }
        fonts.push_back(std::move(face));
    }
}

const TextLayerFonts& TextLayerFonts::PriceList() {
    // Built once, on the first call, because each family means a lookup of 65536 code points.
    static const TextLayerFonts fonts({QStringLiteral("UmePlus P Gothic"),
                                       QStringLiteral("IPAPGothic"),
                                       QStringLiteral("Noto Sans CJK JP")});
    return fonts;
}

bool TextLayerFonts::NamesItself(int font, QChar c) const {
    const Face& face = fonts[static_cast<std::size_t>(font)];
    const quint32 glyph = face.glyphOf[c.unicode()];
    return glyph != 0 && face.firstCodePoint[glyph] == c.unicode();
}

int TextLayerFonts::FontFor(QChar c) const {
    for (int font = 0; font < Count(); ++font)
        if (NamesItself(font, c))
            return font;
    return 0;
}

std::vector<TextLayerFonts::Run> TextLayerFonts::Runs(QStringView text) const {
    std::vector<Run> runs;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int font = FontFor(text[i]);
        if (runs.empty() || runs.back().font != font)
            runs.push_back({i, 0, font});
        ++runs.back().length;
    }
    return runs;
}

QFont TextLayerFonts::Font(int index, double points, bool bold) const {
    // With no usable font at all index 0 still yields a font, so callers can measure and draw
    // without checking Count().
    QFont font = index >= 0 && index < Count() ? PlainFont(Family(index))
                 : Count() > 0                 ? PlainFont(Family(0))
                                               : PlainFont(QStringLiteral("Noto Sans CJK JP"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
