/*
 * Finds the records whose texture file does not exist and looks for files of the same names in a
 * folder the user picks. SearchMissingTextures runs the whole course: it collects the missing
 * records, asks, searches the folder tree once for all names, then points each record at its file
 * or at a copy beside the table. Records are passed as pointers and changed in place, while
 * indices into the same vector tell which ones are missing or changed.
 */
#include "MissingTextures.h"

#include "data/TextureCopies.h"

#include "platform/text/FileNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"

#include <QCursor>
#include <QDirIterator>
#include <QGuiApplication>

#include <string>
#include <tuple>

namespace {

// Lowers A to Z only. In code page 932 the second byte of a double-byte character can have the
// value of a letter: ア is 0x83 0x41, and 0x41 is 'A'. Changing that byte would turn it into
// another character, so lead bytes skip their successor.
AnsiString LowerAscii(AnsiString text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c))
            ++i; // the second byte of a double-byte character is no letter
        else if (c >= 'A' && c <= 'Z')
            text[i] = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

AnsiString TextureName(const TTextureInfo& record) {
    return ExtractForeignFileName(record.TextureFile);
}

// "工法名：name　テクスチャ：file" for each material, as a bounded list.
AnsiString MaterialLines(const std::vector<TTextureInfo*>& records,
                         const std::vector<std::size_t>& indices) {
    std::vector<AnsiString> lines;
    for (std::size_t index : indices) {
        const TTextureInfo& record = *records[index];
        lines.push_back(AnsiText("工法名：") + record.MethodName + AnsiText("　テクスチャ：") +
                        TextureName(record));
    }
    return ListedLines(lines);
}

std::optional<AnsiString> PickSearchFolder(QWidget* parent, const AnsiString& startFolder) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Folder;
    request.initialDir = startFolder;
    return RunFileDialog(parent, request);
}

// What became of one missing texture.
enum class Outcome { Found, NotFound, CopyFailed };

// Puts the file found for `record` beside the table and points the record at it. A different file
// of the same name there is never taken for it: the copy gets a free name, as a save's copies do.
Outcome TakeFoundFile(TTextureInfo& record, const AnsiString& found,
                      const AnsiString& tableFolder) {
    // Without a table folder there is nowhere to copy to, so the record names the file where it
    // was found.
    if (tableFolder.empty()) {
        record.TextureFile = found;
        return Outcome::Found;
    }
    const std::optional<AnsiString> copy =
        CopyTextureIntoFolder(found, tableFolder, TextureName(record));
    if (!copy)
        return Outcome::CopyFailed;
    record.TextureFile = *copy;
    return Outcome::Found;
}

// A record whose copy failed appears twice: by material under the textures still missing, and by
// file under the failed copies.
AnsiString Summary(const std::vector<TTextureInfo*>& records, std::size_t found,
                   const std::vector<std::size_t>& stillMissing,
                   const std::vector<AnsiString>& failedCopies) {
    AnsiString text = std::to_string(found) + AnsiText("件のテクスチャ画像が見つかりました。\r");
    if (stillMissing.empty())
        text += AnsiText("見つからないテクスチャ画像はもうありません。\r");
    else
        text += AnsiText("まだ見つからないテクスチャ画像：") +
                MaterialLines(records, stillMissing) + "\r";
    if (!failedCopies.empty())
        text += AnsiText("テーブルのフォルダにコピーできなかったファイル：") +
                ListedLines(failedCopies) + "\r";
    return text;
}

} // namespace

bool TextureIsMissing(const AnsiString& TextureFile) {
    return !FileExists(ResolveFileIgnoringCase(TextureFile));
}

// Gives ascending indices into `records`. A record without a texture name has nothing to look for
// and does not count as missing.
std::vector<std::size_t> MissingTextureRecords(const std::vector<TTextureInfo*>& records) {
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!TextureName(*records[i]).empty() && TextureIsMissing(records[i]->TextureFile))
            missing.push_back(i);
    return missing;
}

// Walks the tree once, whatever the number of names, and keeps the best match for each lower-case
// name. The result is keyed by the names as the caller wrote them and holds no entry for a name
// that was not found.
std::map<AnsiString, AnsiString> FindFilesByName(const AnsiString& folder,
                                                 const std::vector<AnsiString>& names) {
    std::map<AnsiString, std::tuple<int, AnsiString>> best; // lower-case name -> (depth, path)
    // Depth -1 marks a name with no match yet. Names that differ only in ASCII case share one
    // entry.
    for (const AnsiString& name : names)
        best.emplace(LowerAscii(name), std::make_tuple(-1, AnsiString()));
    const std::optional<std::string> native = NativePath(folder);
    if (!native || names.empty())
        return {};
    const QString root = QString::fromStdString(*native);
    // Depth is the number of slashes beyond those of the root: under /a/b, the file /a/b/x.bmp
    // gets 3 - 2 = 1 and /a/b/c/x.bmp gets 2.
    const auto rootDepth = root.count(QLatin1Char('/'));
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const std::optional<AnsiString> name = FromNativePath(files.fileName().toStdString());
        if (!name)
            continue; // a name code page 932 cannot hold is no texture name
        const auto wanted = best.find(LowerAscii(*name));
        const std::optional<AnsiString> found = FromNativePath(path.toStdString());
        if (wanted == best.end() || !found || !FileExists(*found))
            continue;
        const auto candidate =
            std::make_tuple(static_cast<int>(path.count(QLatin1Char('/')) - rootDepth), *found);
        // Tuples compare by depth first and by path second, so the file nearest the root wins and
        // the path decides between equals. The choice therefore does not depend on the order in
        // which the iterator delivers files.
        if (std::get<0>(wanted->second) < 0 || candidate < wanted->second)
            wanted->second = candidate;
    }
    std::map<AnsiString, AnsiString> result;
    for (const AnsiString& name : names) {
        // at() finds an entry for each name, since all of them were put in before the walk. A
        // repeated name is simply not added a second time.
        const auto& [depth, path] = best.at(LowerAscii(name));
        if (depth >= 0)
            result.emplace(name, path);
    }
    return result;
}

// Returns the indices of the records whose TextureFile was changed, in ascending order. The result
// is empty when nothing was missing, the user declined or cancelled, or no file could be taken.
std::vector<std::size_t> SearchMissingTextures(QWidget* parent,
                                               const std::vector<TTextureInfo*>& records,
                                               const AnsiString& tableFolder,
                                               const AnsiString& startFolder) {
    const std::vector<std::size_t> missing = MissingTextureRecords(records);
    if (missing.empty()) {
        MessageBox(AnsiText("テクスチャ画像が見つからない材料はありません。"), AnsiText("確認"),
                   MB_OK | MB_ICONINFORMATION);
        return {};
    }
    const AnsiString question = AnsiText("テクスチャ画像が見つからない材料が") +
                                std::to_string(missing.size()) + AnsiText("件あります。") +
                                MaterialLines(records, missing) +
                                AnsiText("\r\rフォルダを選んで探しますか？");
    if (!AskYesNo(question))
        return {};
    const std::optional<AnsiString> folder = PickSearchFolder(parent, startFolder);
    if (!folder)
        return {};

    std::vector<AnsiString> names;
    for (std::size_t index : missing)
        names.push_back(TextureName(*records[index]));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::map<AnsiString, AnsiString> found = FindFilesByName(*folder, names);
    QGuiApplication::restoreOverrideCursor();

    std::vector<std::size_t> changed, stillMissing;
    std::vector<AnsiString> failedCopies;
    for (std::size_t index : missing) {
        TTextureInfo& record = *records[index];
        // The name is read before TakeFoundFile, which may give the record a copy with another
        // name; the key must be the one that was searched for.
        const auto file = found.find(TextureName(record));
        const Outcome outcome = file == found.end()
                                    ? Outcome::NotFound
                                    : TakeFoundFile(record, file->second, tableFolder);
        if (outcome == Outcome::Found)
            changed.push_back(index);
        else
            stillMissing.push_back(index);
        // CopyFailed comes only from TakeFoundFile, so `file` points at a real entry here and not
        // at the end of the map.
        if (outcome == Outcome::CopyFailed)
            failedCopies.push_back(file->second);
    }
    const unsigned icon = failedCopies.empty() ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBox(Summary(records, changed.size(), stillMissing, failedCopies),
               AnsiText(failedCopies.empty() ? "確認" : "IOエラー"), MB_OK | icon);
    return changed;
}
