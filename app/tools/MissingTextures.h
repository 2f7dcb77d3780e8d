#pragma once
// Finding the textures of a table again: the records whose texture file is
// missing, a search for their names in a folder tree, and the copy of what was
// found beside the table.
#include "data/TextureDataTable.h"

#include <cstddef>
#include <map>
#include <vector>

class QWidget;

// True when neither the file nor a name differing only in ASCII case exists.
bool TextureIsMissing(const AnsiString& TextureFile);

// Indices of the records whose texture is named but missing.
std::vector<std::size_t> MissingTextureRecords(const std::vector<TTextureInfo*>& records);

// Files under `folder`, subfolders included, whose names equal one of `names`
// ignoring ASCII case. The key is the name as asked; where several files
// match, the one nearest to `folder` is taken, then the first in path order.
std::map<AnsiString, AnsiString> FindFilesByName(const AnsiString& folder,
                                                 const std::vector<AnsiString>& names);

// The command: lists the records whose texture is missing, offers a search in
// a folder the user picks, copies each file found beside the table (into
// `tableFolder`; while that is empty the records name the files where they
// were found) and reports how many were found and which are still missing.
// A different file of the same name beside the table is never replaced: the
// copy takes a free name (NAME_2.EXT). Returns the indices of the records whose TextureFile it
// changed.
std::vector<std::size_t> SearchMissingTextures(QWidget* parent,
                                               const std::vector<TTextureInfo*>& records,
                                               const AnsiString& tableFolder,
                                               const AnsiString& startFolder);
