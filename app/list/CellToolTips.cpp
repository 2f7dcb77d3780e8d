#include "CellToolTips.h"

#include <QEvent>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

namespace {

// Space the view's style leaves at each side of a cell's text.
int TextMargins(const QTableView& view) {
    return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
}

class TCutCellToolTips : public QObject {
public:
    explicit TCutCellToolTips(QTableView& tableView)
        : QObject(&tableView), view(tableView), viewport(tableView.viewport()) {
        tableView.viewport()->installEventFilter(this);
    }

protected:
    // The viewport is compared as it was when the filter was installed: while the view is being
    // destroyed, its events still pass here, and the view may no longer be asked for anything.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || watched != viewport)
            return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = view.indexAt(help->pos());
        const QString text = CutCellText(view, index);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, view.viewport(), view.visualRect(index));
        return true;
    }

private:
    QTableView& view;
    const QObject* viewport;
};

} // namespace

QString CutCellText(const QTableView& view, const QModelIndex& index) {
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    const int needed = view.fontMetrics().horizontalAdvance(text) + TextMargins(view);
    return needed > view.visualRect(index).width() ? text : QString();
}

void ShowCutCellToolTips(QTableView& view) {
    new TCutCellToolTips(view);
}
