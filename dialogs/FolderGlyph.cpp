#include "FolderGlyph.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

struct GlyphColors {
    QColor outline;
    QColor back;  // the folder's back and tab
    QColor front; // the opened front flap
};

QPixmap DrawOpenFolder(const GlyphColors& colors) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(colors.outline);

    // Back of the folder with its tab.
    painter.setBrush(colors.back);
    painter.drawPolygon(QPolygon({{1, 3}, {5, 3}, {6, 4}, {12, 4}, {12, 13}, {1, 13}}));
    // Front flap, tilted open.
    painter.setBrush(colors.front);
    painter.drawPolygon(QPolygon({{1, 13}, {4, 7}, {15, 7}, {12, 13}}));
    // Bent arrow over the folder: "open".
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(10, 1, 13, 1);
    painter.drawLine(13, 1, 13, 4);
    painter.drawPoint(12, 0);
    painter.drawPoint(12, 2);
    return pixmap;
}

} // namespace

QIcon OpenFolderGlyph() {
    QIcon icon;
    icon.addPixmap(DrawOpenFolder({QColor(0, 0, 0), QColor(128, 128, 0), QColor(255, 255, 0)}),
                   QIcon::Normal);
    icon.addPixmap(
        DrawOpenFolder({QColor(128, 128, 128), QColor(192, 192, 192), QColor(224, 224, 224)}),
        QIcon::Disabled);
    return icon;
}
