#pragma once
// The window of a single-line document: its grid (gridView) is a list box with the column layer
// (SingleLineGrid), its header "head" a SingleLineHeader.

#include "window/GridWindow.h"
#include "grid/SingleLineHeader.h"
#include "grid/SingleLineGrid.h"

#include <memory>
#include <vector>

class QPainter;
namespace commands {
class TextSortKeys;
}

class SingleLineWindow : public GridWindow<SingleLineGrid, SingleLineHeader> {
    Q_OBJECT

public:
    // Builds the window with its controls, titled "名称未設定"; the creator shows it.
    explicit SingleLineWindow(QWidget *parent = nullptr);
    ~SingleLineWindow() override;

    Kind kind() const override { return KindSingle; }

    void refreshGrid(int32_t firstRow, int32_t firstCol, int32_t lastRow, int32_t lastCol) override;
    QPoint gridScrollOffsets() const override;
    void gridSetScrollOffsets(int32_t x, int32_t y) override;
    bool paintCellBackground(QPainter &g, int32_t row, int32_t column);
    bool paintCellText(QPainter &g, int32_t row, int32_t column, int32_t x, int32_t y);

    // ---- table commands (the rest are the kind's, window/SharedTable.cpp) ----------
    bool compareRows(int32_t row1, int32_t row2, int32_t column, int32_t &result);

    // ---- cells: clicks, status, highlight, links, editor, keys ------------------------------
    bool onCellClick(int32_t row, int32_t column, int32_t x, int32_t y);
    void onCheckBoxClicked(int32_t row, int32_t column);
    void onGridRowSelected();
    void onGridMouseMove(int32_t x, int32_t y);
    void onGridMouseExit();
    bool onGridMouseDown(int32_t x, int32_t y);
    void openCellLink(int32_t row, int32_t column) override;
    int32_t editorAlignmentFor(int32_t column);
    void placeEditorOnClick(int32_t row, int32_t column, int32_t x, int32_t y);
    void onCellTextChange(int32_t row, int32_t column);
    void onCellLostFocus(int32_t row, int32_t column);
    bool onCellKeyDown(int32_t row, int32_t column, const QString &key);
    bool onGridKeyDown(const QString &key);
    bool onFocusSinkKeyDown(const QString &key);
    bool runCellKey(const QString &control, const QString &key);

    // ---- header, scrolling, context menus ---------------------------------------------------

protected:
    void createControls() override;
    void openControls() override;

    int32_t gridListIndex() const override { return grid()->ListIndex(); }
    // Makes the row the list box's selected row, the one the row commands take.
    void gridSetListIndex(int32_t row) override;
    bool menuChoosesRow() const override { return true; }
    // The list box's editor ends when it loses the focus; in a window that is not active the
    // focus does not move, and the edit ends all the same.
    void editorLeft() override { grid()->commitEdit(); }
    void setEditorSingleLine() override;
    void setGridAutoHideScrollbars(bool on) override;
    bool editorSelStart(int32_t &pos) const override;
    void setEditorSelStart(int32_t pos) override;
    void applyDocumentSettings() override;
    void editorClip(EditorClip op, const QString &text) override;
    void editorShowsCell(int32_t row, int32_t column) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    int32_t cellKind(int32_t column) const;
    bool highlighted(int32_t row, int32_t column) const;
    void applyEditorAlign(int32_t code);
    int moveCommandFor(int32_t code) const;
    void moveEditorTo(int command, int32_t row, int32_t column, bool align);
    bool runMoveCommand(int command, int32_t startRow, int32_t startCol, bool align);
    QString liveCellText(int row, int column) const;

    // Keys of the row sort under way, by row index before the sort.
    std::unique_ptr<commands::TextSortKeys> sortTextKeys_;
    std::vector<double> sortNumKeys_;
    // A row is being chosen from the cell menu: the list box's selection is meant to stay.
    bool choosingRow_ = false;
};
