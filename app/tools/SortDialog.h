#pragma once
// "並べ替え": asks for the column to sort the rows by, and the direction.
#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QRadioButton;

struct TSortRequest {
    int column = 0; // index into the captions the dialog was given
    bool descending = false;
};

class TSortDialog : public QDialog {
    Q_OBJECT
public:
    // `captions`: the columns offered, in the list's order; `initial`: the choice shown first.
    TSortDialog(QWidget* parent, const QStringList& captions, const TSortRequest& initial);

    TSortRequest Request() const;
    // Runs the dialog modally; the choice confirmed, or nullopt when cancelled.
    static std::optional<TSortRequest> Ask(QWidget* parent, const QStringList& captions,
                                           const TSortRequest& initial);

    QComboBox* ColumnBox;
    QRadioButton* AscendingButton;
    QRadioButton* DescendingButton;
    QDialogButtonBox* Buttons;
};
