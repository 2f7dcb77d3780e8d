#pragma once
// The find bar under the material list: shown only while the user searches,
// it selects the next or previous row holding the typed text and tells how
// many rows hold it.
#include "app/find/RowFinder.h"
#include "app/list/MaterialList.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

class TFindBar : public QFrame {
    Q_OBJECT
public:
    TFindBar(const TMaterialListModel& rows, TListView& list, QWidget* parent = nullptr);

    QLineEdit* Edit;
    QToolButton* NextButton;
    QToolButton* PreviousButton;
    QToolButton* CloseButton;
    QLabel* Status;

    // "n / N" for the selected match, "見つかりません" when no row holds the text.
    QString StatusText() const;

public Q_SLOTS:
    // Shows the bar with its text selected and the keyboard focus in it.
    void Open();
    // Selects the next match after the selected row; opens the bar first when
    // there is nothing to find yet.
    void FindNext();
    void FindPrevious();
    // Hides the bar and gives the focus back to the list.
    void Close();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TextEdited();
    void Find(bool forward);
    // Selects `row` (when it is one) and shows the count; -1 keeps the selection.
    void ShowMatch(int row);
    void UpdateStatus();
    void ScheduleStatusUpdate();

    TListView& list;
    TRowFinder finder;
    bool statusUpdatePending = false;
};
