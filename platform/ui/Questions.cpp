/*
 * Composes message texts in which each listed name starts with "\r", the line break of MessageBox,
 * and puts yes-or-no questions to the user.
 */
#include "Questions.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

#include <algorithm>
#include <set>
#include <string>

AnsiString ListedLines(const std::vector<AnsiString>& lines) {
    const std::size_t listed = std::min(lines.size(), MaxListedLines);
    AnsiString text;
    for (std::size_t i = 0; i < listed; ++i)
        text += '\r' + lines[i];
    // With 23 lines, 20 are listed and the last line counts the other 3.
    if (lines.size() > listed)
        text += AnsiText("\rほか ") + std::to_string(lines.size() - listed) + AnsiText(" 件");
    return text;
}

AnsiString ListedOnce(const std::vector<AnsiString>& lines) {
    std::set<AnsiString> seen;
    std::vector<AnsiString> distinct;
    // The set tells repeats apart; the vector keeps the order.
    for (const AnsiString& line : lines)
        if (seen.insert(line).second)
            distinct.push_back(line);
    return ListedLines(distinct);
}

bool AskYesNo(const AnsiString& question) {
    // Every answer but IDYES counts as No.
    return MessageBox(question, AnsiText("確認"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool AskToOverwrite(const AnsiString& name, const AnsiString& note) {
    return AskYesNo(AnsiText("以下のファイルを上書きしてもよろしいですか？\r") + name + note);
}
