#pragma once
// Comparing and copying whole files, for textures copied beside a table.
#include "AnsiString.h"

// True when anything at all has the name `path` (a file, a folder, a link that leads nowhere).
bool NameTaken(const AnsiString& path);
// True for an existing folder ("" is the current folder).
bool FolderExists(const AnsiString& path);
// True when both paths name the same existing folder (after links and "..").
bool SameFolder(const AnsiString& a, const AnsiString& b);
// True when both paths name the same existing file (after links and "..").
bool SameFile(const AnsiString& a, const AnsiString& b);
// True when both files exist and hold the same bytes.
bool SameFileBytes(const AnsiString& a, const AnsiString& b);
// Copies the bytes of `source` to a new file `target`. Never replaces a file:
// false when `target` exists, as on any failure; a failed copy leaves nothing
// at `target`.
bool CopyToNewFile(const AnsiString& source, const AnsiString& target);
