#pragma once
// The window of a single-line document: its grid ListBox1 is a list box with the column layer
// (ListBoxEx), its header "head" a CanvasHeader.

#include "document/window/ListWinKind.h"
#include "grid/CanvasHeader.h"
#include "grid/ListBoxEx.h"

class QPainter;

class ListWin : public ListWinKind<ListBoxEx, CanvasHeader> {
    Q_OBJECT

public:
    // Builds the window with its controls, titled "名称未設定"; the creator shows it.
    explicit ListWin(QWidget *parent = nullptr);
    ~ListWin() override;

    Kind kind() const override { return KindSingle; }

    void ListBox1Refresh(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) override;
    bool ListBox1_CellBackgroundPaint(QPainter &g, int32_t row, int32_t column);
    bool ListBox1_CellTextPaint(QPainter &g, int32_t row, int32_t column, int32_t x, int32_t y);

protected:
    void CreateControls() override;
    void _CreateControls0();
    void openControls() override;

    void fillCommandObject(ListWinExec &lw) override;
    void setEditorSingleLine() override;
    void setGridAutoHideScrollbars(bool on) override;
    bool editorSelStart(int32_t &pos) const override;
    void setEditorSelStart(int32_t pos) override;
    void applyDocumentSettings() override;
};
