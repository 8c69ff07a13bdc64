#pragma once
// What the two column headers share: the drawing of the headings and the mouse handling that
// selects and resizes columns. The two header classes differ only in the type of grid they keep
// in `mylist`; everything they read of it goes through the grid's column layer.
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

    // ---- properties ----------------------------------------------------------------------
    bool ResizeMode = false;    // the pointer is over a column's right edge
    bool ResizeColumn = false;  // set and cleared with ResizeMode
    int32_t ResizeColNum = 0;   // the column whose edge is under the pointer
    int32_t lastx = 0;
    int32_t lasty = 0;
    QImage OffScn;              // the picture of the last redraw
    bool Column = false;        // the document has real columns
    int32_t prevx = 0;          // the last press that did not start a resize
    int32_t prevy = 0;
    int32_t kind = 0;
    bool resized = false;       // a width changed during the current drag
    int32_t BgImage = 0;        // 0 plain, otherwise the picture background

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
    void DrawCanvas();
    void HandleClick(int x, int y);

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
};
