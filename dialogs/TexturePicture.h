#pragma once
// Texture bitmaps as pictures: loading one for a preview, and the message that
// names the textures which exist but could not be read.
#include "platform/text/AnsiString.h"
#include "thumbnails/ThumbnailWorkers.h"

#include <QImage>
#include <QSize>
#include <optional>
#include <vector>

// Title of the message box that reports unreadable textures ("IOエラー").
AnsiString UnreadableTexturesTitle();
// "次のテクスチャ画像を読み込めませんでした。" followed by "\r" and each path,
// each once, in the order first met. Beyond MaxListedTextures paths the rest
// are counted on a last line ("ほか 5 件"), so the box fits on the screen.
inline constexpr std::size_t MaxListedTextures = 20;
AnsiString UnreadableTexturesMessage(const std::vector<AnsiString>& files);
// The lines of such a list: "\r" and each of `files` once, at most
// MaxListedTextures of them, then "\rほか N 件" for the rest.
AnsiString ListedOnce(const std::vector<AnsiString>& files);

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
// Unreadable or Loaded.
TPictureMaker TexturePreviewMaker(QSize bound);
