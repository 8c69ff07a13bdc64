#pragma once
// The document's command object: runs the column settings, document settings, automatic
// insertion and column sum against the grid and header of the window that owns it. It keeps its
// own copies of the document settings; the window copies entries in before a dialog and back out
// afterwards, and reads pDone to learn whether the dialog was confirmed and applied.

#include <array>
#include <cstdint>
#include <QString>

class ListBoxEx;
class ListBoxExM;
class CanvasHeader;
class CanvasHeaderM;
class ListWin;
class ListWinM;
class QWidget;

class ListWinExec {
public:
    ListWinExec() = default;
    virtual ~ListWinExec() = default;
    ListWinExec(const ListWinExec &) = delete;
    ListWinExec &operator=(const ListWinExec &) = delete;

    // Fields in the order the window fills them. The object refers to its window and controls
    // without owning them.
    ListBoxEx *ListBoxS = nullptr;
    ListBoxExM *ListBoxM = nullptr;
    bool pDone = false;
    std::array<QString, 21> pPrefS{};
    std::array<int32_t, 51> pPref{};
    int32_t pKind = 0;                 // 1 single-line; anything else multi-line
    CanvasHeader *pHead = nullptr;
    CanvasHeaderM *pHeadM = nullptr;
    ListWin *pListWin = nullptr;
    ListWinM *pListWinM = nullptr;

    // The window that owns this object, of either kind (owner of its dialogs).
    QWidget *ownerWindow() const;

    virtual void ShowRowInfoDlg();
    virtual void ShowPrefDlg();
    virtual void ShowRowInsDlg(int32_t firstRow, int32_t lastRow);
    virtual void Calc(bool range, int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol);
};
