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
#include <functional>

class ColumnLayout;

class ColumnHeader : public fw::Canvas {
public:
    explicit ColumnHeader(QWidget *parent = nullptr);

    // The pointer is over a column's right edge (a press there resizes that column), and which
    // column's edge it is.
    bool onColumnEdge() const { return onEdge_; }
    int32_t edgeColumn() const { return edgeColumn_; }
    // A width changed during the current drag.
    bool widthChanged() const { return widthChanged_; }
    // Where the last press that did not start a resize was.
    int32_t lastPressX() const { return pressX_; }
    int32_t lastPressY() const { return pressY_; }
    // The picture of the last redraw.
    const QImage &picture() const { return picture_; }
    // The document has real columns: without them the header shows none and ignores the pointer.
    bool showsColumns() const { return showsColumns_; }
    void setShowsColumns(bool shows) { showsColumns_ = shows; }
    // 0 plain, otherwise the picture background.
    int32_t backgroundStyle() const { return backgroundStyle_; }
    void setBackgroundStyle(int32_t style) { backgroundStyle_ = style; }

    // ---- events to the window ------------------------------------------------------------
    std::function<void(int, int)> MouseDrag;
    std::function<void(int, int)> MouseUp;
    std::function<bool(int, int)> MouseDown;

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
    bool IsContextualClick() const { return m_contextual; }

    // The grid whose columns the header shows (null until the window gives it one).
    virtual ColumnLayout *grid() const = 0;

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    void buildPicture();
    int scrollValue() const;

    bool m_inPaint = false;
    bool m_contextual = false;
    bool onEdge_ = false;
    int32_t edgeColumn_ = 0;
    int32_t dragX_ = 0; // the pointer's x at the last step of a resize
    QImage picture_;
    bool showsColumns_ = false;
    int32_t pressX_ = 0;
    int32_t pressY_ = 0;
    bool widthChanged_ = false;
    int32_t backgroundStyle_ = 0;
};
