/*
 * Builds the list row's texts from a record, with separate texts for materials mapped by count and
 * by size.
 */
#include "RowTexts.h"

#include "platform/text/NumberText.h"
#include "platform/ui/QtText.h"

#include <string>

// "16 枚": the count of a material mapped by count.
AnsiString SheetCountText(int32_t count) {
    // Static, so the literal is converted at the first call only.
    static const AnsiString Sheets = AnsiText(" 枚");
    return std::to_string(count) + Sheets;
}

TRowTexts RowTexts(const TTextureInfo& Record) {
    static const AnsiString ByCountText = AnsiText("枚数で指定");
    static const AnsiString BySizeText = AnsiText("サイズで指定");
    const char separator = DecimalSeparator();
    // A text is known only by its position, so this order must stay the one RowTexts.h gives.
    return {
        Record.MethodName,
        Record.ByCount ? ByCountText : BySizeText,
        Record.ByCount ? SheetCountText(Record.SheetCount)
                       : FormatFixedWidth(Record.RealSize, 7, 3, separator),
        Record.MakerName,
        Record.TelephoneNo,
        Record.URL,
        FormatFixedWidth(Record.UnitPrice, 8, 3, separator),
        Record.Notice,
    };
}
