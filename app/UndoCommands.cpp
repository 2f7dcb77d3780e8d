/*
 * Carries out the row commands as undo steps on the row list and the image list. Steps refer to
 * rows by number, which stays right because the undo stack takes them back in reverse order, so
 * each meets the list as it left it. Inserting and deleting mirror each other, moving the row
 * between list and step; editing writes whole copies of record and thumbnail. Pushing a step calls
 * its redo at once.
 */
#include "UndoCommands.h"

#include "platform/ui/QtText.h"

namespace {

// "追加「レンガ敷き」", or the bare verb for a material without a name.
QString StepText(const char* verb, const TTextureInfo& record) {
    const QString name = ToQString(record.MethodName);
    const QString text = QString::fromUtf8(verb);
    return name.isEmpty() ? text : text + QStringLiteral("「") + name + QStringLiteral("」");
}

// The row to show after the row at `removed` went: the one now in its place,
// else the new last one; -1 when none is left.
int RowAfterRemoval(const TMaterialListModel& rows, int removed) {
    // Evaluated after the removal: with 3 rows left, removing row 1 shows row 1, removing row 3
    // shows row 2.
    return rows.RowCount() == 0 ? -1 : std::min(removed, rows.RowCount() - 1);
}

QPixmap ImageOf(const TImageList& images, int index) {
    const QPixmap* image = images.Image(index);
    return image ? *image : QPixmap();
}

} // namespace

QString AddStepText(const TTextureInfo& record) {
    return StepText("追加", record);
}

QString CopyStepText(const TTextureInfo& record) {
    return StepText("コピー", record);
}

// ---- Insert and delete --------------------------------------------------------

TRowInOutCommand::TRowInOutCommand(TRowCommandTarget& commandTarget, int position, TListItem item,
                                   const QString& text)
    : QUndoCommand(text), target(commandTarget), row(position), held(std::move(item)) {}

void TRowInOutCommand::PutIn() {
    target.Rows.Insert(row, std::move(held));
    // Data is a raw pointer, which a move leaves unchanged; the reset keeps the step from pointing
    // at a record the list now has.
    held = {};
}

void TRowInOutCommand::TakeOut() {
    held = target.Rows.Take(row);
    target.ShowRow(RowAfterRemoval(target.Rows, row));
}

TInsertRowCommand::TInsertRowCommand(TRowCommandTarget& commandTarget, int position, TListItem item,
                                     const QString& text)
    : TRowInOutCommand(commandTarget, position, std::move(item), text) {}

void TInsertRowCommand::redo() {
    PutIn();
    if (!firstRedo)
        target.ShowRow(row);
    firstRedo = false;
}

void TInsertRowCommand::undo() {
    TakeOut();
}

// The name is read while the row is still in the list; `held` starts empty and is filled by the
// first redo.
TDeleteRowCommand::TDeleteRowCommand(TRowCommandTarget& commandTarget, int position)
    : TRowInOutCommand(commandTarget, position, {},
                       StepText("削除", *commandTarget.Rows.Item(position).Data)) {}

void TDeleteRowCommand::redo() {
    TakeOut();
}

void TDeleteRowCommand::undo() {
    PutIn();
    target.ShowRow(row);
}

// ---- Edit --------------------------------------------------------------------

TEditRowCommand::TEditRowCommand(TRowCommandTarget& commandTarget, int position,
                                 TTextureInfo oldRecord, QPixmap oldImage)
    : QUndoCommand(StepText("編集", oldRecord)), target(commandTarget), row(position),
      before(std::move(oldRecord)), beforeImage(std::move(oldImage)),
      after(*commandTarget.Rows.Item(position).Data),
      afterImage(ImageOf(commandTarget.Images, commandTarget.Rows.Item(position).ImageIndex)) {}

// The record is overwritten in place, so the row's Data pointer and its owner stay as they are.
// RecordChanged must follow the assignment, as it makes the texts again from the record.
void TEditRowCommand::Apply(const TTextureInfo& record, const QPixmap& image) {
    const TListItem& item = target.Rows.Item(row);
    *item.Data = record;
    target.Images.Replace(item.ImageIndex, image);
    target.Rows.ImageChanged(row);
    target.Rows.RecordChanged(row);
    target.ShowRow(row);
}

void TEditRowCommand::redo() {
    // The first time, the dialog has already written the record.
    if (!firstRedo)
        Apply(after, afterImage);
    firstRedo = false;
}

void TEditRowCommand::undo() {
    Apply(before, beforeImage);
}

// ---- Move --------------------------------------------------------------------

TMoveRowCommand::TMoveRowCommand(TRowCommandTarget& commandTarget, int fromRow, int toRow)
    : QUndoCommand(StepText(toRow < fromRow ? "上へ移動" : "下へ移動",
                            *commandTarget.Rows.Item(fromRow).Data)),
      target(commandTarget), from(fromRow), to(toRow) {}

void TMoveRowCommand::redo() {
    target.Rows.Move(from, to);
    target.ShowRow(to);
}

void TMoveRowCommand::undo() {
    // Move leaves the row exactly at its second argument, so swapping the two restores the order:
    // 4 to 3 is undone by 3 to 4.
    target.Rows.Move(to, from);
    target.ShowRow(from);
}
