#include "window/SingleLineWindow.h"

#include "window/SettingsCommands.h"
#include "grid/KeyString.h"
#include "model/RowTable.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>

SingleLineWindow::SingleLineWindow(QWidget *parent)
    : DocumentWindow(KindSingle, std::make_unique<model::RowTable>(), parent)
{
    construct();
}

SingleLineWindow::~SingleLineWindow() = default;

void SingleLineWindow::createControls()
{
    createStatusPlacard();
    createStatusLabel();
    createFocusSink();
    auto *h = new SingleLineHeader;
    h->setFocusPolicy(Qt::NoFocus);
    head = place(QStringLiteral("head"), nullptr, -1, 24, 422, 20, AnchorLeft | AnchorRight, h);
    createContextMenu();
    createHScrollBar(3);
    createColumnMoveMarker(4);
    // The grid shows the document's table, and its editor the session's open edit.
    auto *g = new SingleLineGridWidget(document(), nullptr, &editSession().edit());
    g->setCellFont(QStringLiteral("Osaka"), 12);
    // The window's own hscrollbar scrolls the columns; the list box has no horizontal bar.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setFocusPolicy(Qt::StrongFocus);
    view_ = place(QStringLiteral("gridView"), nullptr, -1, 44, 422, 269,
                  AnchorLeft | AnchorTop | AnchorRight | AnchorBottom, g);
    g->setOwner(this);
    connect(g, &SingleLineGridWidget::opened, this, [this] { header()->attachGrid(grid()); });
    connect(&g->mouse(), &SingleLineMouse::checkBoxClicked, this, [this](int row, int column) { onCheckBoxClicked(row, column); });
    connect(g, &SingleLineGridWidget::cellTextChanged, this, [this](int row, int column) { onCellTextChange(row, column); });
    connect(g, &SingleLineGridWidget::editorTextStored, this, [this](int, int column) { decimalPlaces().noteEditStored(column); });
    connect(g, &SingleLineGridWidget::cellLostFocus, this, [this](int row, int column) { onCellLostFocus(row, column); });
    connect(g, &SingleLineGridWidget::editorOpenChanged, this, [this](bool open) { editSession().gridEditorOpened(open); });
    connect(&g->mouse(), &SingleLineMouse::mouseMoved, this, [this](int x, int y) { onGridMouseMove(x, y); });
    connect(&g->mouse(), &SingleLineMouse::pointerLeft, this, [this] { onGridMouseExit(); });
    // No row stays selected of the list box's own accord: a click edits a cell instead.
    connect(g, &SingleLineGridWidget::listIndexChanged, this, [this] { onGridRowSelected(); });
    statusPlacard->installEventFilter(this);
    focusSink->installEventFilter(this);
    columnMoveMarker->installEventFilter(this);
    // Tab order of the controls that take the focus.
    setTabOrder(focusSink, hscrollbar);
    setTabOrder(hscrollbar, grid());
}

void SingleLineWindow::openControls()
{
    // The list box would raise its Open only when first shown; start-up needs the links first.
    linkColumnScrollBar();
    header()->attachGrid(grid());
    clipboard().letKeysThrough(grid()->activeCell());
}

bool SingleLineWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == focusSink && e->type() == QEvent::KeyPress) {
        if (onFocusSinkKeyDown(grid::keyString(static_cast<QKeyEvent *>(e))))
            return true;
    }
    return DocumentWindow::eventFilter(watched, e);
}
