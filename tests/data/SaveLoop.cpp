// Saves a table again and again until it is killed, for the test of killed
// saves: the saves alternate between records all named "a" and all named "b".
// Prints one line once the first save is complete.
//   save_loop TABLE-PATH RECORD-COUNT
#include "data/TextureDataTable.h"

#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string target = argv[1];
    const int count = std::atoi(argv[2]);
    const std::vector<TTextureInfo> a = Records("a", count), b = Records("b", count);
    const std::vector<const TTextureInfo*> saves[] = {Pointers(a), Pointers(b)};
    for (unsigned long i = 0;; ++i) {
        if (!WriteTextureTable(target, saves[i % 2]))
            return 1;
        if (i == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}
