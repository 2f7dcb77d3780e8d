// bench_open: from process start to the window shown with all rows, for a table of 10,000
// materials over 20 distinct 1024x1024 textures against an empty table; and the peak resident
// memory of the program with 10,000 and 50,000 rows. The program is the real `sorvane` beside
// this executable, on the offscreen platform, asked through SORVANE_REPORT_FIRST_PAINT to say
// when it has painted its rows and to quit once its thumbnails are made. Prints ratios.
#include "../Bitmap24.h"
#include "data/TextureDataTable.h"
#include "platform/text/NumberText.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 7;

// A 24-bit BMP of `side`² pixels, a pattern changed by `variant`.
void WriteBitmap(const std::string& path, int side, int variant) {
    std::string bytes = Bitmap24Header(side);
    std::string row(Bitmap24Stride(side), '\0');
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            row[static_cast<std::size_t>(3 * x)] = static_cast<char>((x ^ variant) & 0xff);
            row[static_cast<std::size_t>(3 * x + 1)] = static_cast<char>(y & 0xff);
            row[static_cast<std::size_t>(3 * x + 2)] = static_cast<char>(variant * 12);
        }
        bytes += row;
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string WriteTable(const std::string& folder, const std::string& name, int materials,
                       int textures) {
    TTextureDataTable table;
    for (int m = 0; m < materials; ++m)
        table.AddTexture("material " + std::to_string(m),
                         "texture-" + std::to_string(m % textures) + ".bmp", m % 3 == 0,
                         0.25 * (m % 40), m % 50, "maker " + std::to_string(m % 7),
                         "03-5555-" + std::to_string(1000 + m % 9000),
                         "http://www.example.com/" + std::to_string(m), 1.5 * (m % 100), "");
    std::vector<const TTextureInfo*> records;
    for (int m = 0; m < table.Count(); ++m)
        records.push_back(table.Items(m));
    const std::string path = folder + "/" + name;
    if (!WriteTextureTable(path, records)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

struct Launch {
    double paintedSeconds = -1; // from before the start of the process to its "painted" line
    int rows = -1;
    long peakKb = -1;
};

// Runs the program on `table` and reads its report.
Launch Run(const std::string& program, const std::string& table) {
    int out[2];
    if (::pipe(out) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(table.c_str()),
                            nullptr};
    Launch launch;
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(1);
    }
    ::close(out[1]);
    std::FILE* report = ::fdopen(out[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, report)) {
        if (std::sscanf(line, "painted %d", &launch.rows) == 1)
            launch.paintedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::sscanf(line, "peak-kb %ld", &launch.peakKb);
    }
    std::fclose(report);
    int status = 0;
    ::waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return launch;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string ExecutableFolder() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    std::string self(path.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    return self.substr(0, self.rfind('/'));
}

} // namespace

int main() {
    SetDecimalSeparator('.');
    const std::string program = ExecutableFolder() + "/sorvane";
    char folderTemplate[] = "/tmp/bench_open.XXXXXX";
    if (!::mkdtemp(folderTemplate))
        return 1;
    const std::string folder = folderTemplate;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("SORVANE_REPORT_FIRST_PAINT", "1", 1);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1); // leaves the user's settings alone

    constexpr int Textures = 20;
    for (int t = 0; t < Textures; ++t)
        WriteBitmap(folder + "/texture-" + std::to_string(t) + ".bmp", 1024, t);
    const std::string empty = WriteTable(folder, "empty.LTD", 0, Textures);
    const std::string tenThousand = WriteTable(folder, "rows10000.LTD", 10000, Textures);
    const std::string fiftyThousand = WriteTable(folder, "rows50000.LTD", 50000, Textures);

    Run(program, tenThousand); // brings the program, Qt and the files into the page cache
    std::vector<double> emptyTimes, fullTimes;
    long peak0 = 0, peak10 = 0, peak50 = 0;
    int rows = 0;
    for (int run = 0; run < Runs; ++run) { // alternated, so that both meet the same machine
        const Launch a = Run(program, empty);
        const Launch b = Run(program, tenThousand);
        emptyTimes.push_back(a.paintedSeconds);
        fullTimes.push_back(b.paintedSeconds);
        peak0 = std::max(peak0, a.peakKb);
        peak10 = std::max(peak10, b.peakKb);
        rows = b.rows;
    }
    const Launch c = Run(program, fiftyThousand);
    peak50 = c.peakKb;

    const double emptyMedian = Median(emptyTimes), fullMedian = Median(fullTimes);
    std::printf("Process start to the first paint of the list (median of %d, offscreen):\n", Runs);
    std::printf("  empty table                      %8.1f ms\n", emptyMedian * 1e3);
    std::printf("  10,000 materials, 20 textures    %8.1f ms   (%d rows painted)\n",
                fullMedian * 1e3, rows);
    std::printf("ratio open 10,000 / empty = %.2f   (goal: at most 1.3)\n",
                fullMedian / emptyMedian);
    std::printf("Peak resident memory, all thumbnails made:\n");
    std::printf("  empty table          %7.1f MB\n", static_cast<double>(peak0) / 1024);
    std::printf("  10,000 materials     %7.1f MB   (goal: at most 80)\n",
                static_cast<double>(peak10) / 1024);
    std::printf("  50,000 materials     %7.1f MB   (goal: at most 150; %d rows painted)\n",
                static_cast<double>(peak50) / 1024, c.rows);

    std::system(("rm -rf '" + folder + "'").c_str());
    return rows == 10000 && c.rows == 50000 ? 0 : 1;
}
