#pragma once
// The form in which a block of cells travels through the system clipboard, the same for both
// kinds of document window, and the one other desktop programs (spreadsheets, text editors) use:
// cells separated by TAB, every row ended by LF; a cell holding a TAB, a line break or a double
// quote is written between double quotes with its quotes doubled, its line breaks as LF. Beside
// the text goes a private item ("multi") that tells a block of ours from text that another
// program put there.
//
// Pasted text, ours or not, is read the same way: rows end at CR LF, LF or CR; a field that
// begins with a double quote runs to the closing one, line breaks and TABs included, and its
// doubled quotes read as one. A quote that is never closed is an ordinary character. Line breaks
// inside a field become the cell's CR.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace clipblock {

// The private item's MIME type and content.
QString mimeType();
QByteArray marker();

// The block text of rows firstRow..lastRow and columns firstCol..lastCol, visiting only cells
// inside rows x cols; text(row, column) gives each cell's text and may empty the cell (a cut).
QString build(int firstRow, int firstCol, int lastRow, int lastCol, int rows, int cols,
              const std::function<QString(int, int)> &text);
// One cell as the block text writes it.
QString quoted(const QString &cell);

// Puts a block text and the private item on the clipboard.
void put(const QString &blockText);

enum class Mode { None, Plain, Block };
// What the clipboard holds now: no text, text, or a block of ours (text with the private item).
Mode mode(QString *text);

// A pasted text as rows of cell texts. A final line end starts no further row; an empty text
// has no rows; a row has at least one field.
QList<QStringList> parse(const QString &text);
// The first line of a pasted text as it stands, up to its first CR LF, LF or CR.
QString firstLine(const QString &text);
// How many rows a pasted text fills, and how many fields its first row holds (at least 1).
int lineCount(const QString &text);
int fieldCount(const QString &line);

} // namespace clipblock
