#pragma once
// Where the program finds its own files. They lie beside the executable (the
// build folder, and Windows), or in the installed layout under any prefix:
//   <prefix>/bin/sorvane
//   <prefix>/lib/sorvane/libhhctrl.so                   the help viewer
//   <prefix>/share/sorvane/RIVUZAVIZ.chm, SampleData/   the help file, the sample
// Each lookup tries beside the executable first, then the installed layout.
// Nothing is ever written into these folders.
#include "platform/text/AnsiString.h"

#include <string>

// The help file, or where it is expected beside the executable when it is
// found nowhere (so that a message names a sensible place).
AnsiString HelpFilePath();
// The sample table, likewise.
AnsiString SampleTablePath();
// The folder that holds SampleData (the folder file dialogs start in before a
// table has been chosen): the executable's folder, or <prefix>/share/sorvane/.
AnsiString ProgramDataFolder();
// The help viewer library `name` (a file name without folder) as a native
// path to load, or `name` itself when it is not among the program's files, so
// that the system's library path is searched. A name with a folder is kept.
std::string HelpViewerLibraryPath(const std::string& name);

// Where a file of one kind may lie, relative to the executable's folder.
enum class ProgramFileKind {
    Shared, // help file, sample: beside the executable, then ../share/sorvane/
    Plugin, // help viewer: beside the executable, then ../lib/sorvane/
};
// The first of those places below `executableFolder` (with its trailing
// delimiter) where the file `relativePath` exists, or "" when there is none.
AnsiString FindProgramFile(const AnsiString& executableFolder, ProgramFileKind kind,
                           const AnsiString& relativePath);
