/*
 * Text and mark are stored apart, so changing one keeps the other when Show joins them.
 */
#include "WindowCaption.h"

#include <QWidget>

void TWindowCaption::SetText(const QString& caption) {
    text = caption;
    Show();
}

void TWindowCaption::ShowModified(bool isModified) {
    modified = isModified;
    Show();
}

void TWindowCaption::Show() {
    window.setWindowTitle(modified ? text + QStringLiteral(" *") : text);
}
