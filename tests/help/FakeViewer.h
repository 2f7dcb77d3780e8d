#pragma once
// What the recording stand-in viewer saw of the last call to its HtmlHelpA.
#include <cstdint>

struct FakeViewerCall {
    int count = 0; // calls so far
    void* window = nullptr;
    bool fileWasNull = false;
    char file[256] = {};
    unsigned command = 0;
    std::uintptr_t data = 0;
};

using FakeViewerLastCallFunction = const FakeViewerCall* (*)();
