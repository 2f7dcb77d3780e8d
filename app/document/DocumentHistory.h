#pragma once
// The undo history of a table document: steps that can be undone and redone, and the point of
// the history that matches the file last loaded or saved.
#include <QObject>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class TTableDocument;

// One step of the history. Redo is called once when the step is pushed.
class TDocumentStep {
public:
    explicit TDocumentStep(QString stepText) : text(std::move(stepText)) {}
    virtual ~TDocumentStep() = default;
    virtual void Redo(TTableDocument& document) = 0;
    virtual void Undo(TTableDocument& document) = 0;
    const QString& Text() const { return text; }

private:
    QString text;
};

class TDocumentHistory : public QObject {
    Q_OBJECT
public:
    explicit TDocumentHistory(TTableDocument& document, QObject* parent = nullptr);
    ~TDocumentHistory() override;

    // Does `step` and keeps it on top; the steps that were undone are dropped.
    void Push(std::unique_ptr<TDocumentStep> step);
    void Undo();
    void Redo();
    bool CanUndo() const { return done > 0; }
    bool CanRedo() const { return done < steps.size(); }
    // The names of the step Undo and Redo would take ("" when there is none).
    QString UndoText() const;
    QString RedoText() const;
    int Count() const { return static_cast<int>(steps.size()); }

    // The present state is the file's; IsClean is true exactly while the history is back there.
    void SetClean();
    bool IsClean() const { return clean == done; }
    // Forgets every step; the present state becomes the clean one.
    void Clear();

Q_SIGNALS:
    // After every push, undo, redo, clear or clean point.
    void Changed();

private:
    TTableDocument& document;
    std::vector<std::unique_ptr<TDocumentStep>> steps;
    std::size_t done = 0; // the steps [0, done) are done
    // The number of steps done in the file's state; none once those steps were dropped.
    std::optional<std::size_t> clean = 0;
};
