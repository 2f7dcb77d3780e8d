// Records each call and returns the address of its record, so a test can
// tell that the result came back unchanged.
#include "FakeViewer.h"

#include <cstring>

namespace {
FakeViewerCall lastCall;
}

extern "C" void* HtmlHelpA(void* window, const char* file, unsigned command, std::uintptr_t data) {
    ++lastCall.count;
    lastCall.window = window;
    lastCall.fileWasNull = file == nullptr;
    std::memset(lastCall.file, 0, sizeof lastCall.file);
    if (file != nullptr)
        std::strncpy(lastCall.file, file, sizeof lastCall.file - 1);
    lastCall.command = command;
    lastCall.data = data;
    return &lastCall;
}

extern "C" const FakeViewerCall* FakeViewerLastCall() {
    return &lastCall;
}
