#pragma once
// What the two document windows share: the document, the controls both kinds have (placed and
// anchored in the window's ContentArea), the modified mark and the window events. What the window
// does is kept in parts of its own, each with its own small surface, which the window makes in
// one written order, each taking what it needs of the parts made before it: the document, what
// asks the person, the controls (filled in once made), the decimal places' fit, the edit session
// (the cursor and the cell editor), the status line, the clipboard commands, the storage (load,
// save, close), the dialogs' commands (settings, print, export, find), the command host (the menu
// bar's and context menus' commands) and the header's clicks and column drag. SingleLineWindow
// (single-line grid) and MultiLineWindow (canvas grid) add their grid, their header and the few
// controls and steps in which they differ; the window asks either grid through one GridView.

#include "common/AppHost.h"
#include "common/AppSettings.h"
#include "common/DocumentList.h"
#include "common/MenuTable.h"
#include "fw/core/FileRead.h"
#include "fw/Menu.h"
#include "grid/GridView.h"
#include "model/DocumentSettings.h"
#include "model/TableDocument.h"
#include "window/ClipboardCommands.h"
#include "window/CommandHost.h"
#include "window/ContentArea.h"
#include "window/DecimalPlacesFit.h"
#include "window/DocumentListEntry.h"
#include "window/HeaderInteraction.h"
#include "window/StatusLine.h"
#include "window/EditSession.h"
#include "window/WindowAsker.h"
#include "window/WindowControls.h"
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
class WindowStorage;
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

    Kind kind() const { return kind_; }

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
    void joinDocumentList(DocumentList *list, int32_t row) { listEntry_ = {list, row}; }
    // The application's settings the window follows (preferences and key table): its creator
    // hands them in before start() and keeps them alive as long as the window; a
    // changed preference is seen at its next use. A window nobody handed any follows empty
    // settings (every preference 0, no key assigned).
    void useAppSettings(const AppSettings &settings) { appSettings_ = &settings; }
    const AppSettings &appSettings() const { return appSettings_ ? *appSettings_ : emptyAppSettings(); }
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
    using Cell = EditSession::Cell;
    using CellBlock = EditSession::CellBlock;

    // ---- what the kinds add ---------------------------------------------------------------------
    // Opens the link a cell holds, as each kind shows it.
    virtual void openCellLink(int32_t row, int32_t column) = 0;
    // The kind's own step after the document's settings changed (the highlight colour); the rows
    // follow another mode or font at the end of the settings command, as after every command.
    virtual void applyDocumentSettings() {}

protected:
    // Tests reach what they check through one probe of their own.
    friend class DocumentWindowProbe;

    // ---- what the two kinds share ---------------------------------------------------------------
    // The cursor and the edit session (window/EditSession.h): the current cell, the cell open
    // in the cell editor, the highlighted block, the clicks that made them and the caret kept
    // while the window is behind.
    EditSession &editSession() const { return *editSession_; }

    // The window's content area and its controls in their places: its minimum is 420 × 326, or
    // × 75 with preference 41.
    ContentArea &contentArea() const { return *contentArea_; }
    using enum ContentArea::Anchor;

    // ---- change tracking and status -----------------------------------------------------------
    // The status line: the place of the cell being edited or pointed at, and the table's size.
    StatusLine &statusLine() { return statusLine_; }

    // ---- menus --------------------------------------------------------------------------------
    // The host of the table's commands (window/CommandHost.h): binds, enables and runs them, and
    // shows the context menus.
    CommandHost &commandHost() { return commandHost_; }

    // The Edit menu's Copy, Cut, Clear and Paste, one body for both kinds: on the highlighted
    // block of cells, or on the text of the cell editor when no block is highlighted.
    ClipboardCommands &clipboard() { return clipboard_; }

    // ---- the grid and the header ---------------------------------------------------------------
    bool documentHasColumns() const; // real columns, not the placeholder (the document says)
    void headerDrawCanvas();
    // The grid drawn again whole for what it shows beside its table, which it cannot follow by
    // itself: the highlighted block and the current check box, the document's stripes and
    // highlight colour, the window's drawing resumed. A
    // change of the table (cells, rows, columns, looks) reaches the grid through the table.
    void repaintGridView() { controls_.redrawGrid(); }

    // The background a cell gets from the document's striped-rows settings (17, 18, 19), or
    // nothing (false) for an unstriped row.
    bool stripeColour(int32_t row, QColor &colour) const;
    // The text colour of a column.
    QColor columnTextColour(int32_t column) const;

    // Handlers that only connect controls.
    void linkColumnScrollBar();

    // The window owns its document, made around a table of its kind.
    DocumentWindow(Kind kind, std::unique_ptr<model::TableModel> table, QWidget *parent = nullptr);

    // Construction, run by the kinds' constructors: layout, controls, links, menu handlers, open.
    void construct();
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
    // The controls the window's parts reach, and the facts they read of them.
    const WindowControls &controls() const { return controls_; }

    // The kind's own step once the document shows: the canvas grid takes the document's
    // highlight colour and fits at once the rows that follow their lines (it reads the row-height
    // mode from the document); the list box has neither.
    virtual void applyGridLooks() {}
    // The automatic decimal-point columns whose cells the editor stored a changed text into take
    // the places of their widest fraction, once the grid is done storing.
    DecimalPlacesFit &decimalPlaces() { return decimalPlaces_; }

    // The controls both kinds have.
    QFrame *statusPlacard = nullptr;
    QPlainTextEdit *focusSink = nullptr;
    QWidget *head = nullptr;
    QScrollBar *hscrollbar = nullptr;
    QWidget *columnMoveMarker = nullptr;
    GridView *view_ = nullptr; // the grid "gridView" (typed accessors in the two kinds)

    bool eventFilter(QObject *watched, QEvent *e) override;
    // Real columns only: a table without columns has none.
    int32_t tableColumns() const;

private:
    // The window's own steps, and the parts only it reaches.
    // The window's row among the documents of the Window menu.
    int32_t windowMenuRow() const { return listEntry_.row; }
    QDate startDate() const { return startDate_; }
    std::optional<Edition> edition() const { return edition_; }

    void setStartValues();
    void applyPreferenceDefaults();
    void showEmptyTable();
    void applyHeaderLook();
    // The commands that open the window's dialogs: the settings, the automatic insertion, the
    // column sum, print, export and find.
    WindowDialogs &dialogs() { return dialogs_; }

    // ---- the column header's mouse (window/HeaderInteraction.h) ----------------------------
    // Its context menu, the column settings on a double click, a column dragged to another place.
    HeaderInteraction &headerInteraction() { return headerInteraction_; }
    // A click on the status placard ends editing and drops every selection.
    void onStatusPlacardClick(int32_t x, int32_t y);
    // The selected column when it names a column of the table, else -1.
    int32_t selectedColumn() const;

    // ---- window events ------------------------------------------------------------------------
    void onOpened();
    void onActivated();
    void onDeactivated();
    void onResized();

    // ---- the grid and the header ---------------------------------------------------------------
    int32_t gridColumnCount() const;
    int32_t gridRowCount() const;
    int32_t gridHeadingIndex() const; // the layout's selectedColumn()
    void gridDrawList();
    void gridResetScroll();
    void onColumnScrollBarMoved();
    void layOutWindow();
    // The grid's font, row height and text margin from the document's font settings (0, 50).
    void applyDocumentFont();
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;


private:
    // The menu target's steps around a command, which the command host takes.
    void Event_EnableMenuItems() override { commandHost_.enableMenuItems(); }
    void Event_BeforeMenuCommand() override { storeEditor(); }
    // A command stopped by a shortage has put back what it had not finished: the document says
    // whether anything of it stands (its table's stamp, which a cell left changed keeps moved),
    // and the window's mark follows it. A document unchanged before the command is unchanged
    // after it only when nothing stands.
    void Event_CommandStarting() override { commandHost_.commandStarting(); }
    QString Event_ShortageExplanation() override
    {
        return commandHost_.cellsLeftChangedByCommand() ? QStringLiteral("一部のセルは元に戻せませんでした。") : QString();
    }
    void Event_CommandStoppedByShortage() override { showModifiedMark(); }
    // The start every window takes before what it shows: the command object, the defaults, an
    // empty grid.
    void startEmpty();
    // Shows a table read for import, during the start: the grid takes the table's rows and
    // headings (the single-line grid takes them over whole, moved, not copied; the canvas grid has
    // them laid out by column), the columns their default widths, the document its font and row
    // height; the status line tells the size, and the document is marked changed. The table has at
    // least one column and one row.
    void showImportedTable(std::unique_ptr<model::RowTable> table);

    // The document's modified mark on the window's title.
    void modifiedChanged(bool modified) override;
    // The grid's editor opened on a cell (the status line names it) or closed (the modified mark
    // follows what it left).
    void editorShown(bool open);

protected:
    // The title's modified mark: the document holds changes not saved, or the cell editor holds
    // a text its cell does not (typing shows the mark before the text reaches the cell, and a
    // text typed back to what the cell holds drops it).
    void showModifiedMark();
    // The window's own state, which the two kinds share.
    // What the window keeps of its document besides: the file to load.
    struct DocumentState {
        QString sourceFile; // file to load (document or imported text); "" = new
    };
    DocumentState docState;


private:
    // Loading and saving, and the window's place kept with its file.
    WindowStorage &storage() const { return *storage_; }
    // Closing and quitting ask the storage's question about the document; true keeps the window.
    bool refusesToClose(bool appQuitting);
    static const AppSettings &emptyAppSettings();

    const Kind kind_;
    const AppSettings *appSettings_ = nullptr;
    QDate startDate_ = QDate::currentDate();
    std::optional<Edition> edition_;
    DocumentListEntry listEntry_; // the list this window tells of itself, if any
    bool constructed_ = false;
    DrawMode savedDrawMode_ = DrawMode::Normal;

    // ---- the window's parts, in the order they are made ------------------------------------------
    // Each takes references to the parts above it; the controls are filled in once made, before
    // any part reaches them.
    std::unique_ptr<model::TableDocument> document_;
    WindowAsker asker_{*this};
    WindowControls controls_{*document_};
    DecimalPlacesFit decimalPlaces_{asker_, document_->table()};
    // The cursor and the edit session (after the document: its cursor listens to its table). The
    // session holds the open edit, of which the grid's editor is a view: the grid goes first.
    std::unique_ptr<EditSession> editSession_;
    StatusLine statusLine_{*editSession_, controls_};
    ClipboardCommands clipboard_;
    std::unique_ptr<WindowStorage> storage_;
    WindowDialogs dialogs_;   // the commands that open its dialogs (dialogs())
    CommandHost commandHost_; // the host of the table's commands (commandHost())
    HeaderInteraction headerInteraction_{*document_, controls_, commandHost_};
    std::unique_ptr<ContentArea> contentArea_;
};
