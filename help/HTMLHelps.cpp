/*
 * Forwards help calls to a viewer found at run time. InitHtmlHelp fills the single binding,
 * HtmlHelp calls through it and FinalizeHtmlHelp drops it, so a call outside that span finds no
 * entry and gives null.
 */
#include "HTMLHelps.h"

#include "HelpViewerName.h"

#include "platform/ui/InstalledFiles.h"
#include "platform/ui/Library.h"

#include <memory>

namespace {

// The viewer's entry. 64-bit Windows has one calling convention, so the same type serves
// every platform built for.
using HtmlHelpEntry = void* (*)(void*, const char*, unsigned, std::uintptr_t);

struct ViewerBinding {
    RuntimeLibrary library;
    // Points into `library`, so the two are kept and dropped together; null when the load or the
    // lookup failed.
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
    // Drops an earlier binding first, so a repeated call starts afresh with the current name.
    FinalizeHtmlHelp();
    auto binding = std::make_unique<ViewerBinding>();
    if (binding->library.Load(HelpViewerLibraryPath(LibraryName())))
        binding->entry = reinterpret_cast<HtmlHelpEntry>(binding->library.Resolve("HtmlHelpA"));
    // Stored even after a failed load; HtmlHelp tests `entry` for that case.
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
