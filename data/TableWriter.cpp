#include "TableWriter.h"

#include "platform/text/CommaText.h"
#include "platform/text/Encoding.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// A lead byte at the end of a text has no second byte: it is no character.
bool EndsInLoneLeadByte(std::string_view text) {
    if (text.empty())
        return false;
    const std::size_t last = text.size() - 1;
    return CharStart(text, last) == last && IsLeadByte(static_cast<unsigned char>(text[last]));
}

// Appends the value quoted; a lone lead byte at its end is left out, since it
// would take the closing quote as its second byte.
void AppendQuoted(AnsiString& line, std::string_view value) {
    if (!line.empty())
        line += ',';
    if (EndsInLoneLeadByte(value))
        line += QuoteValue(value.substr(0, value.size() - 1));
    else
        line += QuoteValue(value);
}

} // namespace

const AnsiString& TextureTableHeaderLine() {
    static const AnsiString header =
        Utf8ToCp932("左から、[工法名]、[テクスチャ]、[貼付形式]、[サイズ]、[枚数]、[メーカー名]、"
                    "[問合せ電話]、[ホームページ]、[標準単価]、[備考]")
            .value_or(AnsiString());
    return header;
}

AnsiString TextureRecordLine(const TTextureInfo& record) {
    const char separator = DecimalSeparator();
    AnsiString line;
    line.reserve(64 + record.MethodName.size() + record.TextureFile.size() +
                 record.MakerName.size() + record.TelephoneNo.size() + record.URL.size() +
                 record.Notice.size());
    AppendQuoted(line, record.MethodName);
    AppendQuoted(line, record.TextureFile);
    AppendQuoted(line, record.ByCount ? "2" : "1");
    AppendQuoted(line, FormatFixed(record.RealSize, 3, separator));
    AppendQuoted(line, FormatInt(record.SheetCount));
    AppendQuoted(line, record.MakerName);
    AppendQuoted(line, record.TelephoneNo);
    AppendQuoted(line, record.URL);
    AppendQuoted(line, FormatFixed(record.UnitPrice, 3, separator));
    AppendQuoted(line, record.Notice);
    return line;
}

namespace {

// A text that could not be read back as it was written: a line break would
// split its record line, a byte 0x1A would end the file there.
bool IsWritableText(std::string_view text) {
    return text.find_first_of("\r\n\x1A") == std::string_view::npos;
}

// The first field of `record` that cannot be written, if any.
std::optional<TextureField> UnwritableField(const TTextureInfo& record) {
    const std::pair<TextureField, const RecordText*> texts[] = {
        {TextureField::MethodName, &record.MethodName},
        {TextureField::TextureFile, &record.TextureFile},
        {TextureField::MakerName, &record.MakerName},
        {TextureField::TelephoneNo, &record.TelephoneNo},
        {TextureField::URL, &record.URL},
        {TextureField::Notice, &record.Notice}};
    for (const auto& [field, text] : texts)
        if (!IsWritableText(*text))
            return field;
    if (!std::isfinite(record.RealSize))
        return TextureField::RealSize;
    if (!std::isfinite(record.UnitPrice))
        return TextureField::UnitPrice;
    return std::nullopt;
}

bool AllWritable(const std::vector<const TTextureInfo*>& Records, TextureWriteFault* fault) {
    for (std::size_t i = 0; i < Records.size(); ++i) {
        if (Records[i] == nullptr)
            return false;
        if (const std::optional<TextureField> field = UnwritableField(*Records[i])) {
            if (fault)
                *fault = {static_cast<int>(i), *field};
            return false;
        }
    }
    return true;
}

bool WriteTable(const AnsiString& FileName, const std::vector<const TTextureInfo*>& Records,
                TextureWriteFault* fault) {
    if (!AllWritable(Records, fault))
        return false;
    const AnsiString& header = TextureTableHeaderLine();
    if (header.empty())
        return false; // no code page 932 conversion on this system
    SafeWriter writer;
    bool written = writer.Open(FileName) && writer.WriteLine(TextureTableIdentification) &&
                   writer.WriteLine(header);
    for (std::size_t i = 0; written && i < Records.size(); ++i)
        written = writer.WriteLine(TextureRecordLine(*Records[i]));
    written = written && writer.Commit();
    if (fault)
        fault->Error = writer.Error();
    return written;
}

} // namespace

bool WriteTextureTable(const AnsiString& FileName, const std::vector<const TTextureInfo*>& Records,
                       TextureWriteFault* fault) {
    if (fault)
        *fault = TextureWriteFault{};
    try {
        return WriteTable(FileName, Records, fault);
    } catch (const std::exception&) { // out of memory; the writer has removed its file
        return false;
    }
}
