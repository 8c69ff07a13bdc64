#include "document/window/ListWinM.h"

#include "common/Globals.h"
#include "document/settings/ListWinExec.h"
#include "document/window/GridStandIn.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

ListWinM::ListWinM(QWidget *parent) : ListWinBase(parent)
{
    construct();
}

ListWinM::~ListWinM() = default;

void ListWinM::CreateControls()
{
    _CreateControls0();
}

void ListWinM::_CreateControls0()
{
    createPlacard();
    createStaticText();
    createDmyField();
    auto *b = new QToolButton;
    b->setText(QStringLiteral("再描画"));
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setPointSize(10);
    b->setFont(f);
    // The button sits at 10,1 inside Placard1 and takes no focus, so clicking it leaves keyboard
    // focus where it was.
    BevelButton1 = place(QStringLiteral("BevelButton1"), Placard1, 10, 1, 50, 20, AnchorNone, b);
    connect(BevelButton1, &QToolButton::clicked, this, [this] { BevelButton1_Action(); });
    head = place(QStringLiteral("head"), nullptr, -1, 24, 422, 20, AnchorLeft | AnchorRight,
                 new HeaderStandIn);
    ListBox1 = place(QStringLiteral("ListBox1"), nullptr, 0, 44, 405, 267,
                     AnchorLeft | AnchorTop | AnchorRight | AnchorBottom, new GridStandIn);
    createContextualMenu();
    createHScrollBar(4);
    createCanvasHmov(5);
    auto *e = new QPlainTextEdit;
    e->setFrameShape(QFrame::NoFrame);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves focus instead of typing a tab character into the cell.
    e->setTabChangesFocus(true);
    EditField1 = place(QStringLiteral("EditField1"), nullptr, 251, -8, 80, 22, AnchorNone, e);
    letClipboardKeysThrough(EditField1);
    auto *v = new QScrollBar(Qt::Vertical);
    v->setRange(0, 1);
    v->setSingleStep(10);
    v->setPageStep(20);
    // With tracking off, valueChanged fires only when the thumb is released, not during a drag.
    v->setTracking(false);
    ScrollBar1 = place(QStringLiteral("ScrollBar1"), nullptr, 405, 44, 16, 268,
                       AnchorTop | AnchorRight | AnchorBottom, v);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1_ValueChanged(); });
}

void ListWinM::openControls()
{
}

GridStandIn *ListWinM::grid() const
{
    return static_cast<GridStandIn *>(ListBox1);
}

HeaderStandIn *ListWinM::header() const
{
    return static_cast<HeaderStandIn *>(head);
}

void ListWinM::InitApp()
{
    pLw = std::make_unique<ListWinExec>();
    pLw->pKind = 2;
    pLw->pListWinM = this;
    InitVal();
    InitPref();
    InitList();
    InitClass();
    applyGridModeAndHighlight();
}

void ListWinM::applyGridModeAndHighlight()
{
}

void ListWinM::BevelButton1_Action()
{
    // This window's ListBox1Refresh ignores its arguments and repaints the whole grid.
    ListBox1Refresh(-1, -1, 0, 0);
}

void ListWinM::ScrollBar1_ValueChanged()
{
}

int32_t ListWinM::gridColumnCount() const { return grid()->columns; }
int32_t ListWinM::gridRowCount() const { return grid()->rows; }
int32_t ListWinM::gridHeadingIndex() const { return grid()->heading; }
bool ListWinM::headerHasColumns() const { return header()->Column; }
void ListWinM::gridDrawList() {}
void ListWinM::gridResetScroll() {}
void ListWinM::headerDrawCanvas() { head->update(); }

void ListWinM::ListBox1Refresh(int32_t, int32_t, int32_t, int32_t)
{
    ListBox1->update();
}

void ListWinM::setEditorSingleLine()
{
    // The canvas grid places its editor over a cell when editing starts; until then it waits out
    // of sight like DmyField. Line breaks are typed through the key handling, not the editor.
    moveControlTop(EditField1, -500);
    EditField1->setLineWrapMode(QPlainTextEdit::NoWrap);
}
void ListWinM::gridInitApp() {}

void ListWinM::gridInitList(int32_t, int32_t)
{
    grid()->columns = 1;
    grid()->heading = -1;
}

void ListWinM::headerSetBgImage(int32_t look) { header()->BgImage = look; }
void ListWinM::setGridAutoHideScrollbars(bool on) { grid()->autoHide = on; }

void ListWinM::gridEditCell(int32_t, int32_t)
{
    // Row and column are ignored here; starting an edit only switches the grid to draw mode 2.
    grid()->drawMode = 2;
}

bool ListWinM::editorSelStart(int32_t &pos) const
{
    // This always succeeds, reporting the cursor position within EditField1's text.
    pos = static_cast<int32_t>(EditField1->textCursor().position());
    return true;
}

void ListWinM::setEditorSelStart(int32_t pos)
{
    QTextCursor c = EditField1->textCursor();
    // Out-of-range positions are clamped to the text: with ten characters, 50 becomes 10 and -3
    // becomes 0.
    c.setPosition(std::clamp<int>(pos, 0, static_cast<int>(EditField1->toPlainText().size())));
    EditField1->setTextCursor(c);
}

void ListWinM::gridDeactivated()
{
    // The mode is saved only here. A second deactivation before any activation saves -1, which
    // gridActivated then replaces with mode 0.
    savedDrawMode_ = grid()->drawMode;
    grid()->drawMode = -1;
}

void ListWinM::gridActivated()
{
    // A window that comes back to the front draws again in the mode it left, so that a closed
    // dialog or a window switch never leaves the grid blank.
    if (grid()->drawMode == -1)
        grid()->drawMode = savedDrawMode_ == -1 ? 0 : savedDrawMode_;
    ListBox1Refresh(-1, -1, 0, 0);
}

void ListWinM::applyDocumentSettings()
{
    // This reapplies the same step that InitApp ends with.
    applyGridModeAndHighlight();
}
