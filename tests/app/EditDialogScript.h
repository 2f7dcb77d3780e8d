#pragma once
// Drives the real material edit dialog from a test: an action runs on the
// dialog as soon as it is shown modally, and texts are typed as a user would.
#include "dialogs/EditMaterial.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

// Runs `action` on a modal dialog of type Dialog as soon as it is shown. Gives
// up (and the test fails on the missing effect) when no such dialog appears.
template <typename Dialog> void OnModalDialog(std::function<void(Dialog&)> action) {
    auto* timer = new QTimer;
    auto attempts = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, attempts, action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if ((!dialog || !dialog->isVisible()) && ++*attempts < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            action(*dialog);
    });
    timer->start();
}

// Runs `action` on the edit dialog as soon as it is shown modally.
inline void OnEditDialog(std::function<void(TDlgEditMaterial&)> action) {
    OnModalDialog<TDlgEditMaterial>(std::move(action));
}

inline void ClickOk(TDlgEditMaterial& dialog) {
    QTest::mouseClick(dialog.OKBitBtn, Qt::LeftButton);
}
inline void ClickCancel(TDlgEditMaterial& dialog) {
    QTest::mouseClick(dialog.CancelBitBtn, Qt::LeftButton);
}

// Types `text` as a user would: ASCII through keys, Japanese through the input
// method's commit, as an IME delivers it.
inline void TypeText(QLineEdit* field, const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(field, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

inline void ReplaceText(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(field, text);
}
