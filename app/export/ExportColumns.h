#pragma once
// The fields every export writes, with the names the user knows them by: the
// list's column captions, and for the fields the list does not show the names
// of the table file's header and the edit dialog.
#include "data/TextureDataTable.h"

#include <QImage>
#include <QString>

#include <array>

enum class ExportField {
    MethodName,
    MappingStyle,
    Size,
    Count,
    Maker,
    Telephone,
    HomePage,
    UnitPrice,
    Notice,
    TextureFile,
};
inline constexpr std::array<ExportField, 10> ExportFields{
    ExportField::MethodName, ExportField::MappingStyle, ExportField::Size,
    ExportField::Count,      ExportField::Maker,        ExportField::Telephone,
    ExportField::HomePage,   ExportField::UnitPrice,    ExportField::Notice,
    ExportField::TextureFile};

// One material of an export with the thumbnail the list shows for it.
struct ExportEntry {
    const TTextureInfo* record = nullptr;
    QImage thumbnail;
};

// Caption of a field: the list's caption of its column, where the list has one.
QString FieldCaption(ExportField field);

bool IsNumberField(ExportField field);
bool IsWholeNumberField(ExportField field);
// The number of a number field, as stored.
double FieldNumber(const TTextureInfo& record, ExportField field);
// The text of a text field, as stored; the mapping style as the list words it.
QString FieldText(const TTextureInfo& record, ExportField field);

// The table's name for headings and sheet names: its file name without the
// extension, "新規" for a table not yet saved.
QString TableTitle(const AnsiString& tableFile);
