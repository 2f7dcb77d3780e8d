#pragma once
// The main window's caption: the table's name, then " *" while the table has
// changes not saved.
#include <QString>

class QWidget;

class TWindowCaption {
public:
    explicit TWindowCaption(QWidget& window) : window(window) {}

    // The caption without the mark, as the table's commands set it.
    void SetText(const QString& text);
    // Adds or removes the mark.
    void ShowModified(bool modified);
    const QString& Text() const { return text; }

private:
    void Show();

    QWidget& window;
    QString text;
    bool modified = false;
};
