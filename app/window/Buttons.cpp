/*
 * Changes how a push button answers shortcuts and the Enter key, and paints three icons in code,
 * so that no image files are needed. Both event handlers end in click(), so mnemonic and key take
 * the same path as any other click, and pass the remaining events to QPushButton.
 */
#include "Buttons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

TBitBtn::TBitBtn(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // Keeps a QDialog from picking this button as the one that Enter clicks from other fields.
    setAutoDefault(false);
}

bool TBitBtn::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        // Qt would move the focus to the button first; the close query relies
        // on the focus staying where it is.
        if (isEnabled())
            click();
        // Consumed even when the button is disabled, so the base class does not get to move the
        // focus.
        return true;
    }
    return QPushButton::event(event);
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Holding the key down clicks once: the repeats fail this test and go to the base class.
    if (enter && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

namespace {

QPixmap Canvas(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it must be cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon DrawNewFile() {
    QPixmap pixmap = Canvas(20);
    QPainter p(&pixmap);
    QPainterPath page;
    page.moveTo(4.5, 1.5);
    page.lineTo(12.5, 1.5);
    page.lineTo(16.5, 5.5);
    page.lineTo(16.5, 18.5);
    page.lineTo(4.5, 18.5);
    page.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // Left open on purpose of the outline: the brush fills the triangle as if closed, while the
    // pen draws two sides, the third being the page's slanted edge.
    QPainterPath corner;
    corner.moveTo(12.5, 1.5);
    corner.lineTo(12.5, 5.5);
    corner.lineTo(16.5, 5.5);
    p.setBrush(QColor(192, 192, 192));
    p.drawPath(corner);
    return QIcon(pixmap);
}

QIcon DrawOpenFile() {
    QPixmap pixmap = Canvas(18);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(128, 96, 0), 1));
    p.setBrush(QColor(240, 200, 64));
    p.drawRect(1, 6, 12, 9); // back of the folder
    p.drawRect(1, 4, 5, 2);  // its tab
    // Drawn after the back, which it partly covers.
    QPolygon lid({QPoint(3, 9), QPoint(16, 9), QPoint(13, 15), QPoint(1, 15)});
    p.setBrush(QColor(255, 224, 96));
    p.drawPolygon(lid);
    // the arrow out of the folder
    p.setPen(QPen(QColor(0, 0, 160), 1));
    p.drawLine(10, 2, 15, 2);
    p.drawLine(15, 2, 15, 6);
    p.drawLine(13, 5, 15, 7);
    p.drawLine(17, 5, 15, 7);
    return QIcon(pixmap);
}

QIcon DrawSaveFile() {
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(32, 64, 160));
    // A one-pixel outline reaches one pixel beyond the given size, so 15 by 15 fills the 16 by 16
    // canvas.
    p.drawRect(0, 0, 15, 15);
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 9, 6); // label
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(4, 10, 7, 5); // shutter
    p.fillRect(8, 11, 2, 3, QColor(32, 64, 160));
    return QIcon(pixmap);
}

} // namespace

QIcon NewFileGlyph() {
    return DrawNewFile();
}

QIcon OpenFileGlyph() {
    return DrawOpenFile();
}

QIcon SaveFileGlyph() {
    return DrawSaveFile();
}
