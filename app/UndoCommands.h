#pragma once
// The row commands as steps of the undo history: adding (Add and Copy),
// editing, deleting and moving one row. Each step holds what it needs to go
// both ways; a row taken out of the list lives in its step, with the record it
// owns, until the step is redone or the history forgets it.
#include "MaterialList.h"

#include <QPixmap>
#include <QUndoCommand>
#include <functional>

// What the steps change, and how the window shows the row a step touched.
struct TRowCommandTarget {
    TMaterialListModel& Rows;
    TImageList& Images;
    // Called after a step was undone or redone: the row to select and show, or
    // -1 when the list has become empty.
    std::function<void(int row)> ShowRow;
};

// Names of the steps, as the undo and redo commands show them.
QString AddStepText(const TTextureInfo& record);
QString CopyStepText(const TTextureInfo& record);

// A step that puts one row in or takes it out; the row lives here while out.
class TRowInOutCommand : public QUndoCommand {
protected:
    TRowInOutCommand(TRowCommandTarget& target, int row, TListItem item, const QString& text);
    void PutIn();   // the held row goes back to `row`
    void TakeOut(); // the row at `row` is held; the one now in its place is shown

    TRowCommandTarget& target;
    int row;
    TListItem held;
};

// A new row at `row`. Made after the dialog was confirmed; pushing it puts the
// row in without selecting it, later redos select it.
class TInsertRowCommand : public TRowInOutCommand {
public:
    TInsertRowCommand(TRowCommandTarget& target, int row, TListItem item, const QString& text);
    void undo() override;
    void redo() override;

private:
    bool firstRedo = true;
};

// Deleting the row at `row`; pushing it takes the row out.
class TDeleteRowCommand : public TRowInOutCommand {
public:
    TDeleteRowCommand(TRowCommandTarget& target, int row);
    void undo() override;
    void redo() override;
};

// An edit of the row at `row` that has already been made: `before` is the
// record and thumbnail as they were, the row now holds the new ones.
class TEditRowCommand : public QUndoCommand {
public:
    TEditRowCommand(TRowCommandTarget& target, int row, TTextureInfo before, QPixmap beforeImage);
    void undo() override;
    void redo() override;

private:
    void Apply(const TTextureInfo& record, const QPixmap& image);

    TRowCommandTarget& target;
    int row;
    TTextureInfo before;
    QPixmap beforeImage;
    TTextureInfo after;
    QPixmap afterImage;
    bool firstRedo = true;
};

// Moving the row at `from` one place up or down, to `to`.
class TMoveRowCommand : public QUndoCommand {
public:
    TMoveRowCommand(TRowCommandTarget& target, int from, int to);
    void undo() override;
    void redo() override;

private:
    TRowCommandTarget& target;
    int from;
    int to;
};
