#pragma once
// What the user is told after an export.
#include "platform/text/AnsiString.h"

// Says where the export went and offers to open it: Yes opens the file with
// the desktop's program for its type; a file that cannot be opened so is
// reported.
void ReportExport(const AnsiString& path);
