#pragma once
// Run-time binding of the HTML Help viewer. The program runs without it: every
// call then does nothing and returns null.
#include <cstdint>
#include <string>

inline constexpr unsigned HH_DISPLAY_TOPIC = 0x0000;
inline constexpr unsigned HH_HELP_CONTEXT = 0x000F;
inline constexpr unsigned HH_CLOSE_ALL = 0x0012;

// Loads the viewer library and looks up its entry "HtmlHelpA"; at program start,
// once the QApplication exists (the library is looked for beside the executable).
void InitHtmlHelp();
// Releases the viewer library; after the event loop.
void FinalizeHtmlHelp();

void* HtmlHelp(void* window, const char* file, unsigned command, std::uintptr_t data);

// For tests: the file name InitHtmlHelp loads instead of the viewer's own
// ("" restores it). Takes effect at the next InitHtmlHelp.
void SetHtmlHelpLibraryName(const std::string& name);
