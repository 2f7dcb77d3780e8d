#include "TexturePicture.h"

#include "platform/text/FileNames.h"
#include "platform/ui/QtText.h"

AnsiString UnreadableTexturesTitle() {
    return AnsiText("IOエラー");
}

AnsiString UnreadableTexturesMessage(const std::vector<AnsiString>& files) {
    AnsiString text = AnsiText("次のテクスチャ画像を読み込めませんでした。");
    for (const AnsiString& file : files)
        text += '\r' + file;
    return text;
}

std::optional<QImage> LoadTexturePicture(const AnsiString& path, bool* exists) {
    const AnsiString resolved = ResolveFileIgnoringCase(path);
    const bool found = FileExists(resolved);
    if (exists)
        *exists = found;
    if (!found)
        return std::nullopt;
    const std::optional<std::string> native = NativePath(resolved);
    if (!native)
        return std::nullopt;
    QImage picture;
    if (!picture.load(QString::fromStdString(*native)))
        return std::nullopt;
    return picture;
}
