#pragma once
// Textures kept beside their table file: the reader looks for every texture in
// the table's folder, so a texture that lies elsewhere is copied there.
#include "data/TextureDataTable.h"

#include <optional>
#include <vector>

// The texture files of `records` that exist outside the folder of `tableFile`,
// each once, in record order, as found on the disk (a name in other ASCII case
// included). None when that folder does not exist.
std::vector<AnsiString> TexturesOutsideTableFolder(const std::vector<const TTextureInfo*>& records,
                                                   const AnsiString& tableFile);

// Copies each texture of `records` that lies outside the folder of `tableFile`
// into that folder and points the records at the copies. A file of the same
// name there is used when it holds the same bytes; a different one is never
// replaced: the copy takes the first free name NAME_2.EXT, NAME_3.EXT, ...
// A record whose texture could not be copied keeps its path; those textures
// are returned.
std::vector<AnsiString> CopyTexturesBesideTable(const std::vector<TTextureInfo*>& records,
                                                const AnsiString& tableFile);

// The file in `folder` holding the bytes of `texture` under `name` (NAME.EXT): that file when it
// holds them, else the first free name of NAME.EXT, NAME_2.EXT, NAME_3.EXT, ... (ignoring ASCII
// case) that the texture is copied to. A different file is never replaced. nullopt when no copy
// could be made.
std::optional<AnsiString> CopyTextureIntoFolder(const AnsiString& texture, const AnsiString& folder,
                                                const AnsiString& name);
