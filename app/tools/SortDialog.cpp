/*
 * Shows a sort choice, lets the user alter it and returns it; the sorting itself is left to the
 * caller. Ask builds the dialog from the initial request, runs it and reads the controls back
 * through Request. The column travels as a position in `captions`, so the caller must interpret it
 * against the same list in the same order.
 */
#include "SortDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSortDialog::TSortDialog(QWidget* parent, const QStringList& captions, const TSortRequest& initial)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("並べ替え"));
    ColumnBox = new QComboBox(this);
    ColumnBox->addItems(captions);
    // Has to follow addItems, since an empty box has no entry to select. An initial column of -1
    // would leave nothing selected, and Request would then return -1.
    ColumnBox->setCurrentIndex(initial.column);
    ColumnBox->setAccessibleName(QStringLiteral("並べ替える列"));
    AscendingButton = new QRadioButton(QStringLiteral("昇順(&A)"), this);
    DescendingButton = new QRadioButton(QStringLiteral("降順(&D)"), this);
    (initial.descending ? DescendingButton : AscendingButton)->setChecked(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

    auto* column = new QLabel(QStringLiteral("列(&C)："), this);
    // addRow sets a buddy only for labels it creates from a string; without this line Alt+C would
    // not reach the box.
    column->setBuddy(ColumnBox);
    auto* directions = new QHBoxLayout;
    directions->addWidget(AscendingButton);
    directions->addWidget(DescendingButton);
    auto* form = new QFormLayout;
    form->addRow(column, ColumnBox);
    form->addRow(QStringLiteral("順序："), directions);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("文字は五十音順（かな・カナ・半角カナを区別せず）、"
                                                "サイズと単価は数値の順に並べます。"),
                                 this));
    layout->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reading one button is enough, because the two exclude each other and one is checked from the
// start.
TSortRequest TSortDialog::Request() const {
    return {ColumnBox->currentIndex(), DescendingButton->isChecked()};
}

std::optional<TSortRequest> TSortDialog::Ask(QWidget* parent, const QStringList& captions,
                                             const TSortRequest& initial) {
    TSortDialog dialog(parent, captions, initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Request();
}
