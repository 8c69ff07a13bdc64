#pragma once
// The window of a multi-line document: its grid ListBox1 is drawn on a canvas (ListBoxExM), with
// the cell editor EditField1, the vertical scroll bar ScrollBar1 and the redraw button
// BevelButton1; its header "head" is a CanvasHeaderM.

#include "document/window/ListWinBase.h"
#include "grid/CanvasHeaderM.h"
#include "grid/ListBoxExM.h"

class QToolButton;

class ListWinM : public ListWinBase {
    Q_OBJECT

public:
    explicit ListWinM(QWidget *parent = nullptr);
    ~ListWinM() override;

    Kind kind() const override { return KindMulti; }

    QToolButton *BevelButton1 = nullptr;
    QPlainTextEdit *EditField1 = nullptr;
    QScrollBar *ScrollBar1 = nullptr;

    ListBoxExM *grid() const;
    CanvasHeaderM *header() const override;
    ColumnModel *columns() const override;

    void ListBox1Refresh(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) override;

    void BevelButton1_Action();
    void ListBox1_Open();
    void ListBox1_xOpen();
    void ScrollBar1_Open();
    void ScrollBar1_ValueChanged();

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
    void afterInitClass() override;

private:
    // The cell line mode and the highlight colour, from the document settings.
    void applyGridModeAndHighlight();
};
