#include "TexturePicture.h"

#include "platform/text/FileNames.h"
#include "platform/ui/QtText.h"
#include "thumbnails/Thumbnail.h"

#include <algorithm>
#include <set>
#include <string>

AnsiString UnreadableTexturesTitle() {
    return AnsiText("IOエラー");
}

namespace {

// `files` without repeats, in the order first met.
std::vector<AnsiString> EachOnce(const std::vector<AnsiString>& files) {
    std::set<AnsiString> seen;
    std::vector<AnsiString> distinct;
    for (const AnsiString& file : files)
        if (seen.insert(file).second)
            distinct.push_back(file);
    return distinct;
}

} // namespace

AnsiString ListedOnce(const std::vector<AnsiString>& files) {
    const std::vector<AnsiString> distinct = EachOnce(files);
    const std::size_t listed = std::min(distinct.size(), MaxListedTextures);
    AnsiString text;
    for (std::size_t i = 0; i < listed; ++i)
        text += '\r' + distinct[i];
    if (distinct.size() > listed)
        text += AnsiText("\rほか ") + std::to_string(distinct.size() - listed) + AnsiText(" 件");
    return text;
}

AnsiString UnreadableTexturesMessage(const std::vector<AnsiString>& files) {
    return AnsiText("次のテクスチャ画像を読み込めませんでした。") + ListedOnce(files);
}

std::optional<QImage> LoadTexturePicture(const AnsiString& path, bool* exists, QSize bound) {
    const AnsiString resolved = ResolveFileIgnoringCase(path);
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
