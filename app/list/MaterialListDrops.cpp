// Drag and drop on the material list: rows dragged within the list, and files dropped from a file
// manager. The model only reports what was dropped; the window runs the document's commands.
#include "MaterialList.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace {

// The rows dragged, as text: "3,7,8". Only this list reads it.
const QString RowsMimeType = QStringLiteral("application/x-sorvane-rows");

std::vector<int> DraggedRows(const QMimeData& data) {
    std::vector<int> rows;
    const QString text = QString::fromLatin1(data.data(RowsMimeType));
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int row = part.toInt(&ok);
        if (ok)
            rows.push_back(row);
    }
    return rows;
}

// The dropped files' paths as the system writes them: a URL gives '/' on Windows too, and a
// texture path kept in the table has the platform's own delimiter.
QStringList LocalFiles(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths << QDir::toNativeSeparators(url.toLocalFile());
    return paths;
}

} // namespace

Qt::ItemFlags TMaterialListModel::flags(const QModelIndex& index) const {
    // Anything dropped lands between rows, never on a row or a cell.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

Qt::DropActions TMaterialListModel::supportedDragActions() const {
    return Qt::MoveAction;
}

Qt::DropActions TMaterialListModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

QStringList TMaterialListModel::mimeTypes() const {
    return {RowsMimeType, QStringLiteral("text/uri-list")};
}

QMimeData* TMaterialListModel::mimeData(const QModelIndexList& indexes) const {
    QStringList rows;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0)
            rows << QString::number(index.row());
    auto* data = new QMimeData;
    data->setData(RowsMimeType, rows.join(QLatin1Char(',')).toLatin1());
    return data;
}

bool TMaterialListModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                         const QModelIndex&) const {
    if (!data)
        return false;
    if (data->hasFormat(RowsMimeType))
        return action == Qt::MoveAction;
    return !LocalFiles(*data).isEmpty();
}

bool TMaterialListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                      int column, const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (data->hasFormat(RowsMimeType)) {
        // On a row: before it; between rows: at `row`; below the last row: at the end.
        const int before = row >= 0 ? row : parent.isValid() ? parent.row() : RowCount();
        Q_EMIT RowsDropped(DraggedRows(*data), before);
        // The document moved the rows already: the view must not take them out as a move.
        return false;
    }
    Q_EMIT FilesDropped(LocalFiles(*data));
    return true;
}
