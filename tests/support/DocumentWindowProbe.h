#pragma once
// What the tests read and drive of a document window beyond what the application uses: the
// cursor, the status line, the menu commands by item name, the header's mouse steps and the
// window's own commands, and the cell handlers of either kind of window. The window and its kinds
// name this probe their friend; nothing of the program uses it.
#include "window/CommandTable.h"
#include "window/DocumentWindow.h"
#include "window/MultiLineWindow.h"
#include "window/SingleLineWindow.h"
#include "printing/PrintSource.h"
#include "window/SettingsCommands.h"
#include "window/WindowStorage.h"

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class DocumentWindowProbe {
public:
    explicit DocumentWindowProbe(DocumentWindow &w) : w_(w) {}

    using Cell = DocumentWindow::Cell;
    using CellBlock = DocumentWindow::CellBlock;

    // ---- what the window keeps ----
    int32_t windowMenuRow() const { return w_.windowMenuRow(); }
    std::optional<Cell> editedCell() const { return w_.editSession().editedCell(); }
    std::optional<CellBlock> highlightedBlock() const { return w_.editSession().highlightedBlock(); }
    std::optional<Cell> editorCell() const { return w_.editSession().editorCell(); }
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    std::optional<Cell> currentCell() const { return w_.editSession().currentCell(); }
    std::optional<Cell> currentCheckBox() const { return w_.editSession().currentCheckBox(); }
    int32_t blockCheckBoxColumn() const { return w_.editSession().blockCheckBoxColumn(); }
#endif
    // The open editor's selection, positions in its cell's text (false: no editor is open).
    bool editorSelection(qsizetype &anchor, qsizetype &caret) const
    {
        const EditedCellText &edit = w_.editSession().edit();
        anchor = edit.anchor();
        caret = edit.caret();
        return edit.isOpen();
    }
    bool placeChangedSinceStored() const { return w_.storage().placeChangedSinceStored(); }
    // The window's storage: saving, loading, closing and its place kept with the file.
    WindowStorage &storage() const { return w_.storage(); }
    SettingsCommands *commands() const { return w_.dialogs().commands(); }
    void setCommands(std::unique_ptr<SettingsCommands> commands) { w_.dialogs().setCommands(std::move(commands)); }
    // The status line as shown.
    QString statusText() const { return w_.statusLine().text(); }

    // ---- the content area and its controls ----
    QWidget *content() const { return w_.contentArea().widget(); }
    int minimumContentWidth() const { return w_.contentArea().minimumWidth(); }
    int minimumContentHeight() const { return w_.contentArea().minimumHeight(); }
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    QRect controlRect(const QString &name) const { return w_.contentArea().controlRect(name); }
#endif
    void resizeContent(int width, int height) { w_.contentArea().resize(width, height); }

    // ---- menus ----
    // Runs the item as the menu bar does: only while the enabling pass leaves it on. A disabled
    // item runs nothing (false, and *handled false), as a person cannot choose it.
    bool runMenuCommand(const QString &item, bool *handled = nullptr)
    {
        if (!enabledInBar(item)) {
            if (handled)
                *handled = false;
            return false;
        }
        return host().runMenuCommand(item, handled);
    }
    // Whether the menu bar's enabling pass leaves the item on with this window in front: the
    // window offers its command now (the entry's When), or the bar enables it itself.
    bool enabledInBar(const QString &item) const
    {
        const menus::Entry *e = commandtable::find(item);
        return e && e->inBar() && (e->autoEnable || host().offers(*e));
    }
    QStringList enabledMenuItems() const { return host().enabledMenuItems(); }
    bool offers(const menus::Entry &e) const { return host().offers(e); }
    void refreshTableSize() { w_.statusLine().refreshTableSize(); }
    void endEditBeforeCommand() { w_.editSession().endEditBeforeCommand(); }

    // ---- the window's own commands ----
    // The context menus' entry of that name chosen, as from the menu: only while it is offered.
    void onContextMenuItem(const QString &name)
    {
        if (const menus::Entry *e = commandtable::find(name); e && host().offers(*e))
            host().runFromContextMenu(*e);
    }
    void setAllCheckBoxes(bool state) { w_.editSession().setAllCheckBoxes(state); }
    void setHighlightedBlock(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
    {
        w_.editSession().setHighlightedBlock(row1, col1, row2, col2);
    }
    void printDocument() { w_.dialogs().printDocument(); }
    void openExportDialog() { w_.dialogs().openExportDialog(); }
    printing::PrintMetrics printMetrics() { return w_.dialogs().printMetrics(); }
    void openFindDialog() { w_.dialogs().openFindDialog(); }
    void findNext() { w_.dialogs().findNext(); }
    void showFoundCell(int32_t row, int32_t column, qsizetype from, qsizetype length)
    {
        w_.dialogs().showFoundCell(row, column, from, length);
    }
    void editCopy() { w_.clipboard().copy(); }
    void editCut() { w_.clipboard().cut(); }
    void editClear() { w_.clipboard().clear(); }
    menus::Result editPaste() { return w_.clipboard().paste(); }
    menus::Result editPasteAs(bool option) { return w_.clipboard().pasteAs(option); }
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    int32_t pasteLastRow(const QString &text) const { return w_.clipboard().pasteLastRow(text); }
    int32_t pasteLastColumn(const QString &line) const { return w_.clipboard().pasteLastColumn(line); }
#endif

    // ---- the header ----
    bool onHeaderMouseDown(int32_t x, int32_t y) { return w_.headerInteraction().onMouseDown(x, y); }
    void onHeaderMouseDrag(int32_t x, int32_t y) { w_.headerInteraction().onMouseDrag(x, y); }
    void onHeaderMouseUp(int32_t x, int32_t y) { w_.headerInteraction().onMouseUp(x, y); }
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    void forgetHeaderClicks() { w_.headerInteraction().forgetClicks(); }
#endif
    void paintColumnMoveMarker(QPainter &g, int width, int height) const
    {
        w_.headerInteraction().paintMoveMarker(g, width, height);
    }
    QStringList headerMenuItems() const
    {
        QStringList names;
        for (const char *name : w_.headerInteraction().menu())
            names.append(QString::fromLatin1(name));
        return names;
    }
    int32_t selectedColumn() const { return w_.selectedColumn(); }
    int32_t columnAtHeaderX(int32_t x) const { return w_.headerInteraction().columnAtX(x); }
    void moveSelectedColumn(int32_t to) { host().moveSelectedColumn(to); }

    // ---- window events ----
    void onActivated() { w_.onActivated(); }
    void onDeactivated() { w_.onDeactivated(); }

    // ---- the grid ----
    int32_t gridColumnCount() const { return w_.gridColumnCount(); }
    int32_t gridRowCount() const { return w_.gridRowCount(); }
    int32_t gridHeadingIndex() const { return w_.gridHeadingIndex(); }
    bool documentHasColumns() const { return w_.documentHasColumns(); }
    void gridDrawList() { w_.gridDrawList(); }
    int32_t gridDefaultRowHeight() const { return w_.view().defaultRowHeight(); }
    QPoint gridScrollOffsets() const { return w_.controls().scrollOffsets(); }
    void gridSetScrollOffsets(int32_t x, int32_t y) { w_.controls().scrollTo(QPoint(x, y)); }
    void showTable(const std::function<void()> &replace, int32_t defaultRowHeight, int32_t vMargin)
    {
        w_.controls().showTable(replace, defaultRowHeight, vMargin);
    }

    // ---- the cell handlers of the window's kind ----
    bool onCellClick(int32_t row, int32_t column, int32_t x, int32_t y)
    {
        return isMultiLine() ? multiLine().onCellClick(row, column, x, y)
                             : singleLine().onCellClick(row, column, x, y);
    }
    void onGridMouseMove(int32_t x, int32_t y)
    {
        if (isMultiLine())
            multiLine().onGridMouseMove(x, y);
        else
            singleLine().onGridMouseMove(x, y);
    }
    int32_t editorAlignmentFor(int32_t column) const
    {
        return isMultiLine() ? multiLine().editorAlignmentFor(column) : singleLine().editorAlignmentFor(column);
    }
    void fitDecimalPlaces(int32_t column) { w_.decimalPlaces().fit(column); }
    // A multi-line window's editor keys: code -2 reads the keys held now.
    bool runCellKey(const QString &control, const QString &text, int32_t code)
    {
        return multiLine().runCellKey(control, text, code);
    }
    // A single-line window's cell keys (the keys held now).
    bool runCellKey(const QString &control, const QString &key) { return singleLine().runCellKey(control, key); }
    // A single-line window's cell background as the list box asks for it.
    bool paintCellBackground(QPainter &g, int32_t row, int32_t column)
    {
        return singleLine().paintCellBackground(g, row, column);
    }
    // Where a multi-line window's links go.
    static std::function<void(const QUrl &)> &linkOpener() { return MultiLineWindow::linkOpener(); }

private:
    CommandHost &host() const { return w_.commandHost(); }
    bool isMultiLine() const { return w_.kind() == DocumentWindow::KindMulti; }
    MultiLineWindow &multiLine() const
    {
        Q_ASSERT(isMultiLine());
        return static_cast<MultiLineWindow &>(w_);
    }
    SingleLineWindow &singleLine() const
    {
        Q_ASSERT(w_.kind() == DocumentWindow::KindSingle);
        return static_cast<SingleLineWindow &>(w_);
    }

    DocumentWindow &w_;
};
