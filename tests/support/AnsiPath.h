#pragma once
#include "platform/text/AnsiString.h"
#include "platform/text/FileNames.h"

#include <QDir>
#include <QString>

// A path from Qt (UTF-8, '/' everywhere) as the program holds it: code page 932, with the
// platform's own delimiter.
inline AnsiString AnsiPath(const QString& path) {
    return FromNativePath(QDir::toNativeSeparators(path).toStdString()).value_or(AnsiString());
}
