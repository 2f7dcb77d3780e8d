#pragma once
// The eight texts of a list row for one material.
#include "data/TextureDataTable.h"

#include <array>

using TRowTexts = std::array<AnsiString, 8>;

// Method name, mapping style, size, maker, telephone, home page, unit price and
// remark, with the user's decimal separator.
TRowTexts RowTexts(const TTextureInfo& Record);
