#pragma once
// The list box as the single-line grid uses it, with what window code written for both grid kinds
// sets and reads on either grid: the draw mode and the highlight frame's state, which the canvas
// grid acts on, are only kept here; the list box draws the same whatever they are.

#include "grid/SingleLineGridWidget.h"

#include <cstdint>

class SingleLineGridBase : public fw::SingleLineGridWidget {
public:
    explicit SingleLineGridBase(model::RowTable &table, QWidget *parent = nullptr);

    int drawMode() const { return drawMode_; }
    void setDrawMode(int mode) { drawMode_ = mode; }
    int highlightFrame() const { return highlightFrame_; }
    void setHighlightFrame(int state) { highlightFrame_ = state; }

private:
    int32_t drawMode_ = 0;
    int32_t highlightFrame_ = 0;
};
