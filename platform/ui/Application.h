#pragma once
// The application object's properties that the original platform offered:
// the help file and the window handle passed to the help viewer.
#include "platform/text/AnsiString.h"

AnsiString ApplicationHelpFile();
void SetApplicationHelpFile(const AnsiString& path);
// Handle of the application's own top-level window (the main window's native
// id once it exists, else null).
void* ApplicationWindowHandle();
