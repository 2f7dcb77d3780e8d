#pragma once
// Code page 932 text at the edge of Qt widgets.
#include "platform/text/AnsiString.h"

#include <QString>
#include <optional>

// For display. Bytes that are not code page 932 show as U+FFFD.
QString ToQString(const AnsiString& text);
// nullopt when the text holds a character code page 932 cannot hold.
std::optional<AnsiString> FromQString(const QString& text);
bool IsCp932Representable(const QString& text);

// The program's own texts, written as UTF-8 literals in the source, as the code
// page 932 bytes the model holds. Every such text is representable.
AnsiString AnsiText(const char* utf8);
