#pragma once
// The column header's mouse, the same in both window kinds: its context menu, the column settings
// on a double click, and dragging a column to another place with the marker following the pointer
// (the move itself is the window's, with the table commands in SharedTable.cpp).

#include "common/DoubleClick.h"

#include <cstdint>
#include <span>

class ColumnHeader;
class CommandHost;
class QPainter;
class QScrollBar;
class QWidget;
class WindowControls;
namespace model {
class TableDocument;
}

class HeaderInteraction {
public:
    // The header acts on the document's table (a dragged width), reads the window's controls
    // (the grid's column layer, the selected column) and runs its commands through the host:
    // its context menu, the column settings, a column dropped at another place.
    HeaderInteraction(model::TableDocument &document, const WindowControls &controls, CommandHost &host)
        : document_(document), controls_(controls), host_(host)
    {
    }
    HeaderInteraction(const HeaderInteraction &) = delete;
    HeaderInteraction &operator=(const HeaderInteraction &) = delete;

    // The header's mouse events come here, once the controls exist: the window's bar scrolls the
    // header and the grid along, and the marker shows where a dragged column is.
    void wire(ColumnHeader &header, QScrollBar &bar, QWidget &marker);

    bool onMouseDown(int32_t x, int32_t y);
    void onMouseDrag(int32_t x, int32_t y);
    // A release on the header within the double-click interval of the last one, near where it
    // was pressed, opens the column settings. The next release is a first click again.
    void onMouseUp(int32_t x, int32_t y);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    void forgetClicks() { clicks_ = DoubleClick(); }
#endif
    // The column-move marker, of the given size.
    void paintMoveMarker(QPainter &g, int width, int height) const;
    // The entries of the header's context menu for the selected column.
    std::span<const char *const> menu() const;
    // The column under a point of the header (-1 none).
    int32_t columnAtX(int32_t x) const;

private:
    model::TableDocument &document_;
    const WindowControls &controls_;
    CommandHost &host_;
    ColumnHeader *header_ = nullptr;
    QScrollBar *bar_ = nullptr;
    QWidget *marker_ = nullptr;

    // A column being dragged along the header.
    struct ColumnDrag {
        bool moving = false; // a column is being dragged along the header
        int32_t pressX = 0;
        int32_t grabOffset = 0;
        int32_t pressScroll = 0;
        bool contextPress = false;
    };
    ColumnDrag drag_;
    // Tells a second click on the header (the column settings) from a first.
    DoubleClick clicks_;
};
