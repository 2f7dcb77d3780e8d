/*
 * Lets the user choose a percentage or an amount, previews the outcome on the first records and
 * hands the choice back. Edits of the fields run UpdatePreview, which reads the choice through
 * Change() and computes prices with ChangedPrice, the function that the check on OK also rests on,
 * so preview and check agree. done() stands between the OK button and closing, and keeps the
 * dialog open while a price would leave the bounds. The records are only read here; applying the
 * change is left to the caller of Ask.
 */
#include "PriceChangeDialog.h"

#include "platform/text/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Questions.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString PriceText(double price) {
    return ToQString(FormatFixed(price, 3, DecimalSeparator()));
}

QDoubleSpinBox* MakeAmountField(QWidget* parent, double minimum, double maximum, double value,
                                const QString& suffix, const QString& name) {
    // The decimals come first because QDoubleSpinBox rounds its range and value to the decimals in
    // force, two by default: a maximum of 9999.999 would otherwise become 10000.00.
    auto* field = new QDoubleSpinBox(parent);
    field->setDecimals(3);
    field->setRange(minimum, maximum);
    field->setValue(value);
    field->setSuffix(suffix);
    field->setAccessibleName(name);
    return field;
}

QTableWidgetItem* Cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Only pointers are kept, so the records must outlive the dialog. CreateControls has to run first,
// since UpdatePreview reads the buttons and fields and fills the table.
TPriceChangeDialog::TPriceChangeDialog(QWidget* parent, std::vector<const TTextureInfo*> changed)
    : QDialog(parent), records(std::move(changed)) {
    setWindowTitle(QStringLiteral("単価の一括変更"));
    CreateControls();
    UpdatePreview();
}

void TPriceChangeDialog::CreateControls() {
    Summary = new QLabel(
        QStringLiteral("選択した %1 件の材料の単価を変更します。").arg(records.size()), this);
    PercentButton = new QRadioButton(QStringLiteral("割合で変更(&R)"), this);
    PercentButton->setChecked(true);
    // Starting at 100 percent, the preview opens with the prices as they are, apart from the
    // rounding to 0.001.
    PercentEdit = MakeAmountField(this, 0.0, 10000.0, 100.0, QStringLiteral(" %"),
                                  QStringLiteral("変更後の単価の割合（%）"));
    AddButton = new QRadioButton(QStringLiteral("金額を加算(&A)"), this);
    // The amount may span the whole price range in either direction; a sum that ends outside it is
    // caught in done(), not by this field.
    AddEdit = MakeAmountField(this, -MaxUnitPrice, MaxUnitPrice, 0.0, QStringLiteral(" 万円"),
                              QStringLiteral("加算する金額（万円）"));
    // Matches the percent button checked above: the connections made below act only on later
    // toggles.
    AddEdit->setEnabled(false);
    Preview = new QTableWidget(0, 3, this);
    Preview->setAccessibleName(QStringLiteral("変更前と変更後の単価"));
    Preview->setHorizontalHeaderLabels(
        {QStringLiteral("工法名"), QStringLiteral("現在の単価"), QStringLiteral("変更後の単価")});
    Preview->verticalHeader()->hide();
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->setSelectionMode(QAbstractItemView::NoSelection);
    Preview->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

    auto* choices = new QGridLayout;
    choices->addWidget(PercentButton, 0, 0);
    choices->addWidget(PercentEdit, 0, 1);
    choices->addWidget(AddButton, 1, 0);
    choices->addWidget(AddEdit, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addLayout(choices);
    layout->addWidget(
        new QLabel(QStringLiteral("変更後の単価（先頭の材料、0.001 万円に丸め）："), this));
    layout->addWidget(Preview);
    layout->addWidget(Buttons);
    resize(420, 320);

    connect(PercentButton, &QRadioButton::toggled, PercentEdit, &QWidget::setEnabled);
    connect(AddButton, &QRadioButton::toggled, AddEdit, &QWidget::setEnabled);
    // The two radio buttons share a parent and so exclude each other. Each switch toggles the
    // percent button as well, so one connection is enough to refresh the preview for both.
    connect(PercentButton, &QRadioButton::toggled, this, &TPriceChangeDialog::UpdatePreview);
    connect(PercentEdit, &QDoubleSpinBox::valueChanged, this, &TPriceChangeDialog::UpdatePreview);
    connect(AddEdit, &QDoubleSpinBox::valueChanged, this, &TPriceChangeDialog::UpdatePreview);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Only the field of the checked button counts; whatever was typed in the other stays there but is
// ignored.
TPriceChange TPriceChangeDialog::Change() const {
    if (PercentButton->isChecked())
        return {TPriceChange::Kind::Percent, PercentEdit->value()};
    return {TPriceChange::Kind::Add, AddEdit->value()};
}

void TPriceChangeDialog::UpdatePreview() {
    const TPriceChange change = Change();
    // Eight records give five rows, two give two, and an empty list gives an empty table.
    const int shown = std::min(static_cast<int>(records.size()), PreviewRows);
    Preview->setRowCount(shown);
    for (int row = 0; row < shown; ++row) {
        const TTextureInfo& record = *records[static_cast<std::size_t>(row)];
        const double after = ChangedPrice(record.UnitPrice, change);
        // setItem takes ownership of the new cell and deletes the one it replaces, so refreshing
        // on each edit does not pile up items.
        Preview->setItem(row, 0, Cell(ToQString(record.MethodName), false));
        Preview->setItem(row, 1, Cell(PriceText(record.UnitPrice), true));
        // A price of 9000 at 120 percent becomes 10800 and is shown as out of range. This warns
        // about the visible rows only; done() checks all the records.
        Preview->setItem(
            row, 2, Cell(PriceInBounds(after) ? PriceText(after) : QStringLiteral("範囲外"), true));
    }
}

// accept() and reject() both end here, so the check cannot be bypassed by another way of
// confirming. Returning without calling QDialog::done leaves the dialog open with the input
// intact; cancelling skips the check.
void TPriceChangeDialog::done(int result) {
    if (result == QDialog::Accepted) {
        const std::vector<std::size_t> outside = PricesOutOfBounds(records, Change());
        if (!outside.empty()) {
            MessageBox(PricesOutOfBoundsMessage(records, outside, Change()), AnsiText("入力エラー"),
                       MB_OK | MB_ICONERROR);
            return;
        }
    }
    QDialog::done(result);
}

std::optional<TPriceChange> TPriceChangeDialog::Ask(QWidget* parent,
                                                    std::vector<const TTextureInfo*> records) {
    // The dialog is a local object that closing merely hides, so its fields can still be read
    // after exec() returns.
    TPriceChangeDialog dialog(parent, std::move(records));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Change();
}

// The indices in `outside` must come from the same `records` and `change`, because the new price
// is computed again here. Adding 600 to 9500 gives a line ending in 9500.000 → 10100.000.
AnsiString PricesOutOfBoundsMessage(const std::vector<const TTextureInfo*>& records,
                                    const std::vector<std::size_t>& outside,
                                    const TPriceChange& change) {
    // The limits are spelled out in this text, so a change of MinUnitPrice or MaxUnitPrice needs a
    // change here too.
    AnsiString text = AnsiText("単価は 0.000～9999.999 万円の範囲でなければなりません。\r"
                               "次の材料の単価が範囲を超えるため、変更しませんでした。");
    std::vector<AnsiString> lines;
    for (std::size_t index : outside) {
        const TTextureInfo& record = *records[index];
        lines.push_back(record.MethodName + AnsiText("：") +
                        FormatFixed(record.UnitPrice, 3, DecimalSeparator()) + AnsiText(" → ") +
                        FormatFixed(ChangedPrice(record.UnitPrice, change), 3, DecimalSeparator()));
    }
    return text + ListedLines(lines);
}
