/*
 * Reads textures for previews and words the message about those that failed. TexturePreviewMaker
 * chooses by extension: a convertible picture goes through ReadPictureForTexture, which the
 * conversion to BMP uses too, and any other file through LoadTexturePicture. Either way a missing
 * file is told apart from an unreadable one in the status.
 */
#include "TexturePicture.h"

#include "dialogs/PictureImport.h"
#include "platform/text/FileNames.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"
#include "thumbnails/Thumbnail.h"

AnsiString UnreadableTexturesTitle() {
    return AnsiText("IOエラー");
}

AnsiString UnreadableTexturesMessage(const std::vector<AnsiString>& files) {
    return AnsiText("次のテクスチャ画像を読み込めませんでした。") + ListedOnce(files);
}

std::optional<QImage> LoadTexturePicture(const AnsiString& path, bool* exists, QSize bound) {
    const AnsiString resolved = ResolveFileIgnoringCase(path);
    // Reported through `exists` before reading, so a null result with `exists` true means
    // unreadable.
    const bool found = FileExists(resolved);
    if (exists)
        *exists = found;
    if (!found)
        return std::nullopt;
    QImage picture = ReadPreviewPicture(resolved, bound);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

namespace {

// A picture of another format, shown as the BMP made of it will hold it.
QImage ConvertedPreview(const AnsiString& file, TextureStatus* status) {
    if (!FileExists(file)) {
        *status = TextureStatus::Missing;
        return QImage();
    }
    QImage picture = ReadPictureForTexture(file);
    *status = picture.isNull() ? TextureStatus::Unreadable : TextureStatus::Loaded;
    return picture;
}

} // namespace

// `bound` is captured by value, so the returned function can outlive this call. It limits only the
// LoadTexturePicture branch; ReadPictureForTexture keeps to MaxTexturePictureSide.
TPictureMaker TexturePreviewMaker(QSize bound) {
    return [bound](const AnsiString& file, TextureStatus* status) {
        if (IsConvertiblePicture(file))
            return ConvertedPreview(file, status);
        bool exists = false;
        std::optional<QImage> picture = LoadTexturePicture(file, &exists, bound);
        *status = picture  ? TextureStatus::Loaded
                  : exists ? TextureStatus::Unreadable
                           : TextureStatus::Missing;
        return picture ? std::move(*picture) : QImage();
    };
}
