/*
 * Keeps the steps in one list with `done` as the dividing line: undo lowers it, redo raises it,
 * and a push cuts off what lies beyond.
 */
#include "DocumentHistory.h"

TDocumentHistory::TDocumentHistory(TTableDocument& owner, QObject* parent)
    : QObject(parent), document(owner) {}

TDocumentHistory::~TDocumentHistory() = default;

void TDocumentHistory::Push(std::unique_ptr<TDocumentStep> step) {
    // Saved after 3 steps and undone to 1, a push clears the mark; otherwise two pushes would
    // bring `done` back to 3 and pass for the saved state.
    if (clean && *clean > done)
        clean.reset(); // the file's state was among the steps undone, and goes with them
    steps.resize(done);
    step->Redo(document);
    steps.push_back(std::move(step));
    done = steps.size();
    Q_EMIT Changed();
}

void TDocumentHistory::Undo() {
    if (!CanUndo())
        return;
    --done;
    steps[done]->Undo(document);
    Q_EMIT Changed();
}

void TDocumentHistory::Redo() {
    if (!CanRedo())
        return;
    steps[done]->Redo(document);
    ++done;
    Q_EMIT Changed();
}

QString TDocumentHistory::UndoText() const {
    return CanUndo() ? steps[done - 1]->Text() : QString();
}

QString TDocumentHistory::RedoText() const {
    return CanRedo() ? steps[done]->Text() : QString();
}

void TDocumentHistory::SetClean() {
    clean = done;
    Q_EMIT Changed();
}

void TDocumentHistory::Clear() {
    steps.clear();
    done = 0;
    clean = 0;
    Q_EMIT Changed();
}
