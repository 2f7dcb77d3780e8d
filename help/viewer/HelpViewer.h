#pragma once
// Entry points of the help viewer library (libhhctrl.so), the Linux stand-in
// for the HTML Help viewer "hhctrl.ocx". The library runs in the caller's
// process and GUI thread and shows the help windows with Qt Widgets.
#include <cstdint>

#define HHCTRL_EXPORT extern "C" __attribute__((visibility("default")))

// HH_DISPLAY_TOPIC: opens `file` ("help.chm", or "help.chm::/page.html" for
// a given page) at its default topic; `data` is not used.
// HH_HELP_CONTEXT: opens the topic that the file's context map gives for
// `data`; an unmapped number shows nothing and gives null.
// HH_CLOSE_ALL: closes every help window this library opened.
// One window per help file: a second call raises it and shows the new topic;
// a window the user closed is shown again.
// Returns the help window's native handle, or null when nothing was shown.
// `caller` is not used.
HHCTRL_EXPORT void* HtmlHelpA(void* caller, const char* file, unsigned command,
                              std::uintptr_t data);

// For tests: the number of help windows on screen, and the object path of the
// page shown in the window used last ("" when there is none).
HHCTRL_EXPORT int HhViewerWindowCount();
HHCTRL_EXPORT const char* HhViewerCurrentTopic();

using HtmlHelpAFunction = void* (*)(void*, const char*, unsigned, std::uintptr_t);
using HhViewerWindowCountFunction = int (*)();
using HhViewerCurrentTopicFunction = const char* (*)();
