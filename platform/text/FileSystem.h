#pragma once
// What the file-name routines need from the operating system, implemented once per platform
// (FileSystemPosix.cpp, FileSystemWin32.cpp). FileExists, DeleteFile (FileNames.h) and the
// questions of FileCopy.h about names, folders and identity are defined there too.
#include "AnsiString.h"

#include <vector>

// The names in `folder` that code page 932 can hold, in the folder's order ("." and ".."
// left out); empty when the folder cannot be read.
std::vector<AnsiString> FolderEntryNames(const AnsiString& folder);

// The full path of the running executable; empty when code page 932 cannot hold it.
AnsiString ExecutablePath();
