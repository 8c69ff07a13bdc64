#pragma once
// The status line of both window kinds: the place of a cell (the one being edited, or the one
// under the pointer, "[column,row]" counted from 1) before the table's size ("3列 x 10行").

#include <QString>
#include <cstdint>

class EditSession;
class QLabel;
class WindowControls;

class StatusLine {
public:
    // It names the cell the session's editor is open on (none while it is closed), and tells the
    // table's size as the window's controls count it now.
    StatusLine(const EditSession &session, const WindowControls &controls) : session_(session), controls_(controls) {}
    StatusLine(const StatusLine &) = delete;
    StatusLine &operator=(const StatusLine &) = delete;

    // The label the line shows on, once made; until then the line shows nothing.
    void setLabel(QLabel *label) { label_ = label; }
    // The line as shown.
    QString text() const;

    // The table's size as it is now, after the place of the cell being edited.
    void refreshTableSize();
    // The status line tells the table's size, after the place of the cell being edited.
    void showTableSize(int32_t columns, int32_t rows);
    // A table without columns: "[0,0] 0列 x 0行".
    void showNoColumns();
    // The status line names the cell being edited ("[column,row]", counted from 1) before the
    // table's size, or "[0,0]" when none is.
    void showEditedCellPlace();
    // The pointer left the grid (for the header, a menu, another window): it names no cell, so
    // the line names the one the keys go to while an editor is open, else "[-,-]".
    void showPointerOffGrid();
    // The pointer is over a cell (column and row counted from 1), or over the grid beside its
    // cells.
    void showPointerCell(int32_t column, int32_t row);
    void showPointerOnNoCell();

private:
    // The place of the cell being edited, or noCell, before the table's size.
    void showPlaceOfEditedCell(const QString &noCell);

    const EditSession &session_;
    const WindowControls &controls_;
    QLabel *label_ = nullptr;
    QString sizeText_; // "3列 x 10行"
};
