#include "RowTexts.h"

#include "platform/text/NumberText.h"
#include "platform/ui/QtText.h"

TRowTexts RowTexts(const TTextureInfo& Record) {
    // "サイスで指定" is the list's own wording, kept as users know it.
    static const AnsiString ByCountText = AnsiText("枚数で指定");
    static const AnsiString BySizeText = AnsiText("サイスで指定");
    const char separator = DecimalSeparator();
    return {
        Record.MethodName,
        Record.ByCount ? ByCountText : BySizeText,
        Record.ByCount ? AnsiString("---") : FormatFixedWidth(Record.RealSize, 7, 3, separator),
        Record.MakerName,
        Record.TelephoneNo,
        Record.URL,
        FormatFixedWidth(Record.UnitPrice, 8, 3, separator),
        Record.Notice,
    };
}
