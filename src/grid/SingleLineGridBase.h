#pragma once
// The list box as the single-line grid uses it: the members that window code written for both
// grid kinds reaches on either grid, so that the single-line window makes the same calls as the
// multi-line one. Here they carry data for the windows and do nothing to the display.

#include "grid/SingleLineGridWidget.h"
#include "model/RowTable.h"

#include <cstdint>
#include <vector>

using model::RowHeightArray;

class SingleLineGridBase : public fw::SingleLineGridWidget {
public:
    explicit SingleLineGridBase(model::RowTable &table, QWidget *parent = nullptr);

    int32_t xDrawMode = 0;   // written by the window as it writes the canvas grid's
    const RowHeightArray &RowHeight = table().heights(); // the table's, one per row, read only
    int32_t xHighLight = 0;  // written by the window's selection code

    // The canvas grid recomputes its total height here; the list box has nothing to do.
    virtual void xRowHeightRefresh() {}
    // The rows' height entries come and go with the rows, in the table's row operations.
};
