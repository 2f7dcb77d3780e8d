#pragma once
// Cells too narrow for their text show it cut; the whole text then comes as
// the cell's tooltip while the mouse rests on it.
#include <QString>

class QModelIndex;
class QTableView;

// The whole text of the cell when its column shows it cut; empty when it fits.
QString CutCellText(const QTableView& view, const QModelIndex& index);

// Gives the cells of `view` their tooltips, for as long as the view lives.
void ShowCutCellToolTips(QTableView& view);
