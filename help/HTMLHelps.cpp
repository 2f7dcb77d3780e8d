#include "HTMLHelps.h"

#include "platform/ui/InstalledFiles.h"
#include "platform/ui/Library.h"

#include <memory>

namespace {

// The viewer is "hhctrl.ocx" on the platform the program comes from; its
// Linux build is a shared library of the same name, found among the
// program's files (beside the executable, or installed in lib/sorvane/).
#ifdef _WIN32
constexpr const char* ViewerLibraryName = "hhctrl.ocx";
#else
constexpr const char* ViewerLibraryName = "libhhctrl.so";
#endif

// The viewer's entry uses the calling convention of the platform's system
// functions (stdcall on 32-bit Windows).
#if defined(_WIN32)
#define SYSTEM_CALL __stdcall
#else
#define SYSTEM_CALL
#endif
using HtmlHelpEntry = void*(SYSTEM_CALL*)(void*, const char*, unsigned, std::uintptr_t);

struct ViewerBinding {
    RuntimeLibrary library;
    HtmlHelpEntry entry = nullptr;
};

std::string& LibraryName() {
    static std::string name = ViewerLibraryName;
    return name;
}

std::unique_ptr<ViewerBinding>& Binding() {
    static std::unique_ptr<ViewerBinding> binding;
    return binding;
}

} // namespace

void SetHtmlHelpLibraryName(const std::string& name) {
    LibraryName() = name.empty() ? std::string(ViewerLibraryName) : name;
}

void InitHtmlHelp() {
    FinalizeHtmlHelp();
    auto binding = std::make_unique<ViewerBinding>();
    if (binding->library.Load(HelpViewerLibraryPath(LibraryName())))
        binding->entry = reinterpret_cast<HtmlHelpEntry>(binding->library.Resolve("HtmlHelpA"));
    Binding() = std::move(binding);
}

void FinalizeHtmlHelp() {
    Binding().reset();
}

void* HtmlHelp(void* window, const char* file, unsigned command, std::uintptr_t data) {
    const std::unique_ptr<ViewerBinding>& binding = Binding();
    if (!binding || binding->entry == nullptr)
        return nullptr;
    return binding->entry(window, file, command, data);
}
