#pragma once
// What the file-name routines need from the operating system, implemented once per platform
// (FileSystemPosix.cpp, FileSystemWin32.cpp). FileExists and DeleteFile of FileNames.h are
// defined there too.
#include "AnsiString.h"

#include <vector>

// True when anything has the exact name `path` (a file, a folder, a link that leads nowhere).
bool EntryExists(const AnsiString& path);

// The names in `folder` that code page 932 can hold, in the folder's order ("." and ".."
// left out); empty when the folder cannot be read.
std::vector<AnsiString> FolderEntryNames(const AnsiString& folder);

// The full path of the running executable; empty when code page 932 cannot hold it.
AnsiString ExecutablePath();
