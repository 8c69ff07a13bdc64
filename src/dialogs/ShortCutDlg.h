#pragma once
// The key-assignment dialog: the eight cell-movement commands with their key combinations. The
// user selects a command, presses "キー取得" and holds the keys; two seconds later the keys held
// then go into the selected row, after a question when a menu item's shortcut already uses them.
// "保存" refuses a table in which two commands share a key.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>

class QPushButton;
class QTableWidget;
class QTimer;

class ShortCutDlg : public QDialog {
public:
    // The one live instance, created with an empty list when none is open; Close ends it.
    static ShortCutDlg *Instance();

    bool pReturn = false;

    QTableWidget *ListBox1 = nullptr;
    QPushButton *BevelButton1 = nullptr; // "キー取得"
    QPushButton *PushButton2 = nullptr;  // "キャンセル"
    QPushButton *PushButton1 = nullptr;  // "保存"
    QTimer *Timer1 = nullptr;            // 2000 ms, one firing per capture

    // ---- the list, as the caller fills and reads it ------------------------------------------
    // Widths as "50%,50%": each entry a percentage of the list's width or a number of pixels;
    // columns without an entry get no width and are not seen.
    void SetColumnWidths(const QString &widths);
    void AddRow(const QString &label);
    int RowCount() const;
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    int SelectedRow() const; // -1 when none
    bool Capturing() const { return capturing_; }

    // ---- handlers ------------------------------------------------------------------------------
    void PushButton1_Action();
    void PushButton2_Action();
    // Orders two rows by the code column's numbers; false for the other columns (text order).
    bool ListBox1_CompareRows(int row1, int row2, int column, int32_t &result) const;
    void ListBox1_Change();
    void Timer1_Action();
    void BevelButton1_Action();

    static QString DecodeKeyCode(int32_t code);
    // A combination that a menu item's shortcut already uses: says which item and asks whether
    // to assign it all the same. True to assign.
    bool KeepDespiteMenu(int32_t code);
    bool ChkDublBook() const;

    // Shows the dialog modally; returns when it has hidden itself. In scripted mode the test's
    // answer acts on the dialog instead (request kind "dialog:ShortCutDlg").
    void ShowModal();
    void Close();

protected:
    void reject() override;

private:
    ShortCutDlg();
    void CreateControls();
    void sortByColumn(int column);
    void endCapture();

    bool capturing_ = false;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    static QPointer<ShortCutDlg> s_instance;
};
