#pragma once
// Line breaking of Japanese text for fixed-width cells: where a line may end
// (kinsoku rules), runs of Latin letters and digits kept whole, and no single
// character left alone on the last line.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Width of a piece of text, as the caller's font measures it.
using TextWidth = std::function<double(QStringView)>;

// True when a line may end between text[at - 1] and text[at].
bool CanBreakBefore(QStringView text, qsizetype at);

// The pieces of `text` between the places where a line may end, without the
// blanks at their ends: what a cell must be wide enough for.
QStringList UnbreakablePieces(const QString& text);

// The lines of `text` in a cell `width` wide: explicit line feeds kept, each
// line as long as the rules and the width allow, blanks at the end of a line
// dropped. A piece that no rule lets break and that is wider than the cell is
// cut where it reaches the edge.
QStringList BreakLines(const QString& text, double width, const TextWidth& widthOf);
