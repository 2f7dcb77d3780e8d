#pragma once
// 60x30 thumbnails of texture files, made in memory, and pictures read for a preview of a given
// size.
#include "platform/text/AnsiString.h"
#include "thumbnails/BmpThumbnail.h"

#include <QImage>
#include <QSize>
#include <string>

enum class TextureStatus { Loaded, Missing, Unreadable };

// 60x30 thumbnail of a texture file (Format_RGB32): the picture stretched over the whole surface
// by nearest-neighbour sampling. The placeholder when the file is missing or unreadable; `status`
// says which. A file not found under its exact name is looked for ignoring ASCII case.
// Safe to call from any thread.
QImage MakeThumbnail(const AnsiString& TextureFile, TextureStatus* status = nullptr,
                     ThumbnailReads reads = ThumbnailReads::Overlapped);

// Silver 60x30 with the two red diagonals.
QImage ThumbnailPlaceholder();

// The picture of the file at `path` for a preview that
// draws it stretched over `bound`, never with more pixels than that in either direction: a BMP
// this module reads is sampled, only the rows it needs; any other picture is decoded scaled down
// to fit. A null image when the file cannot be read as a picture. Safe to call from any thread.
QImage ReadPreviewPicture(const AnsiString& path, QSize bound);
