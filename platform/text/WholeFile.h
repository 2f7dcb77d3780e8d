#pragma once
// Whole files: reading, and writing or copying so that the target is
// replaced only once the new contents are complete on disk.
#include "AnsiString.h"

#include <optional>
#include <string>

// The whole contents of a regular file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const AnsiString& path);

// Writes `bytes` to a temporary file in the target's folder, flushes it and
// only then renames it over `target`. On failure the target is left as it
// was and the temporary file is removed. A new file gets mode 0666 less the
// umask; a replaced file keeps its mode.
bool WriteFileAtomically(const AnsiString& target, const std::string& bytes);

// Copies `source` to `target` the same way (an existing target is replaced).
bool CopyFileAtomically(const AnsiString& source, const AnsiString& target);
