#pragma once
// The window of a multi-line document: its grid ListBox1 is drawn on a canvas (ListBoxExM), with
// the cell editor EditField1, the vertical scroll bar ScrollBar1 and the redraw button
// BevelButton1; its header "head" is a CanvasHeaderM.

#include "document/window/ListWinKind.h"
#include "grid/CanvasHeaderM.h"
#include "grid/ListBoxExM.h"

class QToolButton;

class ListWinM : public ListWinKind<ListBoxExM, CanvasHeaderM> {
    Q_OBJECT

public:
    explicit ListWinM(QWidget *parent = nullptr);
    ~ListWinM() override;

    Kind kind() const override { return KindMulti; }

    QToolButton *BevelButton1 = nullptr;
    QPlainTextEdit *EditField1 = nullptr;
    QScrollBar *ScrollBar1 = nullptr;

    void ListBox1Refresh(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) override;
    bool ListBox1_CellBackgroundPaint(fw::Graphics &g, int32_t row, int32_t column);
    bool ListBox1_CellTextPaint(fw::Graphics &g, int32_t row, int32_t column, int32_t x, int32_t y);

    void BevelButton1_Action();
    void ListBox1_xOpen();
    void ScrollBar1_Open();
    void ScrollBar1_ValueChanged();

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
    void afterInitClass() override;

private:
    // The cell line mode and the highlight colour, from the document settings.
    void applyGridModeAndHighlight();
};
