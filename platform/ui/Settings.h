#pragma once
// The registry accessor of the original platform, on QSettings: organisation
// "Quorel", application "TextureTable"; sections are QSettings groups.
#include "platform/text/AnsiString.h"

#include <optional>

class TRegIniFile {
public:
    // nullopt when the section or the value does not exist.
    std::optional<AnsiString> ReadString(const AnsiString& section, const AnsiString& ident) const;
    // False when the value could not be stored.
    bool WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value);
};
