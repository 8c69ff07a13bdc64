#pragma once
// What the two document windows share: the document state, the controls both kinds have (placed
// and anchored in the window's ContentArea), change tracking, the thirty-six menu commands and their enabling, and
// the window events. SingleLineWindow (single-line grid) and MultiLineWindow (canvas grid) add their grid, their
// header and the few controls and steps in which they differ.
//
// Methods that other parts of the document define live in those parts' folders (saving and
// loading in storage/, each kind's editing in document/editing, ...); this header
// declares what the windows themselves do. The commands both kinds share (the clipboard, the
// header, the context menu, print, export and find) are the window's own, in its folder: print,
// export and find hand the table to the printing, exchange and find code.

#include "common/AppHost.h"
#include "common/AppSettings.h"
#include "common/DocumentList.h"
#include "common/DoubleClick.h"
#include "common/MenuTable.h"
#include "fw/core/FileRead.h"
#include "fw/Menu.h"
#include "grid/GridView.h"
#include "model/DocumentSettings.h"
#include "model/TableDocument.h"
#include "window/ContentArea.h"
#include "window/DecimalPlacesFit.h"
#include "window/WindowCursor.h"
#include "window/WindowDialogs.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QScrollBar;
class QWidget;
class SettingsCommands;
class ColumnLayout;
class ColumnHeader;
namespace model {
class RowTable;
class TableModel;
}

class DocumentWindow : public QMainWindow, public fw::MenuTarget, private model::DocumentObserver {
    Q_OBJECT

public:
    enum Kind : int32_t { KindSingle = 1, KindMulti = 2 };

    // Sizes of the layout: the content area, and the minimum it may shrink to.
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 326;
    static constexpr int kSmallMinHeight = 75; // application preference 41

    ~DocumentWindow() override;

    virtual Kind kind() const = 0;

    // ---- what its creator hands in ------------------------------------------------------------
    // The application makes a window, hands it these, starts it and titles it; what else the
    // window does, it does for the person through its menus and controls.

    // The document the window shows: its table, settings, file and changed state.
    model::TableDocument &document() { return *document_; }
    const model::TableDocument &document() const { return *document_; }

    // The file this window was made for: a document to load, or the text file its table was
    // imported from; empty for a new document. Its creator sets it before start().
    QString sourceFile() const { return docState.sourceFile; }
    void setSourceFile(const QString &path) { docState.sourceFile = path; }
    // The window joins the list of documents at a row: from now on it tells the list when it
    // comes to the front, when its document is saved under a new name and when it closes.
    void joinDocumentList(DocumentList *list, int32_t row)
    {
        documentList_ = list;
        docState.windowMenuRow = row;
    }
    // The application's settings the window follows (preferences and key table): its creator
    // hands them in before start() and keeps them alive as long as the window; a
    // changed preference is seen at its next use. A window nobody handed any follows empty
    // settings (every preference 0, no key assigned).
    void useAppSettings(const AppSettings &settings) { appSettings_ = &settings; }
    // The date the program started: automatic insertion proposes it. Its creator hands it in; a
    // window nobody told takes the day it was made.
    void setStartDate(QDate date) { startDate_ = date; }
    // The edition the program runs as (none: a window no program made); its creator hands it in.
    void setEdition(std::optional<Edition> edition);

    // Called once by the creator after it set the source file and joined the document list: loads
    // the document at the source file, if any.
    // False when the window was given a document file that was refused: the loader
    // has told the user why, and the window no longer stands for the file.
    bool start();
    // The start of a window made for a text import: shows the table read from the source file
    // (at least one column and one row), as a changed, unsaved document.
    void startImported(std::unique_ptr<model::RowTable> table);

    // The window's title without the modified mark; window titles are shown as "name[*]".
    QString documentTitle() const;
    void setDocumentTitle(const QString &title);
    // Stores the open cell editor's text into its cell, marking the document changed when the
    // cell's text differs. Every way into a command that reads or writes the document runs it
    // first (the menu bar, closing, the context menus, a press on the header, a find step), so
    // that no command misses or loses what is being typed.
    void storeEditor();

    // ---- what a person reaches ----------------------------------------------------------------
    // A control by the name it carries as objectName ("head", "hscrollbar", "focusSink", ...), of
    // the type asked for (null when it is none of that type): what a user reaches with the mouse
    // and the keyboard, for whatever must send it events.
    template <class W = QWidget>
    W *control(const QString &name) const
    {
        return qobject_cast<W *>(contentArea_->control(name));
    }
    // The column layer of the grid ("gridView") and the header "head", whichever their kind.
    ColumnLayout *columns() const { return view_ ? &view_->columnLayout() : nullptr; }
    ColumnHeader *header() const;

    // A cell of the table, and a block of cells from its first to its last row and column.
    struct Cell {
        int32_t row = 0;
        int32_t column = 0;
        bool operator==(const Cell &) const = default;
    };
    struct CellBlock {
        int32_t firstRow = 0;
        int32_t firstColumn = 0;
        int32_t lastRow = 0;
        int32_t lastColumn = 0;
        bool operator==(const CellBlock &) const = default;
    };

protected:
    // Tests reach what they check through one probe of their own.
    friend class DocumentWindowProbe;
    // Loading and saving, the window's steps kept in a class of their own.
    friend class WindowStorage;

    // ---- the document's state ---------------------------------------------------------------
    // Written by the window's own operations and by the storage, editing, import and printing
    // code, which are methods of this class defined in their own folders.

    // The window's row among the documents of the Window menu.
    int32_t windowMenuRow() const { return docState.windowMenuRow; }
    DocumentList *documentList() const { return documentList_; }
    const AppSettings &appSettings() const { return appSettings_ ? *appSettings_ : emptyAppSettings(); }
    QDate startDate() const { return startDate_; }
    std::optional<Edition> edition() const { return edition_; }

    // The current cell, the cell open in the cell editor and the highlighted block; none when
    // there is none.
    std::optional<Cell> currentCell() const;
    std::optional<Cell> editedCell() const;
    std::optional<CellBlock> highlightedBlock() const;
    // The cell the cell editor stands on, or last stood on when it is closed: the cell keys move
    // on from it and a paste goes there.
    std::optional<Cell> editorCell() const;
    // The check box a click made current, shown highlighted; none when the current cell is no
    // check box.
    std::optional<Cell> currentCheckBox() const;
    // The column of check boxes the highlighted block lies in, whose boxes one click sets
    // together; -1 when the block is not one such column.
    int32_t blockCheckBoxColumn() const { return cursor.blockCheckColumn; }
    // Whether the window was moved or resized since its place was last stored with the document.
    bool placeChangedSinceStored() const { return windowPlace.changedSinceStored; }
    // The grid's scroll offsets kept with the window's place in its file: read from the file
    // when it opens, taken from the grid at a save, stored again when the window closes.
    QPoint scrollKeptWithPlace() const { return QPoint(windowPlace.scrollX, windowPlace.scrollY); }
    void keepScrollWithPlace(QPoint offsets)
    {
        windowPlace.scrollX = offsets.x();
        windowPlace.scrollY = offsets.y();
    }
    // The window's place was stored with the document as it is now.
    void placeStored() { windowPlace.changedSinceStored = false; }

    // The window's content area and its controls in their places: its minimum is 420 × 326, or
    // × 75 with preference 41.
    ContentArea &contentArea() const { return *contentArea_; }
    using enum ContentArea::Anchor;

    void setStartValues();
    void applyPreferenceDefaults();
    void showEmptyTable();
    void applyHeaderLook();

    // ---- change tracking and status -----------------------------------------------------------
    // Stores the open editor's text and closes the editor, before a command that writes cells
    // the editor may stand on (column settings, automatic insertion): an editor left open would
    // write its text back over the command's result when it leaves its cell.
    void endEditBeforeCommand();
    void refreshTableSize();
    // The status line tells the table's size, after the place of the cell being edited.
    void showTableSize(int32_t columns, int32_t rows);

    // ---- menus --------------------------------------------------------------------------------
    // Binds every command of the table of menus (window/CommandTable.h) under its item's name.
    void bindMenuCommands();
    // Runs the handler bound under the item name as the menu would; false (and *handled false)
    // when the window binds none.
    bool runMenuCommand(const QString &item, bool *handled = nullptr);
    // The items the enabling pass switches on for the current state.
    QStringList enabledMenuItems() const;
    // Whether the window offers a command of the table now (its entry's When).
    bool offers(const menus::Entry &e) const;
    // The host of the table's commands: provides what the entry says its command needs, runs it,
    // and says what became of it.
    menus::Result runEntry(const menus::Entry &e);
    void Event_EnableMenuItems() override;
    void Event_BeforeMenuCommand() override { storeEditor(); }
    // A command stopped by a shortage has put back what it had not finished: the document says
    // whether anything of it stands (its table's stamp, which a cell left changed keeps moved),
    // and the window's mark follows it. A document unchanged before the command is unchanged
    // after it only when nothing stands.
    void Event_CommandStarting() override;
    // Cells whose putting back found no memory either keep the command's text: the document
    // holds part of the change, and the message says so.
    bool cellsLeftChangedByCommand() const;
    QString Event_ShortageExplanation() override
    {
        return cellsLeftChangedByCommand() ? QStringLiteral("一部のセルは元に戻せませんでした。") : QString();
    }
    void Event_CommandStoppedByShortage() override { showModifiedMark(); }

    // The commands that open the window's dialogs: the settings, the automatic insertion, the
    // column sum, print, export and find.
    WindowDialogs &dialogs() { return dialogs_; }

    // Shows a context menu of these entries of the command table ("" a separator) and runs the
    // one chosen.
    void runContextMenu(std::span<const char *const> names);
    // A command of the table chosen from a context menu (or by a click that stands for one).
    void runFromContextMenu(const menus::Entry &e);
    // "行を選択" ("row") or "列を選択" (any other kind): the row clickedRow or the column clickedColumn
    // becomes the block.
    void selectRowOrColumn(const QString &kind);
    virtual void openCellLink(int32_t row, int32_t column) = 0;
    // Every check box of the selected column set or cleared.
    void setAllCheckBoxes(bool state);
    // Records the block spanned by two corner cells in any order; the caller shows it (cursor.blockShown).
    void setHighlightedBlock(int32_t row1, int32_t col1, int32_t row2, int32_t col2);

    // ---- the column header (window/SharedHeader.cpp) --------------------------------
    bool onHeaderMouseDown(int32_t x, int32_t y);
    void onHeaderMouseDrag(int32_t x, int32_t y);
    // A release on the header within the double-click interval of the last one, near where it
    // was pressed, opens the column settings. The next release is a first click again.
    void onHeaderMouseUp(int32_t x, int32_t y);
    void forgetHeaderClicks() { headerClicks = DoubleClick(); }
    // The column-move marker, of the given size.
    void paintColumnMoveMarker(QPainter &g, int width, int height) const;
    // A click on the status placard ends editing and drops every selection.
    void onStatusPlacardClick(int32_t x, int32_t y);
    // The entries of the header's context menu for the selected column.
    std::span<const char *const> headerMenu() const;
    // The selected column when it names a column of the table, else -1.
    int32_t selectedColumn() const;
    // The column under a point of the header (-1 none), and moving the selected column there.
    int32_t columnAtHeaderX(int32_t x) const;
    void moveSelectedColumn(int32_t to);

    // The Edit menu's Copy, Cut, Clear and Paste, one body for both kinds
    // (window/SharedClipboardCommands.cpp): on the highlighted block of cells, or on
    // the text of the cell editor when no block is highlighted. A paste without a cell to go to
    // (after its message) or without a text is refused.
    void editCopy();
    void editCut();
    void editClear();
    menus::Result editPaste();
    // Paste as with the Option key held (option) or not.
    menus::Result editPasteAs(bool option);
    // The last row a text pasted as a block covers from the paste cell, and the last column one
    // of its lines covers.
    int32_t pasteLastRow(const QString &text) const;
    int32_t pasteLastColumn(const QString &line) const;

    // ---- window events ------------------------------------------------------------------------
    void onOpened();
    void onActivated();
    void onDeactivated();
    void onResized();
    bool refusesToClose(bool appQuitting);

    // ---- the grid and the header ---------------------------------------------------------------
    int32_t gridColumnCount() const;
    int32_t gridRowCount() const;
    int32_t gridHeadingIndex() const;   // the layout's selectedColumn()
    bool documentHasColumns() const;    // real columns, not the placeholder (the document says)
    void gridDrawList();
    void gridResetScroll();
    void headerDrawCanvas();
    // The grid drawn again whole for what it shows beside its table, which it cannot follow by
    // itself: the highlighted block and the current check box, the document's stripes and
    // highlight colour, the window's drawing resumed. A
    // change of the table (cells, rows, columns, looks) reaches the grid through the table.
    void repaintGridView() { view_->redrawCells(-1, -1, 0, 0); }
    // Horizontal offset in pixels; vertical in rows (single-line) or pixels (multi-line).
    QPoint gridScrollOffsets() const { return QPoint(view_->scrollPositionX(), view_->scrollPosition()); }
    // Sets both offsets, held to the grid's scroll ranges, and keeps the scroll bars in step.
    void gridSetScrollOffsets(int32_t x, int32_t y)
    {
        scrollColumnsTo(x);
        view_->scrollRowsTo(y);
    }
    // Moves the columns to x, held to the window's bar, which follows.
    void scrollColumnsTo(int32_t x);
    // The document takes a new table whole (replace: a table read from a file or imported) and
    // the grid shows it in one step, with these row metrics: the header counts real columns, no
    // column is selected, the widths, scroll ranges and cell looks follow the table, and the
    // grid is drawn once.
    void showTable(const std::function<void()> &replace, int32_t defaultRowHeight, int32_t vMargin);

    // The background a cell gets from the document's striped-rows settings (17, 18, 19), or
    // nothing (false) for an unstriped row.
    bool stripeColour(int32_t row, QColor &colour) const;
    // The text colour of a column.
    QColor columnTextColour(int32_t column) const;

    // Handlers that only connect controls.
    void linkColumnScrollBar();
    void onColumnScrollBarMoved();

protected:
    // The window owns its document, made around a table of its kind.
    explicit DocumentWindow(std::unique_ptr<model::TableModel> table, QWidget *parent = nullptr);

    // Construction, run by the kinds' constructors: layout, controls, links, menu handlers, open.
    void construct();
    void layOutWindow();
    virtual void createControls() = 0;
    // The Open handlers of the controls, once all exist.
    virtual void openControls() = 0;

    // Creates a control in the content area (or in a parent control) at content coordinates.
    template <class W>
    W *place(const QString &name, QWidget *parent, int left, int top, int width, int height,
             int anchors, W *w)
    {
        contentArea_->add(name, parent, QRect(left, top, width, height), anchors, w);
        return w;
    }

    // The controls both kinds create, in their places (the order of creation differs).
    void createStatusPlacard();
    void createStatusLabel();
    void createFocusSink();
    void createContextMenu();
    void createHScrollBar(int tab);
    void createColumnMoveMarker(int tab);

    // The grid, whichever it is: the window asks it through this one interface.
    GridView &view() const { return *view_; }

    // Kind-specific start-up steps.
    virtual void applyGridLooks() {}
    virtual void setEditorSingleLine() = 0;
    // The grid's font, row height and text margin from the document's font settings (0, 50).
    void applyDocumentFont();
    // Its part that sets the rows' default height and the cells' margin, for a command that
    // changed the table's looks itself (the views hear it once).
    void fitToDocumentFont();
    // Opens the grid's editor on a cell; the columns of the cell it left fit their places.
    void gridEditCell(int32_t row, int32_t column)
    {
        view_->editCell(row, column);
        decimalPlaces_.fitNoted(); // the cell it left
    }
    // The cell the grid's editor is open on, whoever opened it; none while it is closed.
    std::optional<Cell> gridEditorCell() const
    {
        if (view_->editRow() < 0 || view_->editColumn() < 0)
            return std::nullopt;
        return Cell{view_->editRow(), view_->editColumn()};
    }
    bool gridEditorOn(int32_t row, int32_t column) const { return gridEditorCell() == Cell{row, column}; }
    // Scrolls the grid so that the whole cell shows (its top-left part when it is larger).
    void gridRevealCell(int32_t row, int32_t column);
    virtual void applyDocumentSettings() = 0;
    // What Copy, Cut, Clear and Paste do to the grid's cell editor when no block is highlighted.
    using EditorClip = GridView::Clip;
    // The automatic decimal-point columns whose cells the editor stored a changed text into take
    // the places of their widest fraction, once the grid is done storing.
    DecimalPlacesFit &decimalPlaces() { return decimalPlaces_; }

    // The controls both kinds have.
    QFrame *statusPlacard = nullptr;
    QLabel *statusLabel = nullptr;
    QPlainTextEdit *focusSink = nullptr;
    QWidget *head = nullptr;
    QMenu *contextMenu = nullptr;
    QScrollBar *hscrollbar = nullptr;
    QWidget *columnMoveMarker = nullptr;
    GridView *view_ = nullptr; // the grid "gridView" (typed accessors in the two kinds)

    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // The header's mouse events go to the head_Mouse* handlers.
    void wireHeader(ColumnHeader *h);
    // Lets Ctrl+C/X/V (and Ctrl+Alt+V) pass an editor to the window's menu commands.
    void letClipboardKeysThrough(QWidget *editor);
    // Real columns only: a table without columns has none.
    int32_t tableColumns() const;

private:
    // A command of the table runs in its window's context: the document, the cursor, the
    // questions and the progress window.
    friend class CommandContext;
    // The start every window takes before what it shows: the command object, the defaults, an
    // empty grid.
    void startEmpty();
    // Shows a table read for import, during the start: the grid takes the table's rows and
    // headings (the single-line grid takes them over whole, moved, not copied; the canvas grid has
    // them laid out by column), the columns their default widths, the document its font and row
    // height; the status line tells the size, and the document is marked changed. The table has at
    // least one column and one row.
    void showImportedTable(std::unique_ptr<model::RowTable> table);
    void setPasteOwner(bool documentActive);
    // The clipboard commands' own steps (SharedClipboardCommands.cpp).
    // Copy, Cut or Clear: on the block's cells or on the editor's text.
    void clipCommand(EditorClip op);
    void copyBlock(bool cut);
    void emptyBlock();
    // Cut, Clear and Paste write the cells of rows r0..r1 and columns c0..c1 that textAt gives
    // a text (true) all or none: memory may run out part way.
    void writeCells(int32_t r0, int32_t c0, int32_t r1, int32_t c1,
                    const std::function<bool(int32_t, int32_t, QString &)> &textAt);
    int32_t pasteRow() const;      // the paste's top-left cell
    int32_t pasteColumn() const;

    // The document's modified mark on the window's title.
    void modifiedChanged(bool modified) override;

protected:
    // The title's modified mark: the document holds changes not saved, or the cell editor holds
    // a text its cell does not (typing shows the mark before the text reaches the cell, and a
    // text typed back to what the cell holds drops it).
    void showModifiedMark();
    // The window's own state, which the two kinds share.
    // What the window keeps of its document besides: the file to load, its Window menu row and
    // the status text.
    struct DocumentState {
        QString sourceFile;        // file to load (document or imported text); "" = new
        int32_t windowMenuRow = 0; // row in the Window menu
        QString sizeText;          // "3列 x 10行"
        bool sortByText = false;   // row sort compares text (true) or numbers
    };
    DocumentState docState;

    // The clicks that made the current cell and the highlighted block (the cursor below keeps
    // those).
    struct Selection {
        int32_t pointerColumn = 0; // cell under the pointer as last shown, from 1
        int32_t pointerRow = 0;
        int32_t clickedRow = 0; // cell last clicked
        int32_t clickedColumn = 0;
        bool rowOrColumnChosen = false;
        bool onCheckBox = false;
    };
    Selection selection;

    // The cell editor (its cell is the cursor's).
    struct CellEditorState {
        bool open = false;                 // a cell is open in the cell editor: written by gridEditorOpened only
        int32_t caretWhenInactive = 0;     // caret of the cell editor across deactivation
        qsizetype anchorWhenInactive = -1; // the anchor of its selection then (-1: at the caret)
    };
    CellEditorState cellEditor;
    // The grid's editor opened on a cell or closed, whatever opened or closed it (a click, a
    // key, a command, the grid itself): the window counts a cell as edited exactly while the
    // person sees an editor, and never keeps a count of its own beside the grid's. The status
    // line names the cell the editor opened on, however it got there.
    void gridEditorOpened(bool open)
    {
        cellEditor.open = open;
        if (open)
            showEditedCellPlace();
        else
            showModifiedMark(); // an edit closed unstored leaves the document as it was
    }
    // The status line names the cell being edited ("[column,row]", counted from 1) before the
    // table's size, or "[0,0]" when none is.
    void showEditedCellPlace();
    // The pointer left the grid (for the header, a menu, another window): it names no cell, so
    // the line names the one the keys go to while an editor is open, else "[-,-]".
    void showPointerOffGrid();
    // The place of the cell being edited, or noCell, before the table's size.
    void showPlaceOfEditedCell(const QString &noCell);

    // A column being dragged along the header.
    struct ColumnDrag {
        bool moving = false; // a column is being dragged along the header
        int32_t pressX = 0;
        int32_t grabOffset = 0;
        int32_t pressScroll = 0;
        bool contextPress = false;
    };
    ColumnDrag columnDrag;
    // Tells a second click on the header (the column settings) from a first.
    DoubleClick headerClicks;

    // The window position as stored with the document.
    struct WindowPlace {
        int32_t scrollX = 0; // scroll position as stored with the window position
        int32_t scrollY = 0;
        bool changedSinceStored = false; // resized since the position was last written
    };
    WindowPlace windowPlace;

private:
    std::unique_ptr<model::TableDocument> document_;

protected:
    // The current cell, the editor's cell and the highlighted block, which follow the table as
    // it changes (after the document: it listens to its table).
    WindowCursor cursor;

private:
    WindowDialogs dialogs_;               // the commands that open its dialogs (dialogs())
    QPointer<DocumentList> documentList_; // the list this window tells of itself, if any
    const AppSettings *appSettings_ = nullptr;
    static const AppSettings &emptyAppSettings();
    QDate startDate_ = QDate::currentDate();
    std::optional<Edition> edition_;
    int cellsLeftBeforeCommand_ = 0;      // cells left unput-back before the running command
    std::unique_ptr<ContentArea> contentArea_;
    bool constructed_ = false;
    int savedDrawMode_ = 0;
    DecimalPlacesFit decimalPlaces_;
};
