#pragma once
// The window of a multi-line document: its grid ListBox1 is drawn on a canvas (MultiLineGrid), with
// the cell editor EditField1, the vertical scroll bar ScrollBar1 and the redraw button
// BevelButton1; its header "head" is a MultiLineHeader.

#include "window/GridWindow.h"
#include "grid/MultiLineHeader.h"
#include "grid/MultiLineGrid.h"

#include <QUrl>
#include <functional>

class QPainter;
class QToolButton;

class MultiLineWindow : public GridWindow<MultiLineGrid, MultiLineHeader> {
    Q_OBJECT

public:
    explicit MultiLineWindow(QWidget *parent = nullptr);
    ~MultiLineWindow() override;

    Kind kind() const override { return KindMulti; }

    void ListBox1Refresh(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) override;
    QPoint gridScrollOffsets() const override;
    void gridSetScrollOffsets(int32_t x, int32_t y) override;
    bool ListBox1_CellBackgroundPaint(fw::Graphics &g, int32_t row, int32_t column);
    bool ListBox1_CellTextPaint(fw::Graphics &g, int32_t row, int32_t column, int32_t x, int32_t y);

    void BevelButton1_Action();
    void ListBox1_xOpen();
    void ScrollBar1_Open();
    void ScrollBar1_ValueChanged();

    // ---- cell events (window/MultiCellEvents.cpp) ----
    bool ListBox1_CellClick(int32_t row, int32_t column, int32_t x, int32_t y);
    void ListBox1_CellLostFocus(int32_t row, int32_t column);
    void ListBox1_CellTextChange(int32_t row, int32_t column);
    void ListBox1_CellAction(int32_t row, int32_t column);
    void ListBox1_Change();
    bool ListBox1_HighlightBlock(int &row1, int &column1, int &row2, int &column2) const;
    bool ListBox1_MouseDown(int32_t x, int32_t y);
    void ListBox1_MouseMove(int32_t x, int32_t y);
    // The cell editor.
    int32_t SetCellAlign(int32_t column) const;
    void SetCellProp(int32_t row, int32_t column, int32_t x, int32_t y);
    // Key commands of the cell editor; code -2 reads the keys held now.
    bool xCellKeyDown(const QString &control, const QString &text, int32_t code = -2);
    void SetPeriodExpansion(int32_t column);
    void ExecInetAction(int32_t row, int32_t column) override;
    // Where links go; tests replace it. By default the desktop's URL opener.
    static std::function<void(const QUrl &)> &linkOpener();

    // ---- row sort (window/MultiSort.cpp) ----
    bool ListBox1_CompareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result);


protected:
    void CreateControls() override;
    void _CreateControls0();
    void openControls() override;

    int32_t gridListIndex() const override { return grid()->ListIndex(); }
    void gridSetListIndex(int32_t row) override { grid()->setListIndex(row); }
    void setEditorSingleLine() override;
    void setGridAutoHideScrollbars(bool on) override;
    bool editorSelStart(int32_t &pos) const override;
    void setEditorSelStart(int32_t pos) override;
    void applyDocumentSettings() override;
    void afterInitClass() override;
    // The clipboard commands' steps on the cell editor (window/MultiClipboard.cpp).
    void editorClip(EditorClip op, const QString &text) override;
    void editorShowsCell(int32_t row, int32_t column) override;

    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // The controls of this kind alone; what must send them events finds them by name
    // (control<QPlainTextEdit>("EditField1")).
    QToolButton *BevelButton1 = nullptr;
    QPlainTextEdit *EditField1 = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    // The press on the grid being handled is a contextual one (right button or Ctrl+click).
    bool gridContextPress_ = false;
    // The cell line mode and the highlight colour, from the document settings.
    void applyGridModeAndHighlight();
    // The steps of _CreateControls0 that take more than a few lines, called in the order the
    // controls are made (the order the focus goes through them).
    void createRedrawButton();
    void wireGridEvents(MultiLineGrid *g);
    void createCellEditor();
    void createRowScrollBar();
};
