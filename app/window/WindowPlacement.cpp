/*
 * Stores the window's rectangle, maximized state and column widths as two comma-separated
 * settings, and puts them back. PlacementText and ColumnWidthsText write the forms that
 * ParsePlacement reads, so a change of format must be made on both sides. Text that does not parse
 * restores nothing, while a rectangle off the screens costs only the window's place: the column
 * widths are applied before that test.
 */
#include "WindowPlacement.h"

#include "platform/ui/QtText.h"
#include "platform/ui/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QWidget>

namespace {

const char* const SettingsSection = "Window";
const char* const SettingsGeometry = "Geometry";
const char* const SettingsColumns = "ColumnWidths";
const QLatin1String MaximizedMark("max");

// How much of the window's top must be on a screen for the user to grab it.
constexpr int ReachableWidth = 100;
constexpr int ReachableHeight = 20;
// Smaller than this the window is not taken back.
constexpr int SmallestSide = 100;

std::optional<QList<int>> ParseNumbers(const QString& text) {
    QList<int> numbers;
    // Splitting an empty text would yield one empty part, which is no number, so it is answered
    // early with an empty list. Otherwise a single bad part rejects the whole text.
    if (text.isEmpty())
        return numbers;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        numbers << part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

QList<QRect> ScreenAreas() {
    QList<QRect> areas;
    // The available area leaves out space reserved by the desktop, such as a task bar.
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

QString PlacementText(const TWindowPlacement& placement) {
    const QRect& g = placement.Geometry;
    // A maximized window at 100, 80 sized 900 by 600 gives 100,80,900,600,max.
    QString text =
        QStringLiteral("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    if (placement.Maximized)
        text += QLatin1Char(',') + MaximizedMark;
    return text;
}

QString ColumnWidthsText(const QList<int>& widths) {
    QStringList parts;
    for (const int width : widths)
        parts << QString::number(width);
    return parts.join(QLatin1Char(','));
}

std::optional<TWindowPlacement> ParsePlacement(const QString& geometry, const QString& widths) {
    QStringList parts = geometry.split(QLatin1Char(','));
    TWindowPlacement placement;
    // The mark counts only as the fifth part. Five plain numbers keep all their parts and fail the
    // test for exactly four below.
    if (parts.size() == 5 && parts.back().trimmed() == MaximizedMark) {
        placement.Maximized = true;
        parts.removeLast();
    }
    const std::optional<QList<int>> numbers = ParseNumbers(parts.join(QLatin1Char(',')));
    // Empty widths are accepted as no columns, so a geometry stored alone can still be restored;
    // malformed widths reject the geometry too.
    const std::optional<QList<int>> columns = ParseNumbers(widths);
    if (!numbers || numbers->size() != 4 || !columns)
        return std::nullopt;
    placement.Geometry = QRect(numbers->at(0), numbers->at(1), numbers->at(2), numbers->at(3));
    if (placement.Geometry.width() < SmallestSide || placement.Geometry.height() < SmallestSide)
        return std::nullopt;
    placement.ColumnWidths = *columns;
    return placement;
}

bool IsReachable(const QRect& geometry, const QList<QRect>& screens) {
    // Only the top strip is tested, and one screen must show enough of it by itself. With a screen
    // starting at 0, a window 900 wide at x -800 shows 100 and passes, but at -850 it shows 50 and
    // fails. A top edge cut off by even one pixel fails as well.
    const QRect top(geometry.topLeft(), QSize(geometry.width(), ReachableHeight));
    for (const QRect& screen : screens) {
        const QRect shown = top.intersected(screen);
        if (shown.width() >= std::min(ReachableWidth, geometry.width()) &&
            shown.height() >= ReachableHeight)
            return true;
    }
    return false;
}

void RestoreWindowPlacement(QWidget& window, QTableView& list, int columnCount) {
    const TRegIniFile settings;
    const std::optional<AnsiString> geometry =
        settings.ReadString(SettingsSection, SettingsGeometry);
    if (!geometry)
        return;
    const std::optional<TWindowPlacement> placement = ParsePlacement(
        ToQString(*geometry),
        ToQString(settings.ReadString(SettingsSection, SettingsColumns).value_or(AnsiString())));
    if (!placement)
        return;
    // The stored list may be shorter or longer than the columns of today, so the smaller count
    // limits the loop. A width of zero or less leaves that column as it is.
    for (int column = 0; column < std::min<int>(columnCount, placement->ColumnWidths.size());
         ++column)
        if (placement->ColumnWidths.at(column) > 0)
            list.setColumnWidth(column, placement->ColumnWidths.at(column));
    if (!IsReachable(placement->Geometry, ScreenAreas()))
        return;
    // The normal rectangle is set before maximizing, so that leaving the maximized state has this
    // size to return to.
    window.setGeometry(placement->Geometry);
    if (placement->Maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void SaveWindowPlacement(const QWidget& window, const QTableView& list, int columnCount) {
    TWindowPlacement placement;
    // While the window is maximized its normal geometry is still the unmaximized one, which is
    // what must be stored; the current geometry serves only when there is no valid normal one.
    placement.Geometry =
        window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    placement.Maximized = window.isMaximized();
    for (int column = 0; column < columnCount; ++column)
        placement.ColumnWidths << list.columnWidth(column);
    TRegIniFile settings;
    settings.WriteString(SettingsSection, SettingsGeometry,
                         FromQString(PlacementText(placement)).value_or(AnsiString()));
    settings.WriteString(
        SettingsSection, SettingsColumns,
        FromQString(ColumnWidthsText(placement.ColumnWidths)).value_or(AnsiString()));
}
