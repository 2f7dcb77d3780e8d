/*
 * Converts between code page 932 bytes and QString, with UTF-8 as the step between them.
 */
#include "QtText.h"

#include "platform/text/Encoding.h"

QString ToQString(const AnsiString& text) {
    return QString::fromStdString(Cp932ToUtf8Lossy(text));
}

std::optional<AnsiString> FromQString(const QString& text) {
    return Utf8ToCp932(text.toStdString());
}

bool IsCp932Representable(const QString& text) {
    return FromQString(text).has_value();
}

AnsiString AnsiText(const char* utf8) {
    auto converted = Utf8ToCp932(utf8);
    // Release builds drop this assertion; a text that fails to convert is then empty.
    Q_ASSERT_X(converted, "AnsiText", utf8);
    return converted.value_or(AnsiString());
}
