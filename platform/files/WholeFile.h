#pragma once
// Reading a whole file at once. Whole files are written by WriteWholeFile (SafeWriter.h).
#include "platform/text/AnsiString.h"

#include <optional>
#include <string>

// The whole contents of a regular file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const AnsiString& path);
