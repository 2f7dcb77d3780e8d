/*
 * Finds the textures outside the table's folder, asks once about all of them, has them copied and
 * works out which records changed. Nothing is touched when there are none or the user declines.
 * The copying step edits the records in place and returns only the failures, so the changed
 * records are found by comparing their file names before and after.
 */
#include "TextureCopyQuestion.h"

#include "data/TextureCopies.h"
#include "dialogs/TexturePicture.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"

#include <string>

namespace {

// The names of `files` without their folders.
std::vector<AnsiString> Names(const std::vector<AnsiString>& files) {
    std::vector<AnsiString> names;
    for (const AnsiString& file : files)
        names.push_back(ExtractFileName(file));
    return names;
}

bool AskToCopy(const std::vector<AnsiString>& textures) {
    const AnsiString question = AnsiText("次のテクスチャ画像は保存先のフォルダにありません。\r"
                                         "保存先のフォルダにコピーしますか？") +
                                ListedOnce(Names(textures));
    return AskYesNo(question);
}

void ReportFailedCopies(const std::vector<AnsiString>& textures) {
    MessageBox(AnsiText("次のテクスチャ画像を保存先のフォルダにコピーできませんでした。") +
                   ListedOnce(textures),
               AnsiText("IOエラー"), MB_OK | MB_ICONERROR);
}

} // namespace

std::vector<std::size_t> OfferToCopyTexturesBesideTable(const std::vector<TTextureInfo*>& records,
                                                        const AnsiString& tableFile) {
    // A vector of pointers does not convert to one of const pointers, hence the temporary copy.
    const std::vector<AnsiString> outside = TexturesOutsideTableFolder(
        std::vector<const TTextureInfo*>(records.begin(), records.end()), tableFile);
    if (outside.empty() || !AskToCopy(outside))
        return {};
    // Must be taken before the copying, which overwrites TextureFile. Entry i belongs to record i.
    std::vector<AnsiString> before;
    for (const TTextureInfo* record : records)
        before.emplace_back(record->TextureFile);
    const std::vector<AnsiString> failed = CopyTexturesBesideTable(records, tableFile);
    if (!failed.empty())
        ReportFailedCopies(failed);
    // A record whose TextureFile is the same as before is left out, even if the user agreed to
    // copy.
    std::vector<std::size_t> copied;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i]->TextureFile != before[i])
            copied.push_back(i);
    return copied;
}
