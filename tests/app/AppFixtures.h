#pragma once
// Table files and textures for the main window's tests, built from explicit
// bytes in a temporary folder.
#include "ScriptedUi.h"
#include "app/window/MainForm.h"
#include "data/TextureDataTable.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <initializer_list>

inline const char* const TableHeaderUtf8 =
    "左から、[工法名]、[テクスチャ]、[貼付形式]、[サイズ]、[枚数]、[メーカー名]、[問合せ電話]、["
    "ホームページ]、[標準単価]、[備考]";

// Record lines shared by the tests: a brick by size and a lawn by count.
inline const char* const BrickLine =
    "\"レンガ敷き\",\"brick.bmp\",\"1\",\"0.200\",\"0\",\"株式会社テラ\",\"03-5555-0101\","
    "\"http://www.example.com/brick\",\"1.250\",\"備考１\"";
inline const char* const LawnLine =
    "\"芝生\",\"lawn.bmp\",\"2\",\"1.000\",\"12\",\"緑化工業\",\"06-5555-0202\",\"\",\"\",\"\"";

inline void WriteBytes(const QString& path, const AnsiString& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline AnsiString ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return AnsiString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A table file: identification line, header line, then `records` (UTF-8
// lines, converted), every line ending in CR LF.
inline AnsiString TableBytes(std::initializer_list<const char*> records) {
    AnsiString bytes = "ZqLandscapeTextureTable.LTD\r\n" + Sjis(TableHeaderUtf8) + "\r\n";
    for (const char* record : records)
        bytes += Sjis(record) + "\r\n";
    return bytes;
}

inline void WriteTexture(const QString& path, const QColor& color, int width = 64,
                         int height = 64) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(path, "BMP");
}

// A path from Qt as the program holds it, with the platform's own delimiter.
inline AnsiString Ansi(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

// Waits until the thumbnails of the form's last load, made on worker threads, are all in its list.
inline bool WaitForThumbnails(const TMainForm& form) {
    return QTest::qWaitFor([&form] { return !form.ThumbnailsPending(); }, 30000);
}
