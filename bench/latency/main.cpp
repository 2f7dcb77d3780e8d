// bench_latency: the thumbnails of a table of 1,000 materials over 100 distinct 2048x2048 BMPs in
// a slow folder, where every read waits 2 ms (the preload library libslowfolder.so beside this
// program; nothing there is in the page cache). Measured in one run: the main window's LoadTable
// until every thumbnail is in the list, while a 5 ms timer notes how late it fires (the longest
// time the GUI thread was kept busy); against making the 100 thumbnails one after another on one
// thread, each reading its rows one after another, with the same delay. Prints the ratio.
#include "../Bitmap24.h"
#include "app/window/MainForm.h"
#include "thumbnails/Thumbnail.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Materials = 1000;
constexpr int Textures = 100;
constexpr int Side = 2048;

// A 24-bit BMP of Side² pixels. Only its headers are written: the pixels are a hole that reads as
// black, which costs no disk and reads the same under the delay.
void WriteSparseBitmap(const std::string& path) {
    const std::string bytes = Bitmap24Header(Side);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::ftruncate(fd, 54 + static_cast<off_t>(Bitmap24Stride(Side)) * Side) != 0)
        qFatal("cannot write %s", path.c_str());
    ::close(fd);
}

std::string TexturePath(const std::string& folder, int t) {
    return folder + "/texture-" + std::to_string(t) + ".bmp";
}

std::string WriteTable(const std::string& folder) {
    TTextureDataTable table;
    for (int m = 0; m < Materials; ++m)
        table.AddTexture("material " + std::to_string(m),
                         "texture-" + std::to_string(m % Textures) + ".bmp", false, 1.0, 0, "maker",
                         "03-5555-0000", "http://www.example.com/", 1.5, "");
    std::vector<const TTextureInfo*> records;
    for (int m = 0; m < table.Count(); ++m)
        records.push_back(table.Items(m));
    const std::string path = folder + "/materials.LTD";
    if (!WriteTextureTable(path, records))
        qFatal("cannot write %s", path.c_str());
    return path;
}

// Starts this program again with the slow folder in place.
int RunSlowed(char* self, const std::string& folder) {
    std::string shim = self;
    shim = shim.substr(0, shim.rfind('/') + 1) + "libslowfolder.so";
    ::setenv("LD_PRELOAD", shim.c_str(), 1);
    ::setenv("SLOW_FOLDER", folder.c_str(), 1);
    ::setenv("SLOW_FOLDER_DELAY_US", "2000", 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1); // the user's settings stay
    ::execl(self, self, folder.c_str(), static_cast<char*>(nullptr));
    std::perror("exec");
    return 1;
}

double OneAfterAnother(const std::string& folder) {
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < Textures; ++t) {
        TextureStatus status = TextureStatus::Missing;
        MakeThumbnail(TexturePath(folder, t), &status, ThumbnailReads::Sequential);
        if (status != TextureStatus::Loaded)
            qFatal("no thumbnail of texture %d", t);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

struct WindowRun {
    double seconds = 0;
    double loadTable = 0;      // until LoadTable returned
    double longestBlock = 0;   // the timer's greatest lateness
    double longestBlockAt = 0; // when it ended, from the start of LoadTable
};

WindowRun InTheWindow(const std::string& table) {
    TMainForm form;
    form.show();
    QApplication::processEvents();
    constexpr int Interval = 5;
    QElapsedTimer sinceTick, timer;
    double longest = 0, longestAt = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(Interval);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double late = static_cast<double>(sinceTick.nsecsElapsed()) / 1e9 - Interval / 1e3;
        if (late > longest) {
            longest = late;
            longestAt = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        }
        sinceTick.restart();
    });
    timer.start();
    sinceTick.start();
    ticker.start();
    form.LoadTable(table);
    const double loadTable = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    while (form.ThumbnailsPending())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    ticker.stop();
    if (form.ListModel().RowCount() != Materials)
        qFatal("LoadTable did not fill the list");
    return {seconds, loadTable, std::max(longest, 0.0), longestAt};
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2) { // first start: write the files, then run slowed
        char folderTemplate[] = "/tmp/bench_latency.XXXXXX";
        if (!::mkdtemp(folderTemplate))
            return 1;
        const std::string folder = folderTemplate;
        for (int t = 0; t < Textures; ++t)
            WriteSparseBitmap(TexturePath(folder, t));
        WriteTable(folder);
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0)
            return RunSlowed(argv[0], folder);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::system(("rm -rf '" + folder + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    QApplication app(argc, argv);
    const std::string folder = argv[1];
    std::printf("%d materials over %d distinct %dx%d BMPs in a folder where every read waits "
                "2 ms\n",
                Materials, Textures, Side, Side);
    const WindowRun window = InTheWindow(folder + "/materials.LTD");
    const double serial = OneAfterAnother(folder);
    std::printf(
        "  main window, all thumbnails in     %8.1f ms   (GUI thread busy at most %.1f ms)\n",
        window.seconds * 1e3, window.longestBlock * 1e3);
    std::printf("  (LoadTable itself returned after   %8.1f ms)\n", window.loadTable * 1e3);
    std::printf("  one after another, rows in turn    %8.1f ms\n", serial * 1e3);
    std::printf("ratio one after another / main window = %.1f   (goal: at least 8)\n",
                serial / window.seconds);
    std::printf("longest GUI block = %.1f ms, ending %.1f ms after LoadTable began   (goal: at "
                "most 50)\n",
                window.longestBlock * 1e3, window.longestBlockAt * 1e3);
    return 0;
}
