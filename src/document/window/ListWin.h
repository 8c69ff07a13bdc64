#pragma once
// The window of a single-line document: its grid is the list box ListBox1, its header "head".

#include "document/window/ListWinBase.h"

struct GridStandIn;
struct HeaderStandIn;

class ListWin : public ListWinBase {
    Q_OBJECT

public:
    // Builds the window with its controls, visible-ready, titled "名称未設定".
    explicit ListWin(QWidget *parent = nullptr);
    ~ListWin() override;

    Kind kind() const override { return KindSingle; }
    void InitApp() override;

    int32_t gridColumnCount() const override;
    int32_t gridRowCount() const override;
    int32_t gridHeadingIndex() const override;
    bool headerHasColumns() const override;
    void gridDrawList() override;
    void gridResetScroll() override;
    void headerDrawCanvas() override;
    void ListBox1Refresh(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) override;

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
};
