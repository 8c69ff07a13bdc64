#include "document/window/ListWin.h"

#include "document/settings/ListWinExec.h"
#include "document/window/GridStandIn.h"

#include <QScrollBar>

ListWin::ListWin(QWidget *parent) : ListWinBase(parent)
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
    head = place(QStringLiteral("head"), nullptr, -1, 24, 422, 20, AnchorLeft | AnchorRight,
                 new HeaderStandIn);
    createContextualMenu();
    createHScrollBar(3);
    createCanvasHmov(4);
    ListBox1 = place(QStringLiteral("ListBox1"), nullptr, -1, 44, 422, 269,
                     AnchorLeft | AnchorTop | AnchorRight | AnchorBottom, new GridStandIn);
}

void ListWin::openControls()
{
}

GridStandIn *ListWin::grid() const
{
    return static_cast<GridStandIn *>(ListBox1);
}

HeaderStandIn *ListWin::header() const
{
    return static_cast<HeaderStandIn *>(head);
}

void ListWin::InitApp()
{
    pLw = std::make_unique<ListWinExec>();
    pLw->pKind = 1;
    pLw->pListWin = this;
    InitVal();
    InitPref();
    InitList();
    InitClass();
}

int32_t ListWin::gridColumnCount() const { return grid()->columns; }
int32_t ListWin::gridRowCount() const { return grid()->rows; }
int32_t ListWin::gridHeadingIndex() const { return grid()->heading; }
bool ListWin::headerHasColumns() const { return header()->Column; }
void ListWin::gridDrawList() {}
void ListWin::gridResetScroll() {}
void ListWin::headerDrawCanvas() { head->update(); }

void ListWin::ListBox1Refresh(int32_t, int32_t, int32_t, int32_t)
{
    ListBox1->update();
}

void ListWin::setEditorSingleLine() {}
void ListWin::gridInitApp() {}

void ListWin::gridInitList(int32_t, int32_t)
{
    grid()->columns = 1;
    grid()->heading = -1;
}

void ListWin::headerSetBgImage(int32_t look) { header()->BgImage = look; }
void ListWin::setGridAutoHideScrollbars(bool on) { grid()->autoHide = on; }
void ListWin::gridEditCell(int32_t, int32_t) {}

bool ListWin::editorSelStart(int32_t &) const
{
    return false;
}

void ListWin::setEditorSelStart(int32_t) {}
void ListWin::gridDeactivated() {}
void ListWin::gridActivated() {}
void ListWin::applyDocumentSettings() {}
