#include "document/window/ListWin.h"

#include "document/settings/ListWinExec.h"
#include "grid/ListBoxCanvasText.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

ListWin::ListWin(QWidget *parent) : ListWinKind<ListBoxEx, CanvasHeader>(parent)
{
    construct();
}

ListWin::~ListWin() = default;

void ListWin::CreateControls()
{
    _CreateControls0();
}

void ListWin::_CreateControls0()
{
    createPlacard();
    createStaticText();
    createDmyField();
    auto *h = new CanvasHeader;
    h->setFocusPolicy(Qt::NoFocus);
    head = place(QStringLiteral("head"), nullptr, -1, 24, 422, 20, AnchorLeft | AnchorRight, h);
    createContextualMenu();
    createHScrollBar(3);
    createCanvasHmov(4);
    auto *g = new ListBoxEx;
    g->setColumnCount(1);
    g->setColumnWidths(QStringLiteral("100"));
    g->setTextFont(QStringLiteral("Osaka"));
    g->setTextSize(12);
    // The window's own hscrollbar scrolls the columns; the list box has no horizontal bar.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setFocusPolicy(Qt::StrongFocus);
    ListBox1 = place(QStringLiteral("ListBox1"), nullptr, -1, 44, 422, 269,
                     AnchorLeft | AnchorTop | AnchorRight | AnchorBottom, g);
    g->ev.Open = [this] { ListBox1_Open(); };
    g->ev.CellBackgroundPaint = [this](QPainter &p, int row, int column) {
        return ListBox1_CellBackgroundPaint(p, row, column);
    };
    g->ev.CellTextPaint = [this](QPainter &p, int row, int column, int x, int y) {
        return ListBox1_CellTextPaint(p, row, column, x, y);
    };
    g->ev.CompareRows = [this](int row1, int row2, int column, int &result) {
        int32_t r = 0;
        const bool own = ListBox1_CompareRows(row1, row2, column, r);
        result = r;
        return own;
    };
    // Tab order of the controls that take the focus.
    setTabOrder(DmyField, hscrollbar);
    setTabOrder(hscrollbar, ListBox1);
}

void ListWin::openControls()
{
    // The list box would raise its Open only when first shown; start-up needs the links first.
    hscrollbar_Open();
    ListBox1_Open();
    letClipboardKeysThrough(grid()->ActiveCell());
}

void ListWin::fillCommandObject(ListWinExec &lw)
{
    lw.pKind = 1;
    lw.ListBoxS = grid();
    lw.pHead = header();
    lw.pListWin = this;
}

void ListWin::ListBox1Refresh(int32_t, int32_t, int32_t, int32_t)
{
    grid()->Refresh();
}

void ListWin::setEditorSingleLine()
{
    // The list box's editor is a one-line field already.
}

void ListWin::setGridAutoHideScrollbars(bool on)
{
    grid()->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

bool ListWin::editorSelStart(int32_t &pos) const
{
    // With no editor open there is no caret to read.
    if (!grid()->editorOpen())
        return false;
    pos = grid()->ActiveCell()->cursorPosition();
    return true;
}

void ListWin::setEditorSelStart(int32_t pos)
{
    if (grid()->editorOpen())
        grid()->ActiveCell()->setCursorPosition(pos);
}

void ListWin::applyDocumentSettings()
{
    // The list box has no cell line mode and highlights in the system colour; the settings are
    // only kept with the document.
}

bool ListWin::ListBox1_CellBackgroundPaint(QPainter &g, int32_t row, int32_t column)
{
    (void)column;
    QColor stripe;
    if (!stripeColour(row, stripe))
        return false;
    g.fillRect(g.clipBoundingRect(), stripe);
    return true;
}

bool ListWin::ListBox1_CellTextPaint(QPainter &g, int32_t row, int32_t column, int32_t x, int32_t y)
{
    // The list box would draw in its own colour; the column's colour is the document's.
    g.setPen(columnTextColour(column));
    g.drawText(QPoint(x, y), grid()->Cell(row, column));
    return true;
}
