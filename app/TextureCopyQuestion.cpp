/*
 * Asks whether textures lying outside a table file's folder should be copied there, then has them
 * copied and reports failures. The outer function gets the list, stops when it is empty or the
 * user declines, and passes the files that could not be copied to an error box. Both boxes list
 * files through one bounded formatter.
 */
#include "TextureCopyQuestion.h"

#include "data/TextureCopies.h"
#include "platform/text/FileNames.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

#include <algorithm>
#include <string>

namespace {

// The names of `files` without their folders, each once.
std::vector<AnsiString> DistinctNames(const std::vector<AnsiString>& files) {
    std::vector<AnsiString> names;
    for (const AnsiString& file : files) {
        const AnsiString name = ExtractFileName(file);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

bool AskToCopy(const std::vector<AnsiString>& textures) {
    const AnsiString question = AnsiText("次のテクスチャ画像は保存先のフォルダにありません。\r"
                                         "保存先のフォルダにコピーしますか？") +
                                BoundedLines(DistinctNames(textures));
    return MessageBox(question, AnsiText("確認"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ReportFailedCopies(const std::vector<AnsiString>& textures) {
    MessageBox(AnsiText("次のテクスチャ画像を保存先のフォルダにコピーできませんでした。") +
                   BoundedLines(textures),
               AnsiText("IOエラー"), MB_OK | MB_ICONERROR);
}

} // namespace

// Every line is led by a carriage return, so the result can be appended straight to a message; no
// lines give an empty text. With 12 lines and `shown` at 10, ten are listed and a last line counts
// the other 2.
AnsiString BoundedLines(const std::vector<AnsiString>& lines, std::size_t shown) {
    AnsiString text;
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i)
        text += '\r' + lines[i];
    if (lines.size() > shown)
        text += AnsiText("\rほか ") + std::to_string(lines.size() - shown) + AnsiText(" 件");
    return text;
}

void OfferToCopyTexturesBesideTable(const std::vector<TTextureInfo*>& records,
                                    const AnsiString& tableFile) {
    const std::vector<AnsiString> outside = TexturesOutsideTableFolder(
        std::vector<const TTextureInfo*>(records.begin(), records.end()), tableFile);
    if (outside.empty() || !AskToCopy(outside))
        return;
    const std::vector<AnsiString> failed = CopyTexturesBesideTable(records, tableFile);
    if (!failed.empty())
        ReportFailedCopies(failed);
}
