#include "HelpViewerName.h"

// The stand-in for "hhctrl.ocx" built in help/viewer, found among the program's files (beside
// the executable, or installed in lib/sorvane/).
const char ViewerLibraryName[] = "libhhctrl.so";
