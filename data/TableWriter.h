#pragma once
// The writer of a .LTD table file.
#include "TextureInfo.h"
#include "platform/files/SafeWriter.h"
#include "platform/text/AnsiString.h"

#include <vector>

// The second line of a table file (code page 932): names the columns for a reader.
const AnsiString& TextureTableHeaderLine();

// Record line of one material, without the line break.
AnsiString TextureRecordLine(const TTextureInfo& record);

// The fields of a record that the writer may find it cannot write.
enum class TextureField {
    MethodName,
    TextureFile,
    RealSize,
    MakerName,
    TelephoneNo,
    URL,
    UnitPrice,
    Notice
};

// The record that stopped a save, and its field.
struct TextureWriteFault {
    int Record = -1; // index in the records handed over; -1 when the file itself failed
    TextureField Field = TextureField::MethodName;
    WriteError Error = WriteError::None; // why the file itself failed
};

// Writes the identification line, the header line and one record line per record, in the order
// given. A text ending in a lone lead byte is written without that byte: it is no character, and
// no quoting could keep it. Returns false on any failure, and for a record that could not be read
// back as written (a text holding a line break or 0x1A, a real that is not finite): `fault` then
// names the record and its field. The file that was there before is left as it was.
bool WriteTextureTable(const AnsiString& FileName, const std::vector<const TTextureInfo*>& Records,
                       TextureWriteFault* fault = nullptr);
