// Times the table file writer and reader on 100,000 materials, against
// (a) reading the same bytes and splitting them into lines with plain std code,
// (s) a bare scan: reading the file in 1 MiB blocks and counting line ends with memchr, and
// (b) Python's csv module reading the same file, decoded from code page 932, row by row,
//     measured inside Python.
// Prints times and ratios; it asserts nothing. Build with optimisation to compare.
// The reader shares the lines among up to one thread per processor.
#include "../BestTime.h"
#include "data/TextureDataTable.h"
#include "platform/text/Encoding.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RecordCount = 100000;

AnsiString Cp932(const char* utf8) {
    return Utf8ToCp932(utf8).value_or(AnsiString(utf8));
}

std::vector<TTextureInfo> MakeRecords() {
    const AnsiString names[] = {Cp932("インターロッキングブロック舗装"), Cp932("芝生（高麗芝）"),
                                Cp932("御影石 ソ表 貼り"), "Brick \"red\", 210x100"};
    const AnsiString makers[] = {Cp932("株式会社 造園資材"), "Quorel Materials"};
    std::vector<TTextureInfo> records(RecordCount);
    for (int i = 0; i < RecordCount; ++i) {
        TTextureInfo& r = records[static_cast<std::size_t>(i)];
        r.MethodName = names[i % 4] + " " + std::to_string(i);
        r.TextureFile = "/data/textures/tile" + std::to_string(i % 500) + ".bmp";
        r.ByCount = i % 3 == 0;
        r.RealSize = 0.001 * (i % 100000) + 0.5;
        r.SheetCount = i % 50;
        r.MakerName = makers[i % 2];
        r.TelephoneNo = "03-" + std::to_string(1000 + i % 9000) + "-5678";
        r.URL = "http://www.example.co.jp/products/" + std::to_string(i);
        r.UnitPrice = 1.25 * (i % 1000);
        r.Notice = i % 5 == 0 ? Cp932("在庫限り、納期は要問合せ") : AnsiString();
    }
    return records;
}

// Reads the file in large blocks and hands every line (without its CR LF)
// to `take`: plain std code, no parsing.
template <typename Take> void ForEachLine(const std::string& path, Take take) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return;
    std::vector<char> block(1 << 16);
    std::string line;
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) {
        const char* p = block.data();
        const char* end = p + n;
        while (p < end) {
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            const char* stop = lf ? static_cast<const char*>(lf) : end;
            line.append(p, stop);
            p = stop;
            if (lf) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                take(line);
                line.clear();
                ++p;
            }
        }
    }
    std::fclose(file);
}

// (b): Python's csv module; the time is measured inside Python, best of the runs.
std::optional<double> PythonCsvSeconds(const std::string& path, long& rows) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        return std::nullopt;
    const std::string command = "python3 -c \"import csv,sys,time\n"
                                "best=1e30\n"
                                "for _ in range(" +
                                std::to_string(Repeats) +
                                "):\n"
                                "  t=time.perf_counter()\n"
                                "  with open(sys.argv[1],newline='',encoding='cp932') as f:\n"
                                "    rows=0\n"
                                "    for row in csv.reader(f): rows+=1\n"
                                "  best=min(best,time.perf_counter()-t)\n"
                                "print(best,rows)\" '" +
                                path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    double seconds = -1;
    const int read = std::fscanf(pipe, "%lf %ld", &seconds, &rows);
    const int status = ::pclose(pipe);
    if (read != 2 || status != 0 || seconds < 0)
        return std::nullopt;
    return seconds;
}

// (s): the bytes read in 1 MiB blocks, line ends counted with memchr.
std::size_t CountLineEnds(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::vector<char> block(1 << 20);
    std::size_t lines = 0;
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) {
        const char* p = block.data();
        const char* const end = p + n;
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++lines;
            p = static_cast<const char*>(lf) + 1;
        }
    }
    std::fclose(file);
    return lines;
}

long FileSize(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const long bytes = std::ftell(file);
    std::fclose(file);
    return bytes;
}

} // namespace

int main() {
    SetDecimalSeparator('.');
    char folderTemplate[] = "/tmp/bench_table.XXXXXX";
    if (!::mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    const std::string path = folder + "/ZqBench.LTD";

    const std::vector<TTextureInfo> records = MakeRecords();
    std::vector<const TTextureInfo*> pointers;
    for (const TTextureInfo& r : records)
        pointers.push_back(&r);

    bool written = true;
    const double writeSeconds =
        BestTime([&] { written = WriteTextureTable(path, pointers) && written; });
    if (!written) {
        std::fprintf(stderr, "writing %s failed\n", path.c_str());
        return 1;
    }

    // The first read of the process: all of its memory is new to the process, and the system
    // must clear each page before handing it out.
    auto firstTable = std::make_unique<TTextureDataTable>();
    const auto firstStart = std::chrono::steady_clock::now();
    firstTable->LoadFromFile(path);
    const double firstSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - firstStart).count();
    firstTable.reset();

    // Each run reads into a new table, as the program does (it replaces its
    // table only when the read succeeded); freeing the old table is not timed.
    // The table storage keeps the huge blocks of a freed table for the next one.
    int result = 0;
    int count = 0;
    std::unique_ptr<TTextureDataTable> table;
    const double loadSeconds = BestTime(
        [&] {
            result = table->LoadFromFile(path);
            count = table->Count();
        },
        [&] {
            table.reset();
            table = std::make_unique<TTextureDataTable>();
        });
    // One more read, to see where its time goes: the processor in user code, the kernel (mostly
    // giving the new records their first pages), and how many pages it had to give.
    table = std::make_unique<TTextureDataTable>();
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    table->LoadFromFile(path);
    ::getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    const double userSeconds = seconds(after.ru_utime) - seconds(before.ru_utime);
    const double systemSeconds = seconds(after.ru_stime) - seconds(before.ru_stime);
    const long pageFaults = after.ru_minflt - before.ru_minflt;
    table.reset();
    // (a) keeps the lines, as the reader keeps its records; (a0) only looks at them.
    std::vector<std::string> lines;
    const double splitSeconds = BestTime(
        [&] { ForEachLine(path, [&](const std::string& line) { lines.push_back(line); }); },
        [&] { std::vector<std::string>().swap(lines); });
    std::size_t scanned = 0;
    const double scanSeconds = BestTime(
        [&] { ForEachLine(path, [&](const std::string& line) { scanned += line.size(); }); },
        [&] { scanned = 0; });
    std::size_t lineEnds = 0;
    const double bareSeconds = BestTime([&] { lineEnds = CountLineEnds(path); });
    long pythonRows = 0;
    const std::optional<double> pythonSeconds = PythonCsvSeconds(path, pythonRows);

    std::printf("table of %d materials, %.1f MB (best of %d runs)\n", RecordCount,
                static_cast<double>(FileSize(path)) / 1e6, Repeats);
    std::printf("  WriteTextureTable          %8.1f ms\n", writeSeconds * 1e3);
    std::printf("  LoadFromFile               %8.1f ms   result %d, %d records\n",
                loadSeconds * 1e3, result, count);
    std::printf("      one more LoadFromFile: user %.1f ms, kernel %.1f ms, %ld page faults\n",
                userSeconds * 1e3, systemSeconds * 1e3, pageFaults);
    std::printf("      first LoadFromFile of the process (memory new to it): %.1f ms\n",
                firstSeconds * 1e3);
    std::printf("  (a) read and split lines   %8.1f ms   %zu lines kept\n", splitSeconds * 1e3,
                lines.size());
    std::printf("  (a0) read and scan lines   %8.1f ms   %zu bytes seen\n", scanSeconds * 1e3,
                scanned);
    std::printf("  (s) bare scan of the bytes %8.1f ms   %zu line ends\n", bareSeconds * 1e3,
                lineEnds);
    if (pythonSeconds)
        std::printf("  (b) Python csv module      %8.1f ms   %ld rows\n", *pythonSeconds * 1e3,
                    pythonRows);
    else
        std::printf("  (b) Python csv module      not run (no python3)\n");
    std::printf("ratio LoadFromFile / (a) = %.2f   (goal: at most 5)\n",
                loadSeconds / splitSeconds);
    std::printf("ratio LoadFromFile / (a0) = %.2f  (the reader allocates its records and texts; "
                "(a0) allocates nothing)\n",
                loadSeconds / scanSeconds);
    std::printf("ratio LoadFromFile / (s) = %.1f  (goal: at most 30)\n", loadSeconds / bareSeconds);
    if (pythonSeconds)
        std::printf(
            "ratio (b) / LoadFromFile = %.1f  (Python csv, code page 932; goal: at least 10)\n",
            *pythonSeconds / loadSeconds);

    std::remove(path.c_str());
    ::rmdir(folder.c_str());
    return (result == 0 && count == RecordCount) ? 0 : 1;
}
