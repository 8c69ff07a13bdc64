#pragma once
// The form in which a block of cells travels through the system clipboard, the same for both
// kinds of document window: rows ended by CR, cells separated by TAB, a CR inside a cell carried
// as LF, and beside the text a private item ("multi") that tells a block of ours from text that
// another program put there.

#include <QString>
#include <functional>

namespace clipblock {

// The private item's MIME type and content.
QString mimeType();
QByteArray marker();

// The block text of rows firstRow..lastRow and columns firstCol..lastCol, visiting only cells
// inside rows x cols; text(row, column) gives each cell's text and may empty the cell (a cut).
QString build(int firstRow, int firstCol, int lastRow, int lastCol, int rows, int cols,
              const std::function<QString(int, int)> &text);

// Puts a block text and the private item on the clipboard.
void put(const QString &blockText);

enum class Mode { None, Plain, Block };
// What the clipboard holds now: no text, text, or a block of ours (text with the private item).
Mode mode(QString *text);

// The i-th CR-separated line of a text and the j-th TAB-separated field of a line, from 1;
// empty past the last one.
QString line(const QString &text, int i);
QString field(const QString &line, int j);
// How many lines a pasted text fills: its CR-separated parts, not counting an empty part after
// a final CR. And how many fields a line fills (at least 1).
int lineCount(const QString &text);
int fieldCount(const QString &line);

} // namespace clipblock
