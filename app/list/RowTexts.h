#pragma once
// The eight texts of a list row for one material.
#include "data/TextureDataTable.h"

#include <array>

using TRowTexts = std::array<AnsiString, 8>;

// "16 枚": the size column of a material mapped by count.
AnsiString SheetCountText(int32_t count);

// Method name, mapping style, size (the count of a material mapped by count), maker, telephone,
// home page, unit price and remark, with the user's decimal separator.
TRowTexts RowTexts(const TTextureInfo& Record);
