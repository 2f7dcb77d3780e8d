#pragma once
// The application object's properties that the original platform offered:
// the help file and the window handle passed to the help viewer.
#include "platform/text/AnsiString.h"

AnsiString ApplicationHelpFile();
void SetApplicationHelpFile(const AnsiString& path);
// Handle of the application object's own hidden top-level window.
void* ApplicationWindowHandle();
