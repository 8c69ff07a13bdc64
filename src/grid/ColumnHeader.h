#pragma once
// What the two column headers share: the drawing of the headings and the mouse handling that
// selects and resizes columns. The two header classes differ only in the type of grid they are
// attached to; everything they read of it goes through the grid's column layer.
//
// The header keeps no copy of the column data: every redraw reads the column count, widths,
// headings, selected column, margin and scroll position from its grid.

#include "fw/Canvas.h"

#include <QImage>
#include <cstdint>

class ColumnLayout;

class ColumnHeader : public fw::Canvas {
    Q_OBJECT

public:
    explicit ColumnHeader(QWidget *parent = nullptr);

    // The pointer is over a column's right edge (a press there resizes that column), and which
    // column's edge it is.
    bool onColumnEdge() const { return onEdge_; }
    int32_t edgeColumn() const { return edgeColumn_; }
    // A width changed during the current drag (or the one that ended last).
    bool widthChanged() const { return widthChanged_; }
    // Where the last press that did not start a resize was.
    int32_t lastPressX() const { return pressX_; }
    int32_t lastPressY() const { return pressY_; }
    // The picture of the last redraw.
    const QImage &picture() const { return picture_; }
    // The document of its grid has real columns: without them the header shows none and ignores
    // the pointer. The document's own answer, asked each time.
    bool showsColumns() const;
    // 0 plain, otherwise the picture background.
    int32_t backgroundStyle() const { return backgroundStyle_; }
    void setBackgroundStyle(int32_t style) { backgroundStyle_ = style; }

    // ---- operations ----------------------------------------------------------------------
    void Event_MouseUp(int x, int y) override;
    void Event_Paint(fw::Graphics &g) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    bool Event_MouseDown(int x, int y) override;
    // Rebuilds the whole header from the grid and shows it before returning.
    void drawHeadings();
    // Selects the column whose heading is at x (none outside the headings) and redraws.
    void selectColumnAt(int x);

    // Whether the press being handled is a contextual click (right button, or Ctrl+left).
    bool isContextualClick() const { return contextual_; }

    // The grid whose columns the header shows (null until the window gives it one).
    virtual ColumnLayout *grid() const = 0;

Q_SIGNALS:
    // A press off the column edges (after it selected the column under it), a drag that
    // resizes no column, and every release; x, y in the header.
    void pressed(int x, int y);
    void dragged(int x, int y);
    void released(int x, int y);
    // A drag of a column's edge ended at this width: until then only the view showed it (its
    // column layout's preview), and the table takes it now, once, through the one who listens.
    void columnWidthChosen(int column, int width);

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    void buildPicture();
    int scrollValue() const;
    // The scroll range a width drag leaves: room for the list box's scroll bar either way.
    void widenScrollRangeForDrag(ColumnLayout &g);

    bool inPaint_ = false;
    bool contextual_ = false;
    bool onEdge_ = false;
    int32_t edgeColumn_ = 0;
    int32_t dragX_ = 0; // the pointer's x at the last step of a resize
    QImage picture_;
    int32_t pressX_ = 0;
    int32_t pressY_ = 0;
    bool widthChanged_ = false;
    int32_t backgroundStyle_ = 0;
};
