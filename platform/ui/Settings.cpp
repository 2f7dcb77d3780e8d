/*
 * Stores code page 932 strings as Unicode text under the key "section/ident". Each call opens its
 * own QSettings object, so the class holds no state.
 */
#include "Settings.h"

#include "QtText.h"

#include <QSettings>

namespace {
QSettings ApplicationSettings() {
    return QSettings(QStringLiteral("Quorel"), QStringLiteral("TextureTable"));
}
QString Key(const AnsiString& section, const AnsiString& ident) {
    return ToQString(section) + QLatin1Char('/') + ToQString(ident);
}
} // namespace

std::optional<AnsiString> TRegIniFile::ReadString(const AnsiString& section,
                                                  const AnsiString& ident) const {
    const QSettings settings = ApplicationSettings();
    const QVariant value = settings.value(Key(section, ident));
    if (!value.isValid())
        return std::nullopt;
    // A stored text that code page 932 cannot hold also gives nullopt, like a missing value.
    return FromQString(value.toString());
}

bool TRegIniFile::WriteString(const AnsiString& section, const AnsiString& ident,
                              const AnsiString& value) {
    QSettings settings = ApplicationSettings();
    settings.setValue(Key(section, ident), ToQString(value));
    // Without sync the write could still be pending, and status would not yet show its failure.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
