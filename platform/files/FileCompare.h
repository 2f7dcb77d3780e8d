#pragma once
// Comparing folders and files, for textures copied beside a table. Each platform implements
// this header in a file of its own (FileComparePosix.cpp, ...).
#include "platform/text/AnsiString.h"

// True for an existing folder ("" is the current folder).
bool FolderExists(const AnsiString& path);
// True when both paths name the same existing folder (after links and "..").
bool SameFolder(const AnsiString& a, const AnsiString& b);
// True when both paths name the same existing file (after links and "..").
bool SameFile(const AnsiString& a, const AnsiString& b);
// True when both files exist and hold the same bytes.
bool SameFileBytes(const AnsiString& a, const AnsiString& b);
