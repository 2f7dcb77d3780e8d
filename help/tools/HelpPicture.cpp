// Draws the pictures of the help pages.
// Usage: help_picture <folder>
// placeholder.png: the thumbnail the material list shows for a texture file
// that is missing, 60 x 30: silver, with a red line along each diagonal.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <iostream>

namespace {

QImage MissingTexturePlaceholder() {
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter painter(&image);
    painter.setPen(QColor(255, 0, 0));
    painter.drawLine(0, 0, 60, 30);
    painter.drawLine(60, 0, 0, 30);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: help_picture <folder>\n";
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/placeholder.png");
    if (!MissingTexturePlaceholder().save(path, "PNG")) {
        std::cerr << qPrintable(path) << ": cannot be written\n";
        return 1;
    }
    return 0;
}
