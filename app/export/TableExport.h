#pragma once
// The material list written out for estimates: a CSV file for spreadsheets and
// an A4 price list as PDF. Both are made without a window and written so that a
// failed write leaves an existing file as it was.
#include "app/export/ExportColumns.h"
#include "data/TextureDataTable.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

// The CSV text: UTF-8 with a byte order mark, lines ending in CR LF, values
// quoted as RFC 4180 asks. A header line with the captions of the ten fields,
// then one line per record with every value as it is stored: texts with their
// blanks, sizes and prices with three decimals and counts as whole numbers
// (decimal point "."), the mapping style as the list words it.
std::string MaterialsCsv(const std::vector<const TTextureInfo*>& records);
// Written through the one writer; WriteError::None when written.
WriteError WriteMaterialsCsv(const AnsiString& path,
                             const std::vector<const TTextureInfo*>& records);

// One material of the price list with the thumbnail the list shows for it.
using PriceListEntry = ExportEntry;

// What the header of every page names.
struct PriceListTitle {
    QString tableName;
    QDate date;
};

// Materials on one page of the price list (rows are never split across pages).
int PriceListRowsPerPage();
// Pages the price list of `materials` materials takes (one for an empty list).
int PriceListPageCount(int materials);

// The A4 price list as PDF bytes: per material its thumbnail, method name,
// mapping style, size, maker, telephone, unit price in 万円 and remark, broken
// into lines by Japanese rules and never cut off; every page with the table's
// name, the date, the list's column captions and "n / N". Every character of
// the text layer is the character of the table.
std::string PriceListPdf(const std::vector<PriceListEntry>& entries, const PriceListTitle& title);
WriteError WritePriceListPdf(const AnsiString& path, const std::vector<PriceListEntry>& entries,
                             const PriceListTitle& title);
