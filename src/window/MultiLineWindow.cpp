#include "window/MultiLineWindow.h"

#include "model/ValueCodes.h"
#include "fw/Fonts.h"
#include "model/ColumnTable.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

MultiLineWindow::MultiLineWindow(QWidget *parent)
    : DocumentWindow(KindMulti, std::make_unique<model::ColumnTable>(), parent)
{
    construct();
}

MultiLineWindow::~MultiLineWindow() = default;

void MultiLineWindow::createControls()
{
    createStatusPlacard();
    createStatusLabel();
    createFocusSink();
    createRedrawButton();
    auto *h = new MultiLineHeader;
    h->setFocusPolicy(Qt::NoFocus);
    head = place(QStringLiteral("head"), nullptr, -1, 24, 422, 20, AnchorLeft | AnchorRight, h);
    // The grid shows the document's table, and its editor the session's open edit.
    auto *g = new MultiLineGridWidget(document(), nullptr, &editSession().edit());
    g->painter().setHighlightColour(Qt::black);
    g->setFocusPolicy(Qt::NoFocus);
    view_ = place(QStringLiteral("gridView"), nullptr, 0, 44, 405, 267,
                  AnchorLeft | AnchorTop | AnchorRight | AnchorBottom, g);
    wireGridEvents(g);
    // Which button pressed is seen here first; the grid only reports the point.
    g->installEventFilter(this);
    createContextMenu();
    createHScrollBar(4);
    createColumnMoveMarker(5);
    columnMoveMarker->installEventFilter(this);
    statusPlacard->installEventFilter(this);
    createCellEditor();
    createRowScrollBar();
    // Tab order of the controls that take the focus.
    setTabOrder(focusSink, hscrollbar);
    setTabOrder(hscrollbar, cellEditField);
    setTabOrder(cellEditField, rowScrollBar);
}

void MultiLineWindow::createRedrawButton()
{
    auto *b = new QToolButton;
    b->setText(QStringLiteral("再描画"));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(fw::fontFor(QStringLiteral("System"), 10));
    redrawButton = place(QStringLiteral("redrawButton"), statusPlacard, 10, 1, 50, 20, AnchorNone, b);
    connect(redrawButton, &QToolButton::clicked, this, [this] { onRedrawButton(); });
}

// The grid's events go to the window's handlers.
void MultiLineWindow::wireGridEvents(MultiLineGridWidget *g)
{
    g->painter().setOwner(this);
    // The grid's open links it to the editor, the scroll bar and the header.
    connect(g, &MultiLineGridWidget::opened, this, [this] { linkGridControls(); });
    connect(g, &MultiLineGridWidget::cellClicked, this,
            [this](int row, int column, int x, int y) { onCellClick(row, column, x, y); });
    connect(g, &MultiLineGridWidget::cellLostFocus, this, [this](int row, int column) { onCellLostFocus(row, column); });
    connect(g, &MultiLineGridWidget::editorOpenChanged, this, [this](bool open) { editSession().gridEditorOpened(open); });
    connect(g, &MultiLineGridWidget::cellTextChanged, this, [this](int row, int column) {
        onCellTextChange(row, column);
        decimalPlaces().noteEditStored(column);
    });
    // Typing is a change at once, as in the single-line window, not only when the cell is left.
    connect(g, &MultiLineGridWidget::editorTextChanged, this,
            [this](int row, int column) { onCellTextChange(row, column); });
    connect(g, &MultiLineGridWidget::checkBoxClicked, this, [this](int row, int column) { onCheckBoxClicked(row, column); });
    connect(g, &MultiLineGridWidget::mousePressed, this, [this](int x, int y) { onGridMouseDown(x, y); });
    connect(g, &MultiLineGridWidget::mouseMoved, this, [this](int x, int y) { onGridMouseMove(x, y); });
    connect(g, &MultiLineGridWidget::pointerLeft, this, [this] {
        statusLine().showPointerOffGrid();
        editSession().selection().pointerColumn = editSession().selection().pointerRow = 0;
    });
}

void MultiLineWindow::createCellEditor()
{
    auto *e = new QPlainTextEdit;
    e->setFrameShape(QFrame::NoFrame);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setTabChangesFocus(true);
    // Its contextual clicks open the cell menu (eventFilter).
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setFont(fw::fontFor(QStringLiteral("System"), 12));
    cellEditField = place(QStringLiteral("cellEditField"), nullptr, 251, -8, 80, 22, AnchorNone, e);
    // The canvas grid places its editor over a cell when editing starts; until then it waits out
    // of sight like focusSink. Line breaks are typed through the key handling, not the editor.
    contentArea().moveControlTop(cellEditField, -500);
    cellEditField->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both editors pass their keys through the cell commands first (eventFilter).
    cellEditField->installEventFilter(this);
    clipboard().letKeysThrough(cellEditField);
}

void MultiLineWindow::createRowScrollBar()
{
    auto *v = new QScrollBar(Qt::Vertical);
    v->setRange(0, 1);
    v->setSingleStep(10);
    v->setPageStep(20);
    v->setTracking(false);
    v->setFocusPolicy(Qt::TabFocus); // like the column bar: in the tab chain, not on a click
    rowScrollBar = place(QStringLiteral("rowScrollBar"), nullptr, 405, 44, 16, 268,
                         AnchorTop | AnchorRight | AnchorBottom, v);
    connect(rowScrollBar, &QScrollBar::valueChanged, this, [this] { onRowScrollBarMoved(); });
}

void MultiLineWindow::openControls()
{
    // The grid's open links it to its editor, the scroll bar and this window, then to the
    // header.
    grid()->open();
    linkColumnScrollBar();
    linkRowScrollBar();
}

void MultiLineWindow::linkGridControls()
{
    grid()->setEditor(cellEditField);
    grid()->setRowScrollBar(rowScrollBar);
    header()->attachGrid(grid());
}

void MultiLineWindow::linkRowScrollBar()
{
    grid()->setRowScrollBar(rowScrollBar);
}

void MultiLineWindow::onRowScrollBarMoved()
{
    grid()->setScrollPosition(rowScrollBar->value());
}

void MultiLineWindow::onRedrawButton()
{
    repaintGridView();
}

void MultiLineWindow::applyGridLooks()
{
    applyHighlight();
    // Heights that follow the lines are the texts' business: the rows of an imported table are
    // fitted at once instead of at the first command (a load fitted them already).
    if (document().settings().rowHeightMode() == 1)
        view().followLines();
}

void MultiLineWindow::applyHighlight()
{
    grid()->painter().setHighlightColour(document().settings().ownHighlight() == 1
                                             ? Globals::colourFromCode(document().settings().highlightColour())
                                             : QGuiApplication::palette().color(QPalette::Highlight));
}

void MultiLineWindow::applyDocumentSettings()
{
    // The rows follow the settings' line height and mode at the end of the command, as after
    // every command.
    applyHighlight();
}

bool MultiLineWindow::paintCellBackground(fw::Graphics &g, int32_t row, int32_t column)
{
    const WindowCursor &cursor = editSession().cursor();
    if (row >= grid()->table().rows())
        return false;
    // The grid fills the cell with the colour left here (white unless striped or highlighted).
    QColor stripe;
    if (stripeColour(row, stripe))
        g.setForeColor(stripe);
    if (cursor.blockShown && cursor.blockFirstColumn <= column && column <= cursor.blockLastColumn && cursor.blockFirstRow <= row &&
        row <= cursor.blockLastRow)
        g.setForeColor(QGuiApplication::palette().color(QPalette::Highlight));
    return false;
}

bool MultiLineWindow::paintCellText(fw::Graphics &g, int32_t row, int32_t column, int32_t x, int32_t y)
{
    (void)row;
    (void)x;
    (void)y;
    // The grid draws the text in the colour left here.
    g.setForeColor(columnTextColour(column));
    return false;
}
