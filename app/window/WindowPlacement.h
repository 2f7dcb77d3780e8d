#pragma once
// The main window as the user left it: its place and size (and whether it was
// maximized) and the widths of the list's columns, kept in the settings beside
// the data folder. A place on no screen any more (a monitor unplugged) is not
// taken: the window keeps its default place.
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class QTableView;
class QWidget;

struct TWindowPlacement {
    QRect Geometry; // the normal geometry, without the frame
    bool Maximized = false;
    QList<int> ColumnWidths;
};

// The settings' texts: "x,y,width,height[,max]" and "w,w,w,...".
QString PlacementText(const TWindowPlacement& placement);
QString ColumnWidthsText(const QList<int>& widths);
// nullopt for a text that is not a placement (or not a list of widths).
std::optional<TWindowPlacement> ParsePlacement(const QString& geometry, const QString& widths);

// True when the top of `geometry` (where the caption is grabbed) lies on one of `screens`
// far enough to be reached.
bool IsReachable(const QRect& geometry, const QList<QRect>& screens);

// Reads the placement from the settings and applies what is usable; columns
// beyond `columnCount` and widths below 1 are ignored.
void RestoreWindowPlacement(QWidget& window, QTableView& list, int columnCount);
void SaveWindowPlacement(const QWidget& window, const QTableView& list, int columnCount);
