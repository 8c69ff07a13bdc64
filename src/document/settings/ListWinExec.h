#pragma once
// The document's command object: runs the column settings, document settings, automatic
// insertion and column sum against the grid and header of the window that owns it. The document
// settings dialog works on values: it is given the settings and gives back the confirmed ones.
// The column commands still report through pDone whether their dialog was confirmed and applied.

#include "model/DocumentSettings.h"

#include <cstdint>
#include <optional>
#include <QString>

class CanvasHeaderBase;
class ColumnModel;
class ListWinBase;
class QWidget;

class ListWinExec {
public:
    ListWinExec() = default;
    virtual ~ListWinExec() = default;
    ListWinExec(const ListWinExec &) = delete;
    ListWinExec &operator=(const ListWinExec &) = delete;

    // The object refers to its window without owning it; the grid (ListBoxS or ListBoxM) and
    // the header (pHead or pHeadM) are the window's, whichever its kind.
    bool pDone = false;
    int32_t pKind = 0;                 // 1 single-line; anything else multi-line
    ListWinBase *pWindow = nullptr;    // pListWin or pListWinM

    // The window that owns this object, of either kind (owner of its dialogs).
    QWidget *ownerWindow() const;

    virtual void ShowRowInfoDlg();
    // The document settings dialog, opened on current: current with the entries the user
    // confirmed, or nothing when the dialog was cancelled. It changes nothing itself; the window
    // applies what comes back.
    virtual std::optional<DocumentSettings> ShowPrefDlg(DocumentSettings current);
    virtual void ShowRowInsDlg(int32_t firstRow, int32_t lastRow);
    virtual void ShowRowIns1(int32_t column, int32_t firstRow, int32_t lastRow, int32_t start,
                             int32_t step);
    virtual void ShowRowIns2(int32_t column, int32_t firstRow, int32_t lastRow, const QString &year,
                             const QString &month, const QString &separator, const QString &day,
                             bool leadingZeros);
    virtual void ShowRowIns3(int32_t column, int32_t firstRow, int32_t lastRow, const QString &year,
                             const QString &separator1, const QString &month,
                             const QString &separator2, const QString &day, bool leadingZeros);
    virtual void ShowRowIns4(int32_t column, int32_t firstRow, int32_t lastRow,
                             int32_t firstWeekday, bool suffix);
    virtual void ShowRowIns5(int32_t column, int32_t firstRow, int32_t lastRow, const QString &text,
                             bool onlyEmpty);
    virtual void ShowRowIns32(int32_t &year, int32_t &month, int32_t &day);
    virtual void Calc(bool range, int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);
    virtual void ShowRowInfoDlg2(int32_t column);
    virtual bool ShowRowInsDlg2(int32_t column, int32_t firstRow, int32_t lastRow);

    // The column-width reset: asks for one width for every column (preset with the selected
    // column's width, or 100) and applies it. pDone tells the window whether it was applied; the
    // window then runs its own completion step.
    virtual void ResetColWidth();
    // Gives every column the width the text begins with, held within what the grid can draw
    // into and the column word can store (1 to 32767); the header is redrawn. True when applied.
    virtual bool ResetColWidth2(const QString &widthText);

    // The grid and header of this object's kind.
    ColumnModel *grid() const;
    CanvasHeaderBase *header() const;
    // The grid's selected column when the grid has it with all its per-column settings, else -1.
    int32_t selectedColumn() const;
    // The window that messages belong to, by the edition; show is false when the edition is
    // neither of the two, and no message is shown at all.
    QWidget *messageOwner(bool &show) const;

    // The column sum's text for the rows first..last of a column (rows outside the grid left out).
    QString sumText(int32_t column, int32_t firstRow, int32_t lastRow) const;
};
