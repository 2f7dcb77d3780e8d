#pragma once
// "単価の一括変更": asks how the prices of the selected materials change (a percentage, or an
// amount in 万円 added), shows the old and new price of the first of them while the user types,
// and refuses a change that takes a price out of the price field's bounds.
#include "app/tools/PriceChange.h"

#include <QDialog>
#include <optional>
#include <vector>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QTableWidget;

class TPriceChangeDialog : public QDialog {
    Q_OBJECT
public:
    // How many materials the preview shows.
    static constexpr int PreviewRows = 5;

    TPriceChangeDialog(QWidget* parent, std::vector<const TTextureInfo*> records);

    // The change as the fields give it now.
    TPriceChange Change() const;
    // Runs the dialog modally; the change confirmed, or nullopt when cancelled.
    static std::optional<TPriceChange> Ask(QWidget* parent,
                                           std::vector<const TTextureInfo*> records);

    QRadioButton* PercentButton;
    QDoubleSpinBox* PercentEdit;
    QRadioButton* AddButton;
    QDoubleSpinBox* AddEdit;
    QTableWidget* Preview;
    QDialogButtonBox* Buttons;

protected:
    // OK closes only when every new price lies within the bounds; else a message says which not.
    void done(int result) override;

private:
    void CreateControls();
    void UpdatePreview();

    std::vector<const TTextureInfo*> records;
    QLabel* Summary;
};

// The message for materials whose new price leaves the bounds (`outside`: their indices).
AnsiString PricesOutOfBoundsMessage(const std::vector<const TTextureInfo*>& records,
                                    const std::vector<std::size_t>& outside,
                                    const TPriceChange& change);
