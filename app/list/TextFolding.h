#pragma once
// Text folding for search: two texts that a Japanese reader takes for the same
// word fold to the same text.
#include <QString>

// Folds `text` so that a plain substring test finds what the user meant:
// full-width letters, digits and signs become ASCII, half-width katakana become
// full-width (ｶﾞ becomes ガ, one character), hiragana become katakana, and ASCII
// letters become lower case. The result is for comparing only, never shown.
QString FoldForSearch(const QString& text);
