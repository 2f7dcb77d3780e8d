#pragma once
// The questions the program asks (yes or no, titled "確認") and the bounded lists of names that
// its messages carry, so that every box fits on the screen however many files it names.
#include "platform/text/AnsiString.h"

#include <cstddef>
#include <vector>

// At most this many lines of a list are shown; the rest are counted on a last line.
inline constexpr std::size_t MaxListedLines = 20;

// "\r" and each of `lines`, at most MaxListedLines of them, then "\rほか N 件" for the rest.
AnsiString ListedLines(const std::vector<AnsiString>& lines);
// ListedLines of `lines` without repeats, in the order first met.
AnsiString ListedOnce(const std::vector<AnsiString>& lines);

// Asks `question` with Yes and No; true for Yes.
bool AskYesNo(const AnsiString& question);
// "以下のファイルを上書きしてもよろしいですか？", "\r", `name`, then `note` when given.
bool AskToOverwrite(const AnsiString& name, const AnsiString& note = {});
