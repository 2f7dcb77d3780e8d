/*
 * Gives each export field its caption, its kind and its value from a record, so that exports can
 * go through the fields in one loop. IsNumberField tells which function has the value: FieldNumber
 * for number fields, FieldText for the others. Each of the two gives a neutral result, 0 or an
 * empty text, for a field that belongs to the other.
 */
#include "ExportColumns.h"

#include "app/list/MaterialList.h"
#include "app/list/RowTexts.h"
#include "platform/text/FileNames.h"
#include "platform/ui/QtText.h"

QString FieldCaption(ExportField field) {
    // The list's column of each field, in the order of ExportField; -1 where the list has none.
    static const int listColumns[] = {
        TMaterialListModel::ColumnMethodName,
        TMaterialListModel::ColumnMappingStyle,
        TMaterialListModel::ColumnSize,
        -1,
        TMaterialListModel::ColumnMaker,
        TMaterialListModel::ColumnTelephone,
        TMaterialListModel::ColumnHomePage,
        TMaterialListModel::ColumnUnitPrice,
        -1,
        -1,
    };
    // The three fields marked -1 are answered by their own cases, so -1 never reaches
    // ColumnCaption. A field added to ExportField needs an entry at the same position in the
    // table, and a case here if the list has no column for it.
    switch (field) {
    case ExportField::Count:
        return QStringLiteral("枚数");
    case ExportField::Notice:
        return QStringLiteral("備考");
    case ExportField::TextureFile:
        return QStringLiteral("テクスチャファイル");
    default:
        return TMaterialListModel::ColumnCaption(listColumns[static_cast<int>(field)]);
    }
}

bool IsNumberField(ExportField field) {
    return field == ExportField::Size || field == ExportField::Count ||
           field == ExportField::UnitPrice;
}

bool IsWholeNumberField(ExportField field) {
    return field == ExportField::Count;
}

double FieldNumber(const TTextureInfo& record, ExportField field) {
    switch (field) {
    case ExportField::Size:
        return record.RealSize;
    case ExportField::Count:
        return record.SheetCount;
    case ExportField::UnitPrice:
        return record.UnitPrice;
    default:
        return 0;
    }
}

QString FieldText(const TTextureInfo& record, ExportField field) {
    switch (field) {
    case ExportField::MethodName:
        return ToQString(record.MethodName);
    case ExportField::MappingStyle:
        // Relies on RowTexts placing the mapping style second; a change of its order must be
        // followed here.
        return ToQString(RowTexts(record)[1]);
    case ExportField::Maker:
        return ToQString(record.MakerName);
    case ExportField::Telephone:
        return ToQString(record.TelephoneNo);
    case ExportField::HomePage:
        return ToQString(record.URL);
    case ExportField::Notice:
        return ToQString(record.Notice);
    case ExportField::TextureFile:
        return ToQString(record.TextureFile);
    default:
        return QString();
    }
}

QString TableTitle(const AnsiString& tableFile) {
    if (tableFile.empty())
        return QStringLiteral("新規");
    // Replacing the extension with an empty one cuts it off: "tiles.dat" in any folder gives
    // "tiles".
    return ToQString(ChangeFileExt(ExtractFileName(tableFile), ""));
}
