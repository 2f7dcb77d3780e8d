#include "HelpViewerName.h"

// The system's HTML Help control, found on the system's library path.
const char ViewerLibraryName[] = "hhctrl.ocx";
