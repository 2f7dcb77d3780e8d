#include "PriceChange.h"

#include "platform/text/NumberText.h"

double ChangedPrice(double price, const TPriceChange& change) {
    const double exact = change.kind == TPriceChange::Kind::Percent ? price * change.value / 100.0
                                                                    : price + change.value;
    // The one rounding rule of the program: the text the file would hold, read back.
    double rounded = 0;
    if (!TryReadFieldReal(FormatFixed(exact, 3, '.'), rounded))
        return exact;                    // infinite or not a number: left for the bounds to refuse
    return rounded == 0 ? 0.0 : rounded; // never a negative zero
}

bool PriceInBounds(double price) {
    return price >= MinUnitPrice && price <= MaxUnitPrice;
}

std::vector<std::size_t> PricesOutOfBounds(const std::vector<const TTextureInfo*>& records,
                                           const TPriceChange& change) {
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!PriceInBounds(ChangedPrice(records[i]->UnitPrice, change)))
            outside.push_back(i);
    return outside;
}
