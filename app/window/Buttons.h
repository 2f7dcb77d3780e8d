#pragma once
// Buttons of the main window: a mnemonic ("&N") clicks the button and leaves
// the keyboard focus where it was, Enter clicks the focused button as Space
// does, and the glyphs drawn for the bottom row.
#include <QIcon>
#include <QPushButton>

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(const QString& caption, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

QIcon NewFileGlyph();  // blank page with a folded corner, 20 x 20
QIcon OpenFileGlyph(); // opening yellow folder with an arrow, 18 x 18
QIcon SaveFileGlyph(); // floppy disk, 16 x 16
