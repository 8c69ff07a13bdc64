#pragma once
// The window of a multi-line document: its grid ListBox1 is drawn on a canvas, with the cell
// editor EditField1, the vertical scroll bar ScrollBar1 and the redraw button BevelButton1.

#include "document/window/ListWinBase.h"

class QToolButton;
struct GridStandIn;
struct HeaderStandIn;

class ListWinM : public ListWinBase {
    Q_OBJECT

public:
    explicit ListWinM(QWidget *parent = nullptr);
    ~ListWinM() override;

    Kind kind() const override { return KindMulti; }
    void InitApp() override;

    QToolButton *BevelButton1 = nullptr;
    QPlainTextEdit *EditField1 = nullptr;
    QScrollBar *ScrollBar1 = nullptr;

    int32_t gridColumnCount() const override;
    int32_t gridRowCount() const override;
    int32_t gridHeadingIndex() const override;
    bool headerHasColumns() const override;
    void gridDrawList() override;
    void gridResetScroll() override;
    void headerDrawCanvas() override;
    void ListBox1Refresh(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) override;

    void BevelButton1_Action();
    void ScrollBar1_ValueChanged();

    GridStandIn *grid() const;
    HeaderStandIn *header() const;

protected:
    void CreateControls() override;
    void _CreateControls0();
    void openControls() override;

    void setEditorSingleLine() override;
    void gridInitApp() override;
    void gridInitList(int32_t rowHeight, int32_t offset) override;
    void headerSetBgImage(int32_t look) override;
    void setGridAutoHideScrollbars(bool on) override;
    void gridEditCell(int32_t row, int32_t column) override;
    bool editorSelStart(int32_t &pos) const override;
    void setEditorSelStart(int32_t pos) override;
    void gridDeactivated() override;
    void gridActivated() override;
    void applyDocumentSettings() override;

private:
    void applyGridModeAndHighlight();
    int32_t savedDrawMode_ = 0;
};
