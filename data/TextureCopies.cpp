/*
 * Finds the textures that records name outside a table's folder and brings them into it. Listing
 * and copying put each record through the same two tests, that its file exists and that it lies
 * elsewhere. The copying pass makes one attempt per distinct path, then rewrites the records in
 * place, leaving the choice of a file name to the last function.
 */
#include "TextureCopies.h"

#include "platform/files/FileCompare.h"
#include "platform/files/SafeWriter.h"
#include "platform/text/FileNames.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace {

// Tried names beyond NAME_2.EXT; past them the copy fails.
constexpr int MaximumCopyNumber = 9999;

// The texture file a record names, as found on the disk; nullopt when there is none.
std::optional<AnsiString> ExistingTexture(const TTextureInfo& record) {
    const AnsiString found = ResolveFileIgnoringCase(record.TextureFile);
    if (!FileExists(found))
        return std::nullopt;
    return found;
}

AnsiString InFolder(const AnsiString& folder, const AnsiString& name) {
    // A table named without a folder gives an empty one: the bare name then stays relative, and
    // back() is not called on an empty text.
    if (folder.empty())
        return name;
    return folder.back() == PathDelimiter ? folder + name : folder + PathDelimiter + name;
}

// NAME.EXT, NAME_2.EXT, NAME_3.EXT, ...
AnsiString NumberedName(const AnsiString& name, int number) {
    if (number == 1)
        return name;
    // The number goes before the extension: grass.bmp with number 2 becomes grass_2.bmp.
    const AnsiString extension = ExtractFileExt(name);
    return name.substr(0, name.size() - extension.size()) + "_" + std::to_string(number) +
           extension;
}

bool InTableFolder(const AnsiString& texture, const AnsiString& tableFile) {
    return SameFolder(ExtractFileDir(texture), ExtractFileDir(tableFile));
}

} // namespace

std::vector<AnsiString> TexturesOutsideTableFolder(const std::vector<const TTextureInfo*>& records,
                                                   const AnsiString& tableFile) {
    std::vector<AnsiString> outside;
    if (!FolderExists(ExtractFileDir(tableFile)))
        return outside; // nothing can be saved there
    for (const TTextureInfo* record : records) {
        const std::optional<AnsiString> texture = ExistingTexture(*record);
        if (texture && !InTableFolder(*texture, tableFile) &&
            std::none_of(outside.begin(), outside.end(),
                         [&](const AnsiString& listed) { return SameFile(listed, *texture); }))
            outside.push_back(*texture);
    }
    return outside;
}

std::vector<AnsiString> CopyTexturesBesideTable(const std::vector<TTextureInfo*>& records,
                                                const AnsiString& tableFile) {
    const AnsiString folder = ExtractFileDir(tableFile);
    std::map<AnsiString, std::optional<AnsiString>> copies; // texture -> its copy
    std::vector<AnsiString> failed;
    for (TTextureInfo* record : records) {
        const std::optional<AnsiString> texture = ExistingTexture(*record);
        if (!texture || InTableFolder(*texture, tableFile))
            continue;
        // The entry starts as nullopt, and `first` is true only for a path not met before. Three
        // records naming one texture thus cause one copy, and a failed one is neither tried nor
        // listed again.
        auto [copy, first] = copies.try_emplace(*texture);
        if (first) {
            copy->second = CopyTextureIntoFolder(*texture, folder, ExtractFileName(*texture));
            if (!copy->second)
                failed.push_back(*texture);
        }
        if (copy->second)
            record->TextureFile = *copy->second;
    }
    return failed;
}

std::optional<AnsiString> CopyTextureIntoFolder(const AnsiString& texture, const AnsiString& folder,
                                                const AnsiString& name) {
    for (int number = 1; number <= MaximumCopyNumber; ++number) {
        const AnsiString candidate = InFolder(folder, NumberedName(name, number));
        // A name taken in other ASCII case is taken too: the reader finds files ignoring case.
        const AnsiString existing = ResolveFileIgnoringCase(candidate);
        if (NameTaken(candidate) || NameTaken(existing)) {
            // A taken name ends the search only when it is a file with the same bytes. If
            // grass.bmp differs but grass_2.bmp matches, number 1 is passed over and grass_2.bmp
            // is returned without copying.
            if (FileExists(existing) && SameFileBytes(texture, existing))
                return existing;
            continue;
        }
        const WriteError copied = CopyWholeFile(texture, candidate, WriteMode::NeverReplace);
        if (copied == WriteError::None)
            return candidate;
        // Any other error ends the search at once instead of being met again under up to 9999
        // names.
        if (copied != WriteError::NameTaken)
            return std::nullopt;
        // Another program took the name meanwhile: the next one is tried.
    }
    return std::nullopt;
}
