#pragma once
// One material record of a landscape table.
#include "RecordText.h"

#include <cstdint>

// One material; the fields are in the order of the file's columns.
struct TTextureInfo {
    RecordText MethodName, TextureFile;
    bool ByCount = false;
    double RealSize = 0;
    int32_t SheetCount = 0;
    RecordText MakerName, TelephoneNo, URL;
    double UnitPrice = 0;
    RecordText Notice;
};

// The first line of every table file, compared ignoring ASCII case.
inline constexpr const char* TextureTableIdentification = "ZqLandscapeTextureTable.LTD";
