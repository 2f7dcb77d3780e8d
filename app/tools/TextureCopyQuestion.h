#pragma once
// Before a table is saved: its textures that lie outside the folder saved into
// would not be found again beside the table, so the user is asked once whether
// to copy them there.
#include "data/TextureDataTable.h"

#include <vector>

// Asks about the textures of `records` outside the folder of `tableFile`, if
// any; on Yes copies them beside the table and points the records at the
// copies, and reports the textures that could not be copied. No leaves all as
// it was. Returns the indices of the records pointed at copies.
std::vector<std::size_t> OfferToCopyTexturesBesideTable(const std::vector<TTextureInfo*>& records,
                                                        const AnsiString& tableFile);
