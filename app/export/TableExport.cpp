#include "TableExport.h"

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
#include <QTextLayout>

#include <algorithm>

namespace {

// ---- CSV -----------------------------------------------------------------------

QString Trimmed(const AnsiString& text) {
    return ToQString(text).trimmed();
}

// A value as RFC 4180 writes it: quoted when it holds a comma, a quote, a line
// break or blanks at its ends, with its quotes doubled.
QString CsvValue(const QString& value) {
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    for (QChar c : value)
        quote = quote || special.contains(c);
    if (!quote)
        return value;
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString CsvLine(const QStringList& values) {
    QStringList quoted;
    for (const QString& value : values)
        quoted << CsvValue(value);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QStringList CsvHeader() {
    const TImageList noImages;
    const TMaterialListModel list(noImages);
    QStringList captions;
    for (int column = TMaterialListModel::ColumnMethodName;
         column < TMaterialListModel::ColumnCount; ++column)
        captions << list.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return captions << QStringLiteral("テクスチャファイル");
}

// The list's seven texts (without the remark, which the list does not show) and the file name.
QStringList CsvRecord(const TTextureInfo& record) {
    const TRowTexts texts = RowTexts(record);
    QStringList values;
    for (std::size_t i = 0; i < 7; ++i)
        values << Trimmed(texts[i]);
    return values << ToQString(ExtractForeignFileName(record.TextureFile));
}

// ---- PDF -----------------------------------------------------------------------

constexpr int Dpi = 300;
constexpr double PageWidthMm = 210, PageHeightMm = 297, MarginMm = 12;
constexpr double TitleHeightMm = 12, CaptionHeightMm = 7, FooterHeightMm = 8, RowHeightMm = 14;
constexpr double CellPaddingMm = 1.2;

double Mm(double mm) {
    return mm * Dpi / 25.4;
}

enum PriceColumn {
    PcTexture,
    PcMethod,
    PcMapping,
    PcMaker,
    PcTelephone,
    PcPrice,
    PcNotice,
    PcCount
};

struct ColumnSpec {
    const char* caption;
    double widthMm;
    Qt::Alignment align;
};

const ColumnSpec& Column(int column) {
    static const ColumnSpec columns[PcCount] = {
        {"テクスチャ", 26, Qt::AlignLeft},
        {"工法名", 38, Qt::AlignLeft},
        {"貼付形式・サイズ", 24, Qt::AlignLeft},
        {"メーカー名", 30, Qt::AlignLeft},
        {"問合せ先電話", 22, Qt::AlignLeft},
        {"単価（万円）", 19, Qt::AlignRight},
        {"備考", 27, Qt::AlignLeft},
    };
    return columns[column];
}

double ColumnLeftMm(int column) {
    double left = MarginMm;
    for (int c = 0; c < column; ++c)
        left += Column(c).widthMm;
    return left;
}

double TableRightMm() {
    return ColumnLeftMm(PcCount);
}

double RowsTopMm() {
    return MarginMm + TitleHeightMm + CaptionHeightMm;
}

QFont PriceListFont(double points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(points);
    font.setBold(bold);
    // Glyphs straight from the font's character map: shaped Latin runs may take
    // glyphs (digits) that the PDF's text layer cannot name, so copying or
    // searching the price list would lose them.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Draws `text` wrapped into `box` (anywhere, as Japanese text wraps), with as
// many lines as fit; a text longer than that ends in "…".
void DrawWrapped(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment align) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    // A little air between lines, so that no two lines' boxes touch.
    const double lineHeight = metrics.lineSpacing() * 1.15;
    const int maxLines = std::max(1, static_cast<int>(box.height() / lineHeight));
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    if (text.contains(QLatin1Char('\n'))) // lines set by the caller
        lines = text.split(QLatin1Char('\n'));
    layout.beginLayout();
    for (QTextLine line = lines.isEmpty() ? layout.createLine() : QTextLine(); line.isValid();
         line = layout.createLine()) {
        line.setLineWidth(box.width());
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    const double height = static_cast<double>(lines.size()) * lineHeight;
    double top = box.top() + (box.height() - height) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRectF(box.left(), top, box.width(), lineHeight),
                         static_cast<int>(align | Qt::AlignVCenter), line);
        top += lineHeight;
    }
}

QRectF CellBox(int column, double topMm, double heightMm) {
    return QRectF(Mm(ColumnLeftMm(column) + CellPaddingMm), Mm(topMm),
                  Mm(Column(column).widthMm - 2 * CellPaddingMm), Mm(heightMm));
}

void DrawPageHeader(QPainter& painter, const PriceListTitle& title, int materials) {
    painter.setFont(PriceListFont(13, true));
    const QRectF titleBox(Mm(MarginMm), Mm(MarginMm), Mm(TableRightMm() - MarginMm),
                          Mm(TitleHeightMm - 3));
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("価格表　") + title.tableName);
    painter.setFont(PriceListFont(8.5));
    painter.drawText(titleBox, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1　全%2件")
                         .arg(title.date.toString(QStringLiteral("yyyy年M月d日")))
                         .arg(materials));

    const double top = MarginMm + TitleHeightMm;
    const QRectF band(Mm(MarginMm), Mm(top), Mm(TableRightMm() - MarginMm), Mm(CaptionHeightMm));
    painter.fillRect(band, QColor(225, 225, 225));
    painter.setFont(PriceListFont(7, true));
    for (int column = 0; column < PcCount; ++column)
        painter.drawText(CellBox(column, top, CaptionHeightMm),
                         static_cast<int>(Column(column).align | Qt::AlignVCenter),
                         QString::fromUtf8(Column(column).caption));
}

void DrawPageFooter(QPainter& painter, int page, int pages) {
    painter.setFont(PriceListFont(8));
    const QRectF box(Mm(MarginMm), Mm(PageHeightMm - MarginMm - FooterHeightMm),
                     Mm(TableRightMm() - MarginMm), Mm(FooterHeightMm));
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("%1 / %2").arg(page).arg(pages));
}

QString MappingText(const TTextureInfo& record) {
    const TRowTexts texts = RowTexts(record);
    if (record.ByCount)
        return ToQString(texts[1]);
    return ToQString(texts[1]) + QLatin1Char('\n') + Trimmed(texts[2]) + QStringLiteral(" m");
}

void DrawEntry(QPainter& painter, const PriceListEntry& entry, double topMm) {
    const TTextureInfo& record = *entry.record;
    const double pictureHeightMm = RowHeightMm - 2 * CellPaddingMm - 1;
    const QRectF picture(Mm(ColumnLeftMm(PcTexture) + CellPaddingMm),
                         Mm(topMm + (RowHeightMm - pictureHeightMm) / 2), Mm(pictureHeightMm * 2),
                         Mm(pictureHeightMm));
    if (!entry.thumbnail.isNull())
        painter.drawImage(picture, entry.thumbnail);
    painter.setPen(QPen(Qt::black, Mm(0.1)));
    painter.drawRect(picture);

    const char separator = DecimalSeparator();
    const QString texts[PcCount] = {
        QString(),
        ToQString(record.MethodName),
        MappingText(record),
        ToQString(record.MakerName),
        ToQString(record.TelephoneNo),
        ToQString(FormatFixed(record.UnitPrice, 3, separator)),
        ToQString(record.Notice),
    };
    painter.setFont(PriceListFont(7.5));
    for (int column = PcMethod; column < PcCount; ++column)
        DrawWrapped(painter, CellBox(column, topMm, RowHeightMm), texts[column],
                    Column(column).align);
    painter.setPen(QPen(QColor(160, 160, 160), Mm(0.1)));
    painter.drawLine(QPointF(Mm(MarginMm), Mm(topMm + RowHeightMm)),
                     QPointF(Mm(TableRightMm()), Mm(topMm + RowHeightMm)));
    painter.setPen(Qt::black);
}

} // namespace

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
    const double rowsHeight = PageHeightMm - MarginMm - FooterHeightMm - RowsTopMm();
    return static_cast<int>(rowsHeight / RowHeightMm);
}

int PriceListPageCount(int materials) {
    const int perPage = PriceListRowsPerPage();
    return std::max(1, (materials + perPage - 1) / perPage);
}

std::string PriceListPdf(const std::vector<PriceListEntry>& entries, const PriceListTitle& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("価格表　") + title.tableName);
        writer.setCreator(QStringLiteral("Sorvane"));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::string();
        const int count = static_cast<int>(entries.size());
        const int perPage = PriceListRowsPerPage();
        const int pages = PriceListPageCount(count);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            DrawPageHeader(painter, title, count);
            const int first = page * perPage;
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
    return bytes.empty() ? WriteError::WriteFailed : WriteWholeFile(path, bytes);
}
