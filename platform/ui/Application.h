#pragma once
// The application object's properties that the original platform offered:
// the help file, the window handle passed to the help viewer, and the icon.
#include "platform/text/AnsiString.h"

class QIcon;

AnsiString ApplicationHelpFile();
void SetApplicationHelpFile(const AnsiString& path);
// Handle of the application object's own hidden top-level window.
void* ApplicationWindowHandle();
// The program's icon at every size it is drawn at, for the window title bars.
QIcon ApplicationIcon();
