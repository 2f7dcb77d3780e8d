// The table reader on any bytes: it returns one of its codes and never
// crashes, hangs or leaks; every texture is looked for beside the table file.
#include "FuzzFile.h"
#include "data/TextureDataTable.h"
#include "platform/text/NumberText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetDecimalSeparator('.');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile input;
    TTextureDataTable table;
    table.AddTexture("earlier", "earlier.bmp", false, 0, 0, "", "", "", 0, "");
    const int result = table.LoadFromFile(input.Hold(data, size));
    if (result != TableLoaded && result != TableNotATable && result != TableReadFailed)
        std::abort();
    if (result == TableNotATable && table.Count() != 0)
        std::abort(); // the table is cleared before the first line is read
    for (int i = 0; i < table.Count(); ++i)
        if (!table.Items(i)->TextureFile.view().starts_with("/proc/self/fd/"))
            std::abort(); // every texture is looked for beside the table file
    return 0;
}
