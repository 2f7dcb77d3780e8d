// bench_thumbnail: MakeThumbnail against the full-decode way (QImage::load, then scaled to 60x30)
// for 24-bit BMPs of 1024², 2048² and 4096² pixels, and for a table of 1,000 materials whose
// textures are 100 distinct 2048² BMPs, both as bare thumbnails and as the main window's whole
// LoadTable. Both ways run in the same process on the same files.
//
// The page cache cannot be dropped without root, so both ways are measured with the files
// already in it (warm cache): every file is read once before anything is timed.
#include "app/list/RowTexts.h"
#include "app/window/MainForm.h"
#include "thumbnails/Thumbnail.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// A 24-bit BMP of `side`² pixels; `variant` changes a band of pixels so that files differ.
QByteArray Bitmap(int side, int variant) {
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y ^ variant) & 0xff);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    if (bytes.size() < 30 || bytes[28] != 24)
        qFatal("the bitmap was not written with 24 bits per pixel");
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Brings the file into the page cache.
void ReadThrough(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    while (!file.read(1 << 20).isEmpty()) {
    }
}

AnsiString Ansi(const QString& path) {
    return path.toStdString();
}

void Thumbnail(const QString& path) {
    TextureStatus status = TextureStatus::Missing;
    const QImage thumbnail = MakeThumbnail(Ansi(path), &status);
    if (status != TextureStatus::Loaded || thumbnail.size() != QSize(60, 30))
        qFatal("no thumbnail of %s", qPrintable(path));
}

void FullDecode(const QString& path) {
    QImage picture;
    if (!picture.load(path))
        qFatal("cannot decode %s", qPrintable(path));
    const QImage thumbnail = picture.scaled(60, 30);
    if (thumbnail.size() != QSize(60, 30))
        qFatal("no thumbnail of %s", qPrintable(path));
}

// Seconds per call: runs `work` at least `minimumRuns` times and for at least `minimumSeconds`.
double SecondsPerCall(const std::function<void()>& work, int minimumRuns, double minimumSeconds) {
    work(); // the first call pays for plugin loading and the like
    QElapsedTimer timer;
    timer.start();
    int runs = 0;
    while (runs < minimumRuns || timer.nsecsElapsed() < minimumSeconds * 1e9) {
        work();
        ++runs;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9 / runs;
}

QString Duration(double seconds) {
    if (seconds < 1e-3)
        return QStringLiteral("%1 us").arg(seconds * 1e6, 0, 'f', 1);
    if (seconds < 1)
        return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 1);
    return QStringLiteral("%1 s").arg(seconds, 0, 'f', 2);
}

void PrintRow(const QString& what, double fast, double full, double goal) {
    const double ratio = full / fast;
    std::printf("%-28s %12s %14s %10.0fx   %s\n", qPrintable(what), qPrintable(Duration(fast)),
                qPrintable(Duration(full)), ratio,
                goal <= 0       ? ""
                : ratio >= goal ? "(goal met)"
                                : "(below goal)");
}

// The bare positioned reads of the rows a thumbnail samples (24-bit, bottom-up, 54-byte
// headers), one after another from the page cache, into one buffer: what any thumbnail of the
// picture has to read at least.
void ReadSampledRows(const QString& path, int side) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open %s", qPrintable(path));
    const std::int64_t stride = (std::int64_t{side} * 3 + 3) / 4 * 4;
    std::vector<unsigned char> row(static_cast<std::size_t>(stride));
    for (int j = 0; j < ThumbnailHeight; ++j) {
        const std::int64_t fromTop = SampledSourceIndex(j, ThumbnailHeight, side);
        if (::pread(fd, row.data(), row.size(), 54 + (side - 1 - fromTop) * stride) !=
            static_cast<ssize_t>(row.size()))
            qFatal("cannot read %s", qPrintable(path));
    }
    ::close(fd);
}

void SingleFiles(const QTemporaryDir& dir) {
    std::printf("One thumbnail of a 24-bit BMP, time per call:\n");
    std::printf("%-28s %12s %14s %11s\n", "picture", "MakeThumbnail", "load+scaled", "ratio");
    for (const int side : {1024, 2048, 4096}) {
        const QString path = dir.filePath(QStringLiteral("single-%1.bmp").arg(side));
        WriteFile(path, Bitmap(side, 0));
        ReadThrough(path);
        const double fast = SecondsPerCall([&] { Thumbnail(path); }, 200, 0.5);
        const double full = SecondsPerCall([&] { FullDecode(path); }, 3, 1.0);
        PrintRow(QStringLiteral("%1x%1").arg(side), fast, full, side == 4096 ? 1000 : 0);
        if (side == 4096) {
            const double bare = SecondsPerCall([&] { ReadSampledRows(path, side); }, 200, 0.5);
            std::printf("ratio MakeThumbnail / bare positioned reads of its rows (4096x4096) = "
                        "%.2f   (%s; goal: at most 2)\n",
                        fast / bare, qPrintable(Duration(bare)));
        }
    }
}

// The table file naming the textures in turn, as the main window opens it.
QString WriteTable(const QTemporaryDir& dir, const std::vector<QString>& textures, int materials) {
    TTextureDataTable table;
    std::vector<const TTextureInfo*> records;
    for (int m = 0; m < materials; ++m)
        table.AddTexture("material " + std::to_string(m),
                         Ansi(textures[static_cast<std::size_t>(m) % textures.size()]), false, 1.0,
                         0, "maker", "03-5555-0000", "http://www.example.com/", 1.5, "");
    for (int m = 0; m < table.Count(); ++m)
        records.push_back(table.Items(m));
    const QString path = dir.filePath(QStringLiteral("materials.LTD"));
    if (!WriteTextureTable(Ansi(path), records))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// LoadTable of the main window against the same work with full decodes: read
// the file, decode every texture and scale it, make every row's texts.
void LoadTableOfMaterials(const QTemporaryDir& dir, const std::vector<QString>& textures) {
    const QString path = WriteTable(dir, textures, 1000);
    TMainForm form;
    const double fast = SecondsPerCall(
        [&] {
            form.LoadTable(Ansi(path));
            while (form.ThumbnailsPending()) // the thumbnails come from worker threads
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (form.ListModel().RowCount() != 1000)
                qFatal("LoadTable did not fill the list");
        },
        3, 0.5);
    const double full = SecondsPerCall(
        [&] {
            TTextureDataTable table;
            if (table.LoadFromFile(Ansi(path)) != 0)
                qFatal("cannot read %s", qPrintable(path));
            for (int m = 0; m < table.Count(); ++m) {
                FullDecode(QString::fromStdString(table.Items(m)->TextureFile));
                RowTexts(*table.Items(m));
            }
        },
        1, 0.0);
    PrintRow(QStringLiteral("LoadTable of the table"), fast, full, 100);
}

void TableOfMaterials(const QTemporaryDir& dir) {
    constexpr int Materials = 1000, Textures = 100, Side = 2048;
    std::vector<QString> textures;
    for (int i = 0; i < Textures; ++i) {
        textures.push_back(dir.filePath(QStringLiteral("texture-%1.bmp").arg(i)));
        WriteFile(textures.back(), Bitmap(Side, i));
        ReadThrough(textures.back());
    }
    auto everyMaterial = [&](const std::function<void(const QString&)>& make) {
        for (int m = 0; m < Materials; ++m)
            make(textures[static_cast<std::size_t>(m % Textures)]);
    };
    const double fast = SecondsPerCall([&] { everyMaterial(Thumbnail); }, 3, 0.5);
    const double full = SecondsPerCall([&] { everyMaterial(FullDecode); }, 1, 0.0);
    std::printf("\nA table of %d materials, textures %d distinct %dx%d BMPs, all thumbnails:\n",
                Materials, Textures, Side, Side);
    std::printf("%-28s %12s %14s %11s\n", "run", "MakeThumbnail", "load+scaled", "ratio");
    PrintRow(QStringLiteral("1,000 thumbnails in order"), fast, full, 100);
    LoadTableOfMaterials(dir, textures);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    std::printf("Warm page cache for both ways: every file is read once before it is timed\n"
                "(dropping the cache needs root). Files in %s\n",
                qPrintable(dir.path()));
#ifndef NDEBUG
    std::printf("This is an unoptimised build: MakeThumbnail runs slower than in a release build,\n"
                "while the full decode runs in the installed Qt either way.\n");
#endif
    std::printf("\n");
    SingleFiles(dir);
    TableOfMaterials(dir);
    return 0;
}
