// Write, then read: a table that reads with 0 and is written reads back equal
// (texts byte for byte, a lone lead byte at a text's end left out; numbers as
// the list shows them), or the write failed and the file that was there is
// unchanged.
#include "FuzzFile.h"
#include "data/TextureDataTable.h"
#include "platform/text/FileNames.h"
#include "platform/text/NumberText.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const char* const OldBytes = "the file that was there\r\n";

// A folder of this run's own, removed at exit.
char FolderName[] = "/tmp/sorvane-fuzz-XXXXXX";

void RemoveFolder() {
    std::remove((std::string(FolderName) + "/t.LTD").c_str());
    std::remove(FolderName);
}

const std::string& Folder() {
    static const std::string folder = [] {
        if (::mkdtemp(FolderName) == nullptr)
            std::abort();
        std::atexit(RemoveFolder);
        return std::string(FolderName);
    }();
    return folder;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        std::abort();
}

// A text as the writer puts it: a lead byte at its end has no second byte and is left out.
AnsiString Written(const AnsiString& text) {
    if (text.empty())
        return text;
    const std::size_t last = text.size() - 1;
    if (CharStart(text, last) == last && IsLeadByte(static_cast<unsigned char>(text[last])))
        return text.substr(0, last);
    return text;
}

AnsiString Shown(double value) {
    return FormatFixed(value, 3, '.');
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckSame(const TTextureInfo& in, const TTextureInfo& out) {
    Check(Written(in.MethodName) == out.MethodName);
    Check(ExtractForeignFileName(Written(in.TextureFile)) ==
          ExtractForeignFileName(out.TextureFile));
    Check(in.ByCount == out.ByCount);
    Check(Shown(in.RealSize) == Shown(out.RealSize));
    Check(in.SheetCount == out.SheetCount);
    Check(Written(in.MakerName) == out.MakerName);
    Check(Written(in.TelephoneNo) == out.TelephoneNo);
    Check(Written(in.URL) == out.URL);
    Check(Shown(in.UnitPrice) == Shown(out.UnitPrice));
    Check(Written(in.Notice) == out.Notice);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetDecimalSeparator('.');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile input;
    TTextureDataTable table;
    if (table.LoadFromFile(input.Hold(data, size)) != TableLoaded)
        return 0;
    std::vector<const TTextureInfo*> records;
    for (int i = 0; i < table.Count(); ++i)
        records.push_back(table.Items(i));

    const std::string target = Folder() + "/t.LTD";
    WriteAll(target, OldBytes);
    if (!WriteTextureTable(target, records)) {
        Check(ReadAll(target) == OldBytes);
        return 0;
    }
    TTextureDataTable reread;
    Check(reread.LoadFromFile(target) == TableLoaded);
    Check(reread.Count() == table.Count());
    for (int i = 0; i < table.Count(); ++i)
        CheckSame(*table.Items(i), *reread.Items(i));
    return 0;
}
