// Writes again and again until it is killed, for the test of killed writes. Prints one line
// once the first write is complete.
//   save_loop table PATH RECORD-COUNT   saves a table, alternating between records all named
//                                       "a" and all named "b"
//   save_loop copy TEXTURE TABLE-PATH   copies TEXTURE beside the table as a save does, removing
//                                       the copy before each round
//   save_loop export PATH SIZE          writes a whole file as the exports do, alternating
//                                       between SIZE bytes 'a' and SIZE bytes 'b'
#include "data/TextureCopies.h"
#include "data/TextureDataTable.h"
#include "platform/files/SafeWriter.h"
#include "platform/text/FileNames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<TTextureInfo> Records(const char* name, int count) {
    TTextureInfo record;
    record.MethodName = name;
    record.TextureFile = std::string("/textures/") + name + ".bmp";
    record.RealSize = 1.5;
    record.MakerName = "maker of a rather long name, to make the line longer";
    record.Notice = "notice";
    return std::vector<TTextureInfo>(static_cast<std::size_t>(count), record);
}

std::vector<const TTextureInfo*> Pointers(const std::vector<TTextureInfo>& records) {
    std::vector<const TTextureInfo*> pointers;
    for (const TTextureInfo& record : records)
        pointers.push_back(&record);
    return pointers;
}

// Runs `round` until it fails or the process is killed.
int Loop(const std::function<bool(unsigned long)>& round) {
    for (unsigned long i = 0;; ++i) {
        if (!round(i))
            return 1;
        if (i == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}

int SaveTables(const std::string& target, int count) {
    const std::vector<TTextureInfo> a = Records("a", count), b = Records("b", count);
    const std::vector<const TTextureInfo*> saves[] = {Pointers(a), Pointers(b)};
    return Loop([&](unsigned long i) { return WriteTextureTable(target, saves[i % 2]); });
}

int CopyTextures(const std::string& texture, const std::string& table) {
    const AnsiString copy = ExtractFilePath(table) + ExtractFileName(texture);
    return Loop([&](unsigned long) {
        TTextureInfo record;
        record.TextureFile = texture;
        DeleteFile(copy);
        return CopyTexturesBesideTable({&record}, table).empty() && record.TextureFile == copy;
    });
}

int WriteExports(const std::string& target, std::size_t size) {
    const std::string contents[] = {std::string(size, 'a'), std::string(size, 'b')};
    return Loop([&](unsigned long i) {
        return WriteWholeFile(target, contents[i % 2]) == WriteError::None;
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    if (std::strcmp(argv[1], "table") == 0)
        return SaveTables(argv[2], std::atoi(argv[3]));
    if (std::strcmp(argv[1], "copy") == 0)
        return CopyTextures(argv[2], argv[3]);
    if (std::strcmp(argv[1], "export") == 0)
        return WriteExports(argv[2], static_cast<std::size_t>(std::atol(argv[3])));
    return 2;
}
