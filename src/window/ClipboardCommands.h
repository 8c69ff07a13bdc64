#pragma once
// The Edit menu's Copy, Cut, Clear and Paste of both window kinds: on the highlighted block of
// cells, or on the text of the cell editor when no block is highlighted. A paste without a cell
// to go to (after its message) or without a text is refused. Blocks travel in the desktop's
// spreadsheet form (SharedClipboard.h).

#include "common/MenuTable.h"
#include "grid/GridView.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class EditSession;
class WindowAsker;
class WindowControls;
class WindowCursor;

class ClipboardCommands {
public:
    // The commands act on the session's block, or on the cell its editor stands on or last stood
    // on; on the window's grid (its table and the texts its cells show; how its cell editor
    // copies, cuts, empties and takes a text, and how an editor open on a written cell comes to
    // show the cell's text); they ask through the window's asker. multiLineCells: the cells hold
    // several lines (TABs and line breaks), not one.
    ClipboardCommands(EditSession &session, const WindowControls &controls, const WindowAsker &asker,
                      bool multiLineCells);
    ~ClipboardCommands();
    ClipboardCommands(const ClipboardCommands &) = delete;
    ClipboardCommands &operator=(const ClipboardCommands &) = delete;

    void copy();
    void cut();
    void clear();
    // Paste as with the Option key held (pasteAs(true)) or not.
    menus::Result paste();
    menus::Result pasteAs(bool option);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The last row a text pasted as a block covers from the paste cell, and the last column one
    // of its lines covers.
    int32_t pasteLastRow(const QString &text) const;
    int32_t pasteLastColumn(const QString &line) const;
#endif

    // Lets Ctrl+C/X/V (and Ctrl+Alt+V) pass an editor to the window's menu commands.
    void letKeysThrough(QWidget *editor);
    // Command-V belongs to the window's paste while a document is in front (documentActive).
    static void setPasteOwner(bool documentActive);

private:
    class KeyFilter;

    // Copy, Cut or Clear: on the block's cells or on the open edit's text.
    enum class ClipOp { Copy, Cut, Clear };
    void clipCommand(ClipOp op);
    void copyBlock(bool cut);
    void emptyBlock();
    // Cut, Clear and Paste write the cells of rows r0..r1 and columns c0..c1 that textAt gives
    // a text (true) all or none: memory may run out part way.
    void writeCells(int32_t r0, int32_t c0, int32_t r1, int32_t c1,
                    const std::function<bool(int32_t, int32_t, QString &)> &textAt);
    int32_t pasteRow() const; // the paste's top-left cell
    int32_t pasteColumn() const;
    int32_t tableRows() const;

    EditSession &session_;
    const WindowControls &controls_;
    const WindowAsker &asker_;
    const bool multiLineCells_;
    std::unique_ptr<KeyFilter> keyFilter_;
};
