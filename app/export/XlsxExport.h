#pragma once
// The material list as an Excel workbook, for estimates made in Excel: one
// sheet named after the table, a header row that stays in view and filters,
// typed cells (texts stay texts, numbers are numbers with three decimals
// shown), each row's thumbnail in its own column, A4 landscape with the header
// row repeated on every printed page.
#include "ExportColumns.h"
#include "platform/files/SafeWriter.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// A sheet name Excel accepts made from `tableName`: at most 31 characters,
// none of []:*?/\ and no apostrophe at either end.
QString XlsxSheetName(const QString& tableName);

// The workbook's bytes, or nullopt when the library failed to write it.
std::optional<std::string> MaterialsXlsx(const std::vector<ExportEntry>& entries,
                                         const QString& tableName);
// Writes the workbook so that a failed write leaves an existing file as it was.
WriteError WriteMaterialsXlsx(const AnsiString& path, const std::vector<ExportEntry>& entries,
                              const QString& tableName);
