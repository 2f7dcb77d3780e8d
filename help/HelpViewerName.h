#pragma once
// The file name of the help viewer library, one per platform: Windows' own "hhctrl.ocx"
// (HelpViewerNameWin32.cpp), or its Linux stand-in built here (HelpViewerNameLinux.cpp).
extern const char ViewerLibraryName[];
