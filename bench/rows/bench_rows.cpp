// bench_rows: every row command (add, edit, copy, delete, move, undo, redo, and the commands on
// several rows: deleting, moving and duplicating 1,000 selected rows, a drag, the price change of
// 1,000 rows, a sort of every row and its undo) on a table of 50,000 materials in the main window,
// each from the command to the end of the repaint it causes (the document, the list model, the view
// and the window's own reactions, all on the GUI thread; the edit dialog itself is not part of it).
// The best of a few runs of each; the slowest command is printed as a ratio of one frame (16 ms).
#include "../BestTime.h"
#include "app/window/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Materials = 50000;
constexpr double Frame = 0.016;

std::string WriteTable(const QTemporaryDir& dir) {
    TTextureDataTable table;
    for (int m = 0; m < Materials; ++m)
        table.AddTexture("material " + std::to_string(m), "texture.bmp", m % 2 == 0, 1.0, 0,
                         "maker", "03-5555-0000", "http://www.example.com/", 1.5, "");
    std::vector<const TTextureInfo*> records;
    for (int m = 0; m < table.Count(); ++m)
        records.push_back(table.Items(m));
    const std::string path = dir.filePath(QStringLiteral("materials.LTD")).toStdString();
    if (!WriteTextureTable(path, records))
        qFatal("cannot write %s", path.c_str());
    return path;
}

struct Command {
    const char* name;
    std::function<void()> run;
    std::function<void()> prepare = [] {
    }; // untimed, before each run
};

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QImage texture(64, 64, QImage::Format_RGB32);
    texture.fill(Qt::darkRed);
    texture.save(dir.filePath(QStringLiteral("texture.bmp")), "BMP");
    const std::string table = WriteTable(dir);

    TMainForm form;
    form.show();
    form.LoadTable(table);
    while (form.ThumbnailsPending())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    TTableDocument& document = *form.Document;
    const int middle = Materials / 2;
    form.ListView->SelectRow(middle);
    form.ListView->scrollTo(form.ListModel().index(middle, 0));
    // Each command, then whatever it posted and the repaint of the window.
    auto timed = [&form](const Command& command) {
        return BestTime(
            [&] {
                command.run();
                QApplication::processEvents();
                form.repaint();
            },
            [&] {
                command.prepare();
                QApplication::processEvents();
                form.repaint();
            });
    };
    // Every 50th row from the middle on: a selection spread over many runs of rows.
    std::vector<int> thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.push_back(Materials / 4 + 25 * i);
    bool descending = false;
    TTextureInfo edited = *document.Record(middle);
    edited.MethodName = "edited";
    const std::vector<Command> commands = {
        {"add",
         [&] {
             document.InsertRow(document.RowCount(), edited, QStringLiteral("add"));
         }},
        {"edit",
         [&] {
             edited.UnitPrice += 1;
             document.ChangeRow(middle, edited);
         }},
        {"copy",
         [&] {
             document.InsertRow(document.RowCount(), *document.Record(middle),
                                QStringLiteral("copy"));
         }},
        {"delete",
         [&] {
             document.DeleteRow(middle);
         }},
        {"move up",
         [&] {
             document.MoveRow(middle, middle - 1);
         }},
        {"undo",
         [&] {
             document.History().Undo();
         }},
        {"redo", [&] { document.History().Redo(); },
         [&] {
             document.History().Undo();
         }},
        {"delete 1000", [&] { document.DeleteRows(thousand); },
         [&] {
             if (document.RowCount() < Materials)
                 document.History().Undo();
         }},
        {"move 1000 up",
         [&] {
             form.ListView->SelectRows(thousand);
             form.RowCommands->MoveSelected(-1);
         }},
        {"duplicate 1000",
         [&] {
             form.ListView->SelectRows(thousand);
             form.RowCommands->DuplicateSelected();
         }},
        {"drag 1000",
         [&] {
             document.MoveRowsBefore(thousand, 10);
         }},
        {"price 1000",
         [&] {
             form.ListView->SelectRows(thousand);
             form.RowCommands->ChangeSelectedPrices({TPriceChange::Kind::Percent, 101.0});
         }},
        {"sort all",
         [&] { form.RowCommands->SortRows(TMaterialListModel::ColumnMethodName, true); },
         [&] {
             form.RowCommands->SortRows(TMaterialListModel::ColumnMethodName, false);
         }},
        {"undo sort", [&] { document.History().Undo(); },
         [&] {
             form.RowCommands->SortRows(TMaterialListModel::ColumnMethodName,
                                        descending = !descending);
         }},
    };
    std::printf("Row commands on a table of %d materials, to the repaint (best of %d):\n",
                Materials, Repeats);
    double slowest = 0;
    const char* slowestName = "";
    for (const Command& command : commands) {
        const double seconds = timed(command);
        std::printf("  %-14s %8.3f ms\n", command.name, seconds * 1e3);
        if (seconds > slowest) {
            slowest = seconds;
            slowestName = command.name;
        }
    }
    std::printf("slowest command (%s) / one frame of 16 ms: %.3f (goal: below 1)\n", slowestName,
                slowest / Frame);
    return 0;
}
