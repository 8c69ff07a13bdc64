#pragma once
// The window of a single-line document: its grid (gridView) is a list box with the column layer
// (SingleLineGridWidget), its header "head" a SingleLineHeader.

#include "window/DocumentWindow.h"
#include "grid/SingleLineHeader.h"
#include "grid/SingleLineGridWidget.h"

#include <memory>
#include <vector>

class QPainter;
namespace commands {
class TextSortKeys;
}

class SingleLineWindow : public DocumentWindow, private SingleLineGridWidget::Owner {
    Q_OBJECT

public:
    // Builds the window with its controls, titled "名称未設定"; the creator shows it.
    explicit SingleLineWindow(QWidget *parent = nullptr);
    ~SingleLineWindow() override;

    // The controls "gridView" and "head" with their own types.
    SingleLineGridWidget *grid() const { return static_cast<SingleLineGridWidget *>(view_); }
    SingleLineHeader *header() const { return static_cast<SingleLineHeader *>(DocumentWindow::header()); }

    // ---- cells: status, links, keys ----------------------------------------------------------
    void onGridMouseExit();
    void openCellLink(int32_t row, int32_t column) override;
    bool onGridKeyDown(const QString &key);

protected:
    void createControls() override;
    void openControls() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // The tests' reach into the cell handlers below.
    friend class DocumentWindowProbe;

    // ---- cells: clicks, highlight, editor, keys ---------------------------------------------
    bool onCellClick(int32_t row, int32_t column, int32_t x, int32_t y);
    void onGridMouseMove(int32_t x, int32_t y);
    int32_t editorAlignmentFor(int32_t column);
    bool runCellKey(const QString &control, const QString &key);

    // What the list box asks: how a cell's background and text are painted, and whether the
    // window takes a press, a click or a key itself.
    bool paintCellBackground(QPainter &g, int32_t row, int32_t column) override;
    bool paintCellText(QPainter &g, int32_t row, int32_t column, const QString &text, int32_t x, int32_t y) override;
    bool mousePressed(int x, int y) override { return onGridMouseDown(x, y); }
    bool cellClicked(int row, int column, int x, int y) override { return onCellClick(row, column, x, y); }
    bool cellKeyPressed(int row, int column, const QString &key) override { return onCellKeyDown(row, column, key); }
    bool keyPressed(const QString &key) override { return onGridKeyDown(key); }
    void onCheckBoxClicked(int32_t row, int32_t column);
    void onGridRowSelected();
    bool onGridMouseDown(int32_t x, int32_t y);
    void placeEditorOnClick(int32_t row, int32_t column, int32_t x, int32_t y);
    void onCellTextChange(int32_t row, int32_t column);
    void onCellLostFocus(int32_t row, int32_t column);
    bool onCellKeyDown(int32_t row, int32_t column, const QString &key);
    bool onFocusSinkKeyDown(const QString &key);

    model::ColumnKind cellKind(int32_t column) const;
    bool highlighted(int32_t row, int32_t column) const;
    void applyEditorAlign(int32_t code);
    int moveCommandFor(int32_t code) const;
    void moveEditorTo(int command, int32_t row, int32_t column, bool align);
    bool runMoveCommand(int command, int32_t startRow, int32_t startCol, bool align);
    QString liveCellText(int row, int column) const;
};
