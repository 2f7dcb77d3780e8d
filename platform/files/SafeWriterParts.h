#pragma once
// What the platform parts of the writer share (not for use outside platform/files).
#include <chrono>
#include <string>
#include <string_view>

// A new name for a temporary of the file `targetName`, in the form IsSorvaneTemporaryName knows.
std::string SorvaneTemporaryName(std::string_view targetName);

// A temporary older than this was left by a killed write; a younger one may be a write in
// progress on another computer sharing the folder.
inline constexpr std::chrono::seconds StaleTemporaryAge{10 * 60};
