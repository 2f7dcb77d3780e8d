/*
 * Builds an Excel workbook with libxlsxwriter, one row per material with its thumbnail in the
 * first column and the export fields after it. MaterialsXlsx lets WriteWorkbook create the file in
 * a temporary folder and reads it back as bytes, which WriteMaterialsXlsx passes to
 * WriteWholeFile. WriteWorkbook creates the formats first, then the header, the records and last
 * the print settings, which need the number of the last row. A failure anywhere gives no bytes,
 * and the target path is then left alone.
 */
#include "XlsxExport.h"

#include "ExportColumns.h"
#include "app/list/MaterialList.h"
#include "platform/files/SafeWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

constexpr int PictureWidth = 60, PictureHeight = 30;
constexpr double RowHeightPoints = 26;     // the thumbnail with a little air (35 px)
constexpr double PictureColumnWidth = 9.5; // characters of the default font (71 px)
constexpr uint8_t PaperA4 = 9;

// The workbook owns the formats and frees them when it is closed, so they are never deleted here
// and must not be used afterwards.
struct Formats {
    lxw_format* header = nullptr;
    lxw_format* text = nullptr;
    lxw_format* decimals = nullptr;
    lxw_format* whole = nullptr;
};

Formats MakeFormats(lxw_workbook* workbook) {
    // The four formats follow the order of the struct's fields.
    Formats formats{workbook_add_format(workbook), workbook_add_format(workbook),
                    workbook_add_format(workbook), workbook_add_format(workbook)};
    format_set_bold(formats.header);
    format_set_bg_color(formats.header, 0xE1E1E1);
    format_set_border(formats.header, LXW_BORDER_THIN);
    for (lxw_format* format : {formats.header, formats.text, formats.decimals, formats.whole})
        format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    // "@": what is typed into the cell later stays text as well.
    format_set_num_format(formats.text, "@");
    format_set_num_format(formats.decimals, "0.000");
    format_set_num_format(formats.whole, "0");
    return formats;
}

// Widths are in characters of the default font, the unit of worksheet_set_column.
double FieldColumnWidth(ExportField field) {
    switch (field) {
    case ExportField::MethodName:
    case ExportField::Maker:
    case ExportField::Notice:
        return 30;
    case ExportField::HomePage:
    case ExportField::TextureFile:
        return 28;
    case ExportField::Telephone:
        return 16;
    case ExportField::UnitPrice:
        return 17;
    default:
        return 11;
    }
}

// Column 0 holds the picture, so field 0 goes to column 1. Header, records and filter all use this
// mapping and so stay aligned.
lxw_col_t FieldColumn(std::size_t index) {
    return static_cast<lxw_col_t>(index + 1);
}

void WriteHeader(lxw_worksheet* sheet, const Formats& formats) {
    worksheet_set_column(sheet, 0, 0, PictureColumnWidth, nullptr);
    worksheet_write_string(
        sheet, 0, 0,
        TMaterialListModel::ColumnCaption(TMaterialListModel::ColumnTexture).toUtf8().constData(),
        formats.header);
    for (std::size_t i = 0; i < ExportFields.size(); ++i) {
        const ExportField field = ExportFields[i];
        lxw_format* format = !IsNumberField(field)       ? formats.text
                             : IsWholeNumberField(field) ? formats.whole
                                                         : formats.decimals;
        // The column format covers cells that are not written here, such as rows added below the
        // list; the header cell overrides it with its own format.
        worksheet_set_column(sheet, FieldColumn(i), FieldColumn(i), FieldColumnWidth(field),
                             format);
        worksheet_write_string(sheet, 0, FieldColumn(i), FieldCaption(field).toUtf8().constData(),
                               formats.header);
    }
}

QByteArray PictureBytes(const QImage& thumbnail) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Scaling ignores the proportions, so the result is 60 x 30 whatever the thumbnail's shape.
    // The resolution below is set on a copy and the caller's image stays as it was.
    QImage picture = thumbnail.size() == QSize(PictureWidth, PictureHeight)
                         ? thumbnail
                         : thumbnail.scaled(PictureWidth, PictureHeight);
    // 96 dpi, so that the picture takes exactly 60 x 30 pixels of the sheet.
    picture.setDotsPerMeterX(3780);
    // 96 dots per inch are 96 / 0.0254 = 3779.5 dots per metre, rounded up.
    picture.setDotsPerMeterY(3780);
    picture.save(&buffer, "PNG");
    return bytes;
}

bool InsertPicture(lxw_worksheet* sheet, lxw_row_t row, const QImage& thumbnail) {
    // A material without a thumbnail is no error; its cell just stays empty.
    if (thumbnail.isNull())
        return true;
    const QByteArray png = PictureBytes(thumbnail);
    lxw_image_options options{};
    // The picture ends at 4 + 60 = 64 of 71 pixels across and 2 + 30 = 32 of 35 down, so it lies
    // wholly within its own cell.
    options.x_offset = 4;
    options.y_offset = 2;
    options.x_scale = 1;
    options.y_scale = 1;
    // Hidden with its row when a filter hides the row.
    options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
    return worksheet_insert_image_buffer_opt(
               sheet, row, 0, reinterpret_cast<const unsigned char*>(png.data()),
               static_cast<size_t>(png.size()), &options) == LXW_NO_ERROR;
}

// Stops at the first cell that cannot be written and leaves out the rest of the row with its
// picture. The record pointer must not be null.
bool WriteRecord(lxw_worksheet* sheet, lxw_row_t row, const ExportEntry& entry,
                 const Formats& formats) {
    worksheet_set_row(sheet, row, RowHeightPoints, nullptr);
    for (std::size_t i = 0; i < ExportFields.size(); ++i) {
        const ExportField field = ExportFields[i];
        lxw_error error = LXW_NO_ERROR;
        if (IsNumberField(field))
            error = worksheet_write_number(
                sheet, row, FieldColumn(i), FieldNumber(*entry.record, field),
                IsWholeNumberField(field) ? formats.whole : formats.decimals);
        else
            // Written as a string cell whatever it looks like: 0312345678, +81-3-…, =1+1.
            error = worksheet_write_string(sheet, row, FieldColumn(i),
                                           FieldText(*entry.record, field).toUtf8().constData(),
                                           formats.text);
        if (error != LXW_NO_ERROR)
            return false;
    }
    return InsertPicture(sheet, row, entry.thumbnail);
}

void SetUpPrinting(lxw_worksheet* sheet, lxw_row_t lastRow) {
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, PaperA4);
    worksheet_repeat_rows(sheet, 0, 0);
    // One page wide and as many pages high as needed; 0 means no limit.
    worksheet_fit_to_pages(sheet, 1, 0);
    worksheet_freeze_panes(sheet, 1, 0);
    // The filter spans the header and all records, from the picture column to the last field. With
    // no records lastRow is 0 and only the header is covered.
    worksheet_autofilter(sheet, 0, 0, lastRow, FieldColumn(ExportFields.size() - 1));
}

bool WriteWorkbook(const QString& path, const QString& tempDir,
                   const std::vector<ExportEntry>& entries, const QString& tableName) {
    // Kept in a variable because the options hold only a pointer to these bytes; a temporary would
    // be gone before the workbook is created.
    const QByteArray tmp = QFile::encodeName(tempDir);
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(tmp.constData());
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return false;
    bool written = true;
    lxw_worksheet* sheet =
        workbook_add_worksheet(workbook, XlsxSheetName(tableName).toUtf8().constData());
    if (sheet) {
        const Formats formats = MakeFormats(workbook);
        WriteHeader(sheet, formats);
        lxw_row_t row = 1;
        // WriteRecord stands before the && so that it runs for every entry even after a failure;
        // one failed row still makes the whole result false.
        for (const ExportEntry& entry : entries)
            written = WriteRecord(sheet, row++, entry, formats) && written;
        // The row counter is one past the last record here, hence the - 1.
        SetUpPrinting(sheet, row - 1);
    }
    // Closing writes the file; it also frees the workbook when the sheet failed.
    return workbook_close(workbook) == LXW_NO_ERROR && sheet && written;
}

} // namespace

// Makes a name that Excel accepts for a sheet: none of the forbidden characters, at most 31 long,
// no apostrophe at either end and not empty. For example, A/B' becomes A_B.
QString XlsxSheetName(const QString& tableName) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString name = tableName;
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    name.truncate(31);
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    // Trimmed only after the cut to 31, since the cut itself can leave an apostrophe at the end.
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("材料") : name;
}

std::optional<std::string> MaterialsXlsx(const std::vector<ExportEntry>& entries,
                                         const QString& tableName) {
    // The library writes only to a file of its own: it writes one in a private
    // temporary folder, and the bytes go to the one safe writer from there.
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString path = dir.filePath(QStringLiteral("materials.xlsx"));
    if (!WriteWorkbook(path, dir.path(), entries, tableName))
        return std::nullopt;
    // Declared after the folder, so the file is closed before the folder is removed at the end of
    // the function. The bytes are read in full before that.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

WriteError WriteMaterialsXlsx(const AnsiString& path, const std::vector<ExportEntry>& entries,
                              const QString& tableName) {
    const std::optional<std::string> bytes = MaterialsXlsx(entries, tableName);
    return bytes ? WriteWholeFile(path, *bytes) : WriteError::WriteFailed;
}
