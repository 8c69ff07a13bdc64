#pragma once
// The window of a single-line document: its grid ListBox1 is a list box with the column layer
// (ListBoxEx), its header "head" a CanvasHeader.

#include "document/window/ListWinBase.h"
#include "grid/CanvasHeader.h"
#include "grid/ListBoxEx.h"

class ListWin : public ListWinBase {
    Q_OBJECT

public:
    // Builds the window with its controls, titled "名称未設定"; the creator shows it.
    explicit ListWin(QWidget *parent = nullptr);
    ~ListWin() override;

    Kind kind() const override { return KindSingle; }

    // The controls ListBox1 and "head" with their own types.
    ListBoxEx *grid() const;
    CanvasHeader *header() const override;
    ColumnModel *columns() const override;

    void ListBox1Refresh(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) override;
    void ListBox1_Open();

protected:
    void CreateControls() override;
    void _CreateControls0();
    void openControls() override;

    void fillCommandObject(ListWinExec &lw) override;
    void setEditorSingleLine() override;
    void gridSetColumnCount(int32_t n) override;
    void gridSetDefaultRowHeight(int32_t height) override;
    void gridSetScrollX(int32_t pixels) override;
    void setGridAutoHideScrollbars(bool on) override;
    void gridEditCell(int32_t row, int32_t column) override;
    bool editorSelStart(int32_t &pos) const override;
    void setEditorSelStart(int32_t pos) override;
    int &gridDrawMode() override;
    void applyDocumentSettings() override;
};
