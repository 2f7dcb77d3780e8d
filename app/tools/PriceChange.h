#pragma once
// A change of the unit prices of several materials at once, as each year's price list brings
// it: every price multiplied by a percentage, or an amount in 万円 added to each.
#include "data/TextureInfo.h"

#include <vector>

// The bounds of a unit price, those of the edit dialog's price field.
inline constexpr double MinUnitPrice = 0.0;
inline constexpr double MaxUnitPrice = 9999.999;

struct TPriceChange {
    enum class Kind { Percent, Add };
    Kind kind = Kind::Percent;
    // Percent: the new price is this many percent of the old one (105: five percent more).
    // Add: 万円 added to every price (negative: taken off).
    double value = 100.0;
};

// `price` after `change`, rounded to 0.001 万円 as the table file keeps it (half away from zero).
double ChangedPrice(double price, const TPriceChange& change);
// True when `price` lies within the bounds of the price field.
bool PriceInBounds(double price);
// The indices of `records` whose changed price would leave those bounds.
std::vector<std::size_t> PricesOutOfBounds(const std::vector<const TTextureInfo*>& records,
                                           const TPriceChange& change);
