#pragma once
// Pictures in other formats (PNG, JPEG, TIFF, GIF, WebP) as textures: they are
// converted into a 24-bit BMP of the same name, which the table then names.
#include "platform/text/AnsiString.h"

#include <QImage>
#include <QSize>
#include <optional>
#include <string>
#include <vector>

// The long side of a converted picture is at most this many pixels.
inline constexpr int MaxTexturePictureSide = 4096;

// Extensions (lower case, without the dot) of the picture formats other than
// BMP that can be read on this system, in a fixed order.
std::vector<std::string> ConvertiblePictureExtensions();
// Filter of the texture picker: bitmaps first, then every readable picture.
AnsiString TexturePickerFilter();
// True when `path` has the extension of a picture format that is converted.
bool IsConvertiblePicture(const AnsiString& path);
// True for a pick that is converted: an existing picture of such a format
// whose ".bmp" form does not exist (where it exists, that bitmap is used).
bool PickNeedsConversion(const AnsiString& picked);

// `size` made to fit MaxTexturePictureSide on its long side, proportions kept;
// unchanged when it fits already.
QSize ReducedPictureSize(const QSize& size);
// The BMP a picture becomes: its name with ".bmp", in `tableFolder`, or beside
// the picture while `tableFolder` is empty (a table not saved yet).
AnsiString ConvertedBitmapPath(const AnsiString& picture, const AnsiString& tableFolder);

// Size of the picture in `path` as it will be shown (turned by its orientation
// tag), or nullopt when it cannot be read as a picture.
std::optional<QSize> PictureSize(const AnsiString& path);

// The picture in `path` reduced to fit, transparent parts laid on white, as a
// 24-bit picture; a null image when it cannot be read.
QImage ReadPictureForTexture(const AnsiString& path);
// The bytes of `picture` as a 24-bit BMP file.
std::string BmpFileBytes(const QImage& picture);

enum class PictureConversion { Converted, Unreadable, WriteFailed };
// Reads `picture` and writes it as a BMP to `target`, replacing any file there;
// a failed write leaves an existing target as it was.
PictureConversion ConvertPictureToBmp(const AnsiString& picture, const AnsiString& target);

// The questions before a conversion: whether to convert `picture` (and to
// reduce it, when it is that large), and whether to replace an existing BMP.
// The BMP's path the conversion is to write, or nullopt when the user declined
// or the picture cannot be read (reported).
std::optional<AnsiString> AskToImportPicture(const AnsiString& picture,
                                             const AnsiString& tableFolder);
// Writes the BMP that AskToImportPicture named; reports a failure (false).
bool WriteImportedPicture(const AnsiString& picture, const AnsiString& target);
// The whole exchange with the user: AskToImportPicture, then
// WriteImportedPicture. The BMP's path, or nullopt when nothing was made.
std::optional<AnsiString> ImportPictureAsTexture(const AnsiString& picture,
                                                 const AnsiString& tableFolder);
