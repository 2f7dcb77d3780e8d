#pragma once
// Texture bitmaps as pictures: loading one for a preview, and the message that
// names the textures which exist but could not be read.
#include "platform/text/AnsiString.h"
#include "platform/ui/Questions.h"
#include "thumbnails/ThumbnailWorkers.h"

#include <QImage>
#include <QSize>
#include <optional>
#include <vector>

// Title of the message box that reports unreadable textures ("IOエラー").
AnsiString UnreadableTexturesTitle();
// "次のテクスチャ画像を読み込めませんでした。" followed by the paths, each once, in
// the order first met, as a bounded list (ListedOnce).
AnsiString UnreadableTexturesMessage(const std::vector<AnsiString>& files);

// Side of the largest picture read for a preview when the caller gives no size.
inline constexpr int LargestPreviewSide = 1024;

// Loads the picture of `path` for a preview that draws it stretched over `bound`;
// where it does not exist under its exact name, a name differing only in ASCII
// case is used. A picture larger than `bound` is read sampled (a BMP: only the
// rows it needs) or scaled down to it, so no picture is ever read whole beyond
// that size. nullopt when there is no such file or it cannot be read as a
// picture; `exists` (optional) tells which.
std::optional<QImage> LoadTexturePicture(const AnsiString& path, bool* exists = nullptr,
                                         QSize bound = {LargestPreviewSide, LargestPreviewSide});

// LoadTexturePicture as the preview workers call it: a preview of `bound`, the status Missing,
// Unreadable or Loaded. A picture of another format than BMP is shown as the BMP converted from
// it will hold it.
TPictureMaker TexturePreviewMaker(QSize bound);
