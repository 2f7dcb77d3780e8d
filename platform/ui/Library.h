#pragma once
// Run-time binding of a shared library by name (LoadLibrary / GetProcAddress /
// FreeLibrary of the original platform).
#include <memory>
#include <string>

class RuntimeLibrary {
public:
    RuntimeLibrary();
    ~RuntimeLibrary(); // unloads
    RuntimeLibrary(const RuntimeLibrary&) = delete;
    RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

    // `name` is a file name without folder; the loader looks beside the
    // executable first, then on the library path.
    bool Load(const std::string& name);
    void* Resolve(const char* symbol) const; // null when not loaded or missing
    bool IsLoaded() const;
    void Unload();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
