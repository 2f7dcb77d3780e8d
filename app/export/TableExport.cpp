/*
 * Turns material records into two kinds of output: CSV text and an A4 price list drawn with
 * QPainter into a PDF in memory. The CSV side walks ExportFields for the header and again for each
 * record, so captions and values share one order. The PDF side lays out in millimetres from the
 * page's top left corner and converts with Mm() just before drawing. Its text goes through
 * DrawWrapped, which measures and draws with PdfText and takes line ends from BreakLines. The
 * Write functions build the whole content first and then hand it to WriteWholeFile.
 */
#include "TableExport.h"

#include "app/export/ExportColumns.h"
#include "app/export/LineBreaking.h"
#include "app/export/TextLayerFonts.h"
#include "app/list/MaterialList.h"
#include "app/list/RowTexts.h"
#include "platform/files/SafeWriter.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"
#include "platform/ui/QtText.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

// ---- CSV -----------------------------------------------------------------------

// A value as RFC 4180 writes it: quoted when it holds a comma, a quote, a line
// break or blanks at its ends (so that no reader trims them), with its quotes doubled.
QString CsvValue(const QString& value) {
    // A lone carriage return or line feed also forces quotes, as either could end the record for a
    // reader.
    static const QString special = QStringLiteral(",\"\r\n");
    // The empty check comes first because front() and back() need at least one character; an empty
    // value stays unquoted.
    bool quote = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    for (QChar c : value)
        quote = quote || special.contains(c);
    if (!quote)
        return value;
    QString doubled = value;
    // Doubling comes before the outer quotes are added, otherwise those would be doubled too: 5"
    // pipe becomes "5"" pipe".
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString CsvLine(const QStringList& values) {
    QStringList quoted;
    for (const QString& value : values)
        quoted << CsvValue(value);
    // The line end is part of the result, so the caller can simply append lines and the last one
    // is closed as well.
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QStringList CsvHeader() {
    QStringList captions;
    for (ExportField field : ExportFields)
        captions << FieldCaption(field);
    return captions;
}

// Numbers with a decimal point whatever the user's separator, so that other
// programs read them as numbers.
QString CsvFieldValue(const TTextureInfo& record, ExportField field) {
    if (!IsNumberField(field))
        return FieldText(record, field);
    // Three decimals are written even for round values, so 2 becomes 2.000 in a price or length
    // field and stays 2 in a count field.
    const int decimals = IsWholeNumberField(field) ? 0 : 3;
    return ToQString(FormatFixed(FieldNumber(record, field), decimals, '.'));
}

QStringList CsvRecord(const TTextureInfo& record) {
    QStringList values;
    for (ExportField field : ExportFields)
        values << CsvFieldValue(record, field);
    return values;
}

// ---- PDF -----------------------------------------------------------------------

constexpr int Dpi = 300;
// All lengths are in millimetres. The rows get what the margins, title, captions and footer leave
// of the page, so a change here also changes PriceListRowsPerPage().
constexpr double PageWidthMm = 210, PageHeightMm = 297, MarginMm = 12;
constexpr double TitleHeightMm = 12, CaptionHeightMm = 7, FooterHeightMm = 8, RowHeightMm = 14;
constexpr double CellPaddingMm = 1.2;
constexpr double BodyPoints = 7.5, SmallestPoints = 4.5;

// Device dots for a length: 25.4 mm are 300 dots, 1 mm is about 11.8.
double Mm(double mm) {
    return mm * Dpi / 25.4;
}

// Columns from left to right. The values index both the table in Column() and the texts in
// DrawEntry, so a new column needs an entry at the same place in each; PcCount stays last because
// it sizes both arrays.
enum PriceColumn {
    PcTexture,
    PcMethod,
    PcMapping,
    PcSize,
    PcMaker,
    PcTelephone,
    PcPrice,
    PcNotice,
    PcCount
};

struct ColumnSpec {
    int listColumn; // the list's column whose caption it has; -1 for the remark
    double widthMm;
    Qt::Alignment align;
};

const ColumnSpec& Column(int column) {
    // The widths add up to 186 mm, exactly the 210 mm page less two margins of 12 mm. Widening one
    // column means narrowing another, or the table runs into the right margin.
    static const ColumnSpec columns[PcCount] = {
        {TMaterialListModel::ColumnTexture, 24, Qt::AlignLeft},
        {TMaterialListModel::ColumnMethodName, 31, Qt::AlignLeft},
        {TMaterialListModel::ColumnMappingStyle, 19, Qt::AlignLeft},
        {TMaterialListModel::ColumnSize, 14, Qt::AlignRight},
        {TMaterialListModel::ColumnMaker, 26, Qt::AlignLeft},
        {TMaterialListModel::ColumnTelephone, 24, Qt::AlignLeft},
        {TMaterialListModel::ColumnUnitPrice, 22, Qt::AlignRight},
        {-1, 26, Qt::AlignLeft},
    };
    return columns[column];
}

QString ColumnCaption(int column) {
    const int listColumn = Column(column).listColumn;
    return listColumn < 0 ? FieldCaption(ExportField::Notice)
                          : TMaterialListModel::ColumnCaption(listColumn);
}

// Adds up the widths before the column: PcMapping starts at 12 + 24 + 31 = 67 mm. PcCount is a
// valid argument and gives the right edge of the table.
double ColumnLeftMm(int column) {
    double left = MarginMm;
    for (int c = 0; c < column; ++c)
        left += Column(c).widthMm;
    return left;
}

double TableRightMm() {
    return ColumnLeftMm(PcCount);
}

// 12 + 12 + 7 = 31 mm, the lower edge of the caption band that DrawPageHeader paints.
double RowsTopMm() {
    return MarginMm + TitleHeightMm + CaptionHeightMm;
}

// Text in the fonts whose glyphs the PDF's text layer names correctly.
class PdfText {
public:
    // Keeps a reference to the painter, which must be active already, since measuring asks it for
    // its device.
    PdfText(QPainter& painter, double points, bool bold)
        : painter(painter), points(points), bold(bold) {}

    // Adds the advances run by run, just as Draw moves along, so a line that was measured to fit
    // also fits when drawn in several fonts.
    double Width(QStringView text) const {
        double width = 0;
        for (const TextLayerFonts::Run& run : Fonts().Runs(text))
            width +=
                Metrics(run.font).horizontalAdvance(text.sliced(run.start, run.length).toString());
        return width;
    }
    // Taken from the first font for every run, so that pieces in different fonts stand on one
    // baseline.
    double Ascent() const { return Metrics(0).ascent(); }
    // A little air between lines, so that no two lines' boxes touch.
    double LineHeight() const { return Metrics(0).lineSpacing() * 1.15; }

    // `text` on the line whose top is `top`, from `left` or ending at `right`.
    void Draw(const QString& text, double left, double right, double top, Qt::Alignment align) {
        // Right-aligned and centred text needs its full width before the first run is drawn; the
        // runs themselves always go from left to right.
        double x = align.testFlag(Qt::AlignRight)     ? right - Width(text)
                   : align.testFlag(Qt::AlignHCenter) ? (left + right - Width(text)) / 2
                                                      : left;
        for (const TextLayerFonts::Run& run : Fonts().Runs(text)) {
            const QString piece = text.mid(run.start, run.length);
            painter.setFont(Fonts().Font(run.font, points, bold));
            painter.drawText(QPointF(x, top + Ascent()), piece);
            x += Metrics(run.font).horizontalAdvance(piece);
        }
    }

private:
    static const TextLayerFonts& Fonts() { return TextLayerFonts::PriceList(); }
    // Measured for the painter's device, so widths come out in the PDF's 300 dpi dots, the unit of
    // the boxes, and not in screen pixels.
    QFontMetricsF Metrics(int font) const {
        return QFontMetricsF(Fonts().Font(font, points, bold), painter.device());
    }
    QPainter& painter;
    double points;
    bool bold;
};

// BreakLines cuts a piece that is too wide at the edge, so its lines alone would not reveal a
// split word. Checking the pieces themselves lets DrawWrapped try a smaller size first.
bool WordsFit(const QString& text, double width, const PdfText& pdfText) {
    for (const QString& word : UnbreakablePieces(text))
        if (pdfText.Width(word) > width)
            return false;
    return true;
}

// Draws `text` broken into lines as Japanese is (explicit line feeds kept),
// centred in `box` vertically. A text with more lines than fit, or with a
// word (a telephone number, a URL) wider than the box, is drawn smaller, so
// that nothing of it is ever cut off or split.
void DrawWrapped(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment align,
                 double points, bool bold = false) {
    // Tries sizes in steps of half a point: body text goes 7.5, 7.0 and so on down to 4.5. A
    // smaller size changes the widths, so the lines are broken afresh in every pass.
    for (;; points -= 0.5) {
        PdfText pdfText(painter, points, bold);
        const QStringList lines =
            BreakLines(text, box.width(), [&](QStringView piece) { return pdfText.Width(piece); });
        const double height = static_cast<double>(lines.size()) * pdfText.LineHeight();
        const bool fits = height <= box.height() && WordsFit(text, box.width(), pdfText);
        // At SmallestPoints the text is drawn with the lines it has, whether they fit or not,
        // which is what ends the loop. The continue runs the half-point step of the for statement.
        if (!fits && points > SmallestPoints)
            continue;
        double top = box.top() + (box.height() - height) / 2;
        for (const QString& line : lines) {
            pdfText.Draw(line, box.left(), box.right(), top, align);
            top += pdfText.LineHeight();
        }
        return;
    }
}

// The padding applies to the left and right only; text may use the full height of the row.
QRectF CellBox(int column, double topMm, double heightMm) {
    return QRectF(Mm(ColumnLeftMm(column) + CellPaddingMm), Mm(topMm),
                  Mm(Column(column).widthMm - 2 * CellPaddingMm), Mm(heightMm));
}

void DrawPageHeader(QPainter& painter, const PriceListTitle& title, int materials) {
    const QRectF titleBox(Mm(MarginMm), Mm(MarginMm), Mm(TableRightMm() - MarginMm),
                          Mm(TitleHeightMm - 3));
    // The table name and the date with the count share one box, one from the left and one from the
    // right, each shrinking on its own. The box ends 3 mm above the caption band.
    DrawWrapped(painter, titleBox, QStringLiteral("価格表　") + title.tableName, Qt::AlignLeft, 13,
                true);
    DrawWrapped(painter, titleBox,
                QStringLiteral("%1　全%2件")
                    .arg(title.date.toString(QStringLiteral("yyyy年M月d日")))
                    .arg(materials),
                Qt::AlignRight, 8.5);

    const double top = MarginMm + TitleHeightMm;
    const QRectF band(Mm(MarginMm), Mm(top), Mm(TableRightMm() - MarginMm), Mm(CaptionHeightMm));
    painter.fillRect(band, QColor(225, 225, 225));
    for (int column = 0; column < PcCount; ++column)
        DrawWrapped(painter, CellBox(column, top, CaptionHeightMm), ColumnCaption(column),
                    Column(column).align, 6.5, true);
}

// The box runs from 277 to 285 mm. A full page of 17 rows ends at 31 + 17 * 14 = 269 mm, so rows
// and footer stay apart.
void DrawPageFooter(QPainter& painter, int page, int pages) {
    const QRectF box(Mm(MarginMm), Mm(PageHeightMm - MarginMm - FooterHeightMm),
                     Mm(TableRightMm() - MarginMm), Mm(FooterHeightMm));
    DrawWrapped(painter, box, QStringLiteral("%1 / %2").arg(page).arg(pages), Qt::AlignHCenter, 8);
}

// The size as the list shows it, in metres ("16 枚" for a material mapped by count).
QString SizeText(const TTextureInfo& record) {
    const QString size = ToQString(RowTexts(record)[2]).trimmed();
    return record.ByCount ? size : size + QStringLiteral(" m");
}

void DrawEntry(QPainter& painter, const PriceListEntry& entry, double topMm) {
    const TTextureInfo& record = *entry.record;
    // 14 - 2.4 - 1 = 10.6 mm high and twice as wide, 21.2 mm, which just fits the 21.6 mm inside
    // the padding of the texture column.
    const double pictureHeightMm = RowHeightMm - 2 * CellPaddingMm - 1;
    const QRectF picture(Mm(ColumnLeftMm(PcTexture) + CellPaddingMm),
                         Mm(topMm + (RowHeightMm - pictureHeightMm) / 2), Mm(pictureHeightMm * 2),
                         Mm(pictureHeightMm));
    // Without a thumbnail only the frame is drawn, so the row keeps its look.
    if (!entry.thumbnail.isNull())
        painter.drawImage(picture, entry.thumbnail);
    painter.setPen(QPen(Qt::black, Mm(0.1)));
    painter.drawRect(picture);

    // In the order of PriceColumn. The empty first text holds the place of the picture, and the
    // price uses the user's decimal separator, unlike the CSV.
    const QString texts[PcCount] = {
        QString(),
        FieldText(record, ExportField::MethodName),
        FieldText(record, ExportField::MappingStyle),
        SizeText(record),
        FieldText(record, ExportField::Maker),
        FieldText(record, ExportField::Telephone),
        ToQString(FormatFixed(record.UnitPrice, 3, DecimalSeparator())),
        FieldText(record, ExportField::Notice),
    };
    for (int column = PcMethod; column < PcCount; ++column)
        DrawWrapped(painter, CellBox(column, topMm, RowHeightMm), texts[column],
                    Column(column).align, BodyPoints);
    painter.setPen(QPen(QColor(160, 160, 160), Mm(0.1)));
    painter.drawLine(QPointF(Mm(MarginMm), Mm(topMm + RowHeightMm)),
                     QPointF(Mm(TableRightMm()), Mm(topMm + RowHeightMm)));
    // Text is drawn with the current pen, so the grey of the row line must not carry over to the
    // next row or the footer.
    painter.setPen(Qt::black);
}

} // namespace

// The pointers are dereferenced unchecked, so none may be null. An empty list still gives the
// header line.
std::string MaterialsCsv(const std::vector<const TTextureInfo*>& records) {
    QString text = CsvLine(CsvHeader());
    for (const TTextureInfo* record : records)
        text += CsvLine(CsvRecord(*record));
    return "\xEF\xBB\xBF" + text.toStdString();
}

WriteError WriteMaterialsCsv(const AnsiString& path,
                             const std::vector<const TTextureInfo*>& records) {
    return WriteWholeFile(path, MaterialsCsv(records));
}

int PriceListRowsPerPage() {
    // 297 - 12 - 8 - 31 leaves 246 mm, and 246 / 14 = 17.57 is cut to 17 whole rows.
    const double rowsHeight = PageHeightMm - MarginMm - FooterHeightMm - RowsTopMm();
    return static_cast<int>(rowsHeight / RowHeightMm);
}

int PriceListPageCount(int materials) {
    const int perPage = PriceListRowsPerPage();
    // Rounds up: 17 materials take (17 + 16) / 17 = 1 page and 18 take 2. No materials would give
    // 0, which max raises to 1 so that the header is still printed.
    return std::max(1, (materials + perPage - 1) / perPage);
}

std::string PriceListPdf(const std::vector<PriceListEntry>& entries, const PriceListTitle& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Writer and painter live in an inner block, so the document is finished and both are gone
        // before the bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(Dpi);
        // With zero page margins the painter's origin is the corner of the paper; the visible
        // margin comes from MarginMm alone.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("価格表　") + title.tableName);
        writer.setCreator(QStringLiteral("Sorvane"));
        QPainter painter;
        // An empty string tells WritePriceListPdf that nothing could be drawn.
        if (!painter.begin(&writer))
            return std::string();
        const int count = static_cast<int>(entries.size());
        const int perPage = PriceListRowsPerPage();
        const int pages = PriceListPageCount(count);
        for (int page = 0; page < pages; ++page) {
            // The writer begins with a page of its own, so a new one is needed only between pages.
            if (page > 0)
                writer.newPage();
            DrawPageHeader(painter, title, count);
            const int first = page * perPage;
            // With 20 materials the second page starts at index 17 and draws 17 to 19, with tops
            // at 31, 45 and 59 mm.
            for (int i = first; i < std::min(count, first + perPage); ++i)
                DrawEntry(painter, entries[static_cast<std::size_t>(i)],
                          RowsTopMm() + (i - first) * RowHeightMm);
            DrawPageFooter(painter, page + 1, pages);
        }
        painter.end();
    }
    return bytes.toStdString();
}

WriteError WritePriceListPdf(const AnsiString& path, const std::vector<PriceListEntry>& entries,
                             const PriceListTitle& title) {
    const std::string bytes = PriceListPdf(entries, title);
    // Even an empty price list has one page, so empty bytes can only mean failure, and then the
    // file at the path is not touched.
    return bytes.empty() ? WriteError::WriteFailed : WriteWholeFile(path, bytes);
}
