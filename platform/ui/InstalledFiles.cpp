/*
 * Finds files by joining a relative name to an ordered list of candidate folders and testing each
 * for existence. The public lookups differ in what they give when nothing is found: the help and
 * sample paths fall back to the place beside the executable, the viewer library to the name it was
 * given.
 */
#include "InstalledFiles.h"

#include "platform/text/FileNames.h"

#include <array>

namespace {

const char* const HelpFileName = "RIVUZAVIZ.chm";
const char* const SampleTableName = "SampleData/ZqLandscapeTableSample.LTD";

// <prefix>/ for an executable in <prefix>/bin/.
AnsiString PrefixOf(const AnsiString& executableFolder) {
    // ExtractFileDir drops the trailing delimiter so that ExtractFilePath can cut the last folder:
    // "/opt/x/bin/" becomes "/opt/x/bin", then "/opt/x/".
    return ExtractFilePath(ExtractFileDir(executableFolder));
}

std::array<AnsiString, 2> PlacesOf(const AnsiString& executableFolder, ProgramFileKind kind) {
    const char* const installedFolder =
        kind == ProgramFileKind::Plugin ? "lib/sorvane/" : "share/sorvane/";
    return {executableFolder, PrefixOf(executableFolder) + installedFolder};
}

// The file found, or its place beside the executable.
AnsiString SharedFilePath(const AnsiString& relativePath) {
    const AnsiString folder = ExecutableFolder();
    const AnsiString found = FindProgramFile(folder, ProgramFileKind::Shared, relativePath);
    return found.empty() ? folder + relativePath : found;
}

} // namespace

AnsiString FindProgramFile(const AnsiString& executableFolder, ProgramFileKind kind,
                           const AnsiString& relativePath) {
    // An empty folder would turn the places into paths relative to the current directory, so
    // nothing is searched.
    if (executableFolder.empty())
        return AnsiString();
    for (const AnsiString& place : PlacesOf(executableFolder, kind)) {
        const AnsiString path = place + relativePath;
        if (FileExists(path))
            return path;
    }
    return AnsiString();
}

AnsiString HelpFilePath() {
    return SharedFilePath(HelpFileName);
}

AnsiString SampleTablePath() {
    return SharedFilePath(SampleTableName);
}

AnsiString ProgramDataFolder() {
    // The sample table lies in <folder>/SampleData/.
    return ExtractFilePath(ExtractFileDir(SampleTablePath()));
}

std::string HelpViewerLibraryPath(const std::string& name) {
    if (name.find(PathDelimiter) != std::string::npos)
        return name;
    // A file name of ASCII letters is the same in code page 932 and natively.
    const AnsiString found = FindProgramFile(ExecutableFolder(), ProgramFileKind::Plugin, name);
    if (found.empty())
        return name;
    // When the found path has no native form, the bare name goes to the loader, as for a file not
    // found.
    return NativePath(found).value_or(name);
}
