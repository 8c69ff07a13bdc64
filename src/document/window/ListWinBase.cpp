/*
 * Holds the behaviour shared by both document window kinds. This covers a content widget that lays
 * out controls by anchor rules, and a start-up sequence that reads settings and possibly a file.
 * It also covers change tracking with the title's modified mark, the menu command table with its
 * enable rules, and the window events. construct is called from the derived constructor, as
 * ListWin does, so that its calls to the virtual CreateControls and openControls reach the kind's
 * own code. constructed_ is set only after the menu handlers are bound, and it gates the activate,
 * deactivate and resize events. Kind-specific work is reached through virtuals such as columns(),
 * header(), gridDrawMode() and ListBox1Refresh, while saving, loading and closing go through
 * WindowStorage.
 */
#include "document/window/ListWinBase.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "common/Globals.h"
#include "document/settings/ListWinExec.h"
#include "document/storage/WindowStorage.h"
#include "fw/Fonts.h"
#include "grid/CanvasHeaderBase.h"
#include "grid/ColumnModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

// The content area: it lays the controls out by their anchors whenever its size changes.
class ListWinBase::Content : public QWidget {
public:
    // The minimum size and size hint are the design size kWidth x kHeight, which applyAnchors
    // treats as the size at which every control's rect was given.
    explicit Content(ListWinBase *owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("content"));
        setMinimumSize(kWidth, kHeight);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // Every size change is passed to the owner, which re-applies the anchors and may raise
        // Event_Resized.
        owner_->contentResized(e->size());
    }

private:
    ListWinBase *owner_;
};

ListWinBase::ListWinBase(QWidget *parent) : QMainWindow(parent)
{
    // With WA_DeleteOnClose an accepted close destroys the window; closeEvent decides whether it
    // is accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new Content(this);
    setCentralWidget(content_);
}

ListWinBase::~ListWinBase() = default;

// ---- construction ------------------------------------------------------------------------------

void ListWinBase::construct()
{
    // Layout installs the menu bar and sizes the content before any control is placed;
    // openControls then links the grid and the bar before the handlers are bound.
    Layout();
    CreateControls();
    openControls();
    AddMenuHandlers();
    constructed_ = true;
    Event_Open();
}

void ListWinBase::Layout()
{
    MenuBar1::instance()->install(this);
    // SetTitle appends the [*] placeholder that setWindowModified fills in.
    SetTitle(QStringLiteral("名称未設定"));
    setMinimumWidth(kWidth);
    setMaximumSize(32000, 32000);
    resizeContent(kWidth, kHeight);
}

void ListWinBase::addControl(const QString &name, QWidget *parent, const QRect &rect, int anchors,
                             QWidget *w)
{
    w->setObjectName(name);
    // A null parent means the content area; the stored rect stays in content coordinates whatever
    // the parent is.
    w->setParent(parent ? parent : content_);
    placed_.append(Placed{w, rect, anchors});
    // All controls are laid out again, so the new one takes its place at the current size at once.
    applyAnchors(content_->size());
    w->show();
}

QWidget *ListWinBase::content() const
{
    return content_;
}

QWidget *ListWinBase::control(const QString &name) const
{
    // The first control with the name wins, so a name placed twice finds only the earlier one.
    for (const Placed &p : placed_)
        if (p.w->objectName() == name)
            return p.w;
    return nullptr;
}

QRect ListWinBase::controlRect(const QString &name) const
{
    QWidget *w = control(name);
    if (!w)
        return {};
    QRect r = w->geometry();
    // Controls inside the placard are laid out in content coordinates too.
    for (QWidget *p = w->parentWidget(); p && p != content_; p = p->parentWidget())
        r.translate(p->pos());
    return r;
}

void ListWinBase::applyAnchors(const QSize &size)
{
    // dx and dy are how far the content is from the design size. At width 522, dx is 100: a
    // control anchored left and right with width 422 becomes 522 wide, and one anchored only right
    // moves 100 to the right. Widths and heights never go below 0.
    const int dx = size.width() - kWidth;
    const int dy = size.height() - kHeight;
    for (const Placed &p : placed_) {
        QRect r = p.rect;
        if (p.anchors != AnchorNone) {
            const bool l = p.anchors & AnchorLeft, t = p.anchors & AnchorTop;
            const bool rt = p.anchors & AnchorRight, b = p.anchors & AnchorBottom;
            if (l && rt)
                r.setWidth(std::max(0, r.width() + dx));
            else if (rt)
                r.moveLeft(r.left() + dx);
            if (t && b)
                r.setHeight(std::max(0, r.height() + dy));
            else if (b)
                r.moveTop(r.top() + dy);
        }
        // A control inside another is placed relative to its parent's current position.
        for (QWidget *parent = p.w->parentWidget(); parent && parent != content_;
             parent = parent->parentWidget())
            r.translate(-parent->pos());
        if (p.w->geometry() != r)
            p.w->setGeometry(r);
    }
}

void ListWinBase::contentResized(const QSize &size)
{
    applyAnchors(size);
    // Showing a window delivers its first size again; only a real change counts as a resize.
    if (constructed_ && size != lastSize_)
        Event_Resized();
    // lastSize_ is kept even before construction ends, so the first change after it is compared
    // with the size the window was built at.
    lastSize_ = size;
}

void ListWinBase::moveControlTop(QWidget *w, int top)
{
    // The stored design rect is moved, so the new top holds across later resizes; every entry for
    // w is moved.
    for (Placed &p : placed_)
        if (p.w == w)
            p.rect.moveTop(top);
    applyAnchors(content_->size());
}

int ListWinBase::MinWidth() const
{
    return content_->minimumWidth();
}

int ListWinBase::MinHeight() const
{
    return content_->minimumHeight();
}

void ListWinBase::resizeContent(int width, int height)
{
    // The menu bar's height is added to the window size so that the content area itself gets width
    // x height, and the window's minimum includes the bar as well.
    const int bar = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(kWidth, content_->minimumHeight() + bar);
    resize(width, height + bar);
    content_->resize(width, height);
    // A hidden window gets its resize events only when shown; lay out now all the same.
    if (!content_->isVisible())
        contentResized(content_->size());
}

void ListWinBase::createPlacard()
{
    auto *f = new QFrame;
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    // Anchored left and right, the placard stretches with the width, and the status text and dummy
    // field are placed inside it.
    Placard1 = place(QStringLiteral("Placard1"), nullptr, -1, -1, 422, 25, AnchorLeft | AnchorRight, f);
}

void ListWinBase::createStaticText()
{
    auto *l = new QLabel(QStringLiteral("[0,0] 0列 x0行"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(fw::fontFor(QStringLiteral("System"), 10));
    // Anchored only to the right, the label keeps its width of 180 and moves with the right edge;
    // applyAnchors then turns its content rect into placard coordinates.
    StaticText1 = place(QStringLiteral("StaticText1"), Placard1, 234, 4, 180, 20, AnchorRight, l);
}

void ListWinBase::createDmyField()
{
    auto *e = new QPlainTextEdit;
    e->setFont(fw::fontFor(QStringLiteral("Osaka"), 12));
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setTabChangesFocus(true);
    // Anchored to nothing, the field is parked far above the content by InitVal. It still holds a
    // place in the tab order and passes the clipboard keys on to the window.
    DmyField = place(QStringLiteral("DmyField"), Placard1, 227, 2, 12, 10, AnchorNone, e);
    letClipboardKeysThrough(DmyField);
}

void ListWinBase::createContextualMenu()
{
    ContextualMenu1 = new QMenu(this);
    ContextualMenu1->setObjectName(QStringLiteral("ContextualMenu1"));
}

void ListWinBase::createHScrollBar(int)
{
    auto *s = new QScrollBar(Qt::Horizontal);
    s->setRange(0, 1);
    s->setValue(0);
    s->setSingleStep(10);
    s->setPageStep(20);
    s->setTracking(true);
    hscrollbar = place(QStringLiteral("hscrollbar"), nullptr, -1, 311, 408, 16,
                       AnchorLeft | AnchorRight | AnchorBottom, s);
    // Each value change scrolls the grid's columns and redraws the header.
    connect(hscrollbar, &QScrollBar::valueChanged, this, [this] { hscrollbar_ValueChanged(); });
}

void ListWinBase::createCanvasHmov(int)
{
    auto *c = new QWidget;
    c->setFocusPolicy(Qt::NoFocus);
    // The marker draws itself only while a column is dragged; it never takes the header's clicks.
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    CanvasHmov = place(QStringLiteral("CanvasHmov"), nullptr, 178, 14, 20, 20, AnchorNone, c);
}

// ---- start-up ----------------------------------------------------------------------------------

void ListWinBase::InitApp()
{
    // A new command object is made at each start-up and filled with the kind's grid and header
    // before any setting is read.
    pLw = std::make_unique<ListWinExec>();
    fillCommandObject(*pLw);
    InitVal();
    InitPref();
    InitList();
    // With no path the window stays an empty new document; with pImport set, the file is left to
    // the import loader.
    if (!pIdxPath.isEmpty()) {
        if (pImport) {
            // Text import fills the window through its own loader.
        } else {
            if (!WindowStorage::LoadFile(*this)) {
                // The loader has told the user why. The window no longer stands for the file,
                // so that no save can write what little was read over the document.
                setProperty("loadFailed", true);
                pDoc.clear();
                pIdxPath.clear();
                // A refused file returns here, so InitClass and afterInitClass do not run.
                return;
            }
            // The stored position and offsets are restored only after a successful load.
            WindowStorage::LoadFileRscs(*this);
        }
    }
    // InitClass runs after loading, so the command object copies the settings the file supplied
    // rather than the defaults.
    InitClass();
    afterInitClass();
}

void ListWinBase::InitVal()
{
    pRinfo.clear();
    columns()->ColumnWidth.clear();
    // -1 in the position fields means that no row, column or cell is current.
    pPosRow = pPosCol = pPosCellRow = pPosCellCol = pMultiCheck = -1;
    moveControlTop(DmyField, -500);
    setEditorSingleLine();
    // gPref[41] equal to 1 selects the smaller minimum height, and resizeContent then re-applies
    // the window's minimum with the menu bar added.
    if (Globals::gPref[41] == 1) {
        content_->setMinimumHeight(kSmallMinHeight);
        resizeContent(content_->width(), content_->height());
    }
    columns()->InitApp();
}

void ListWinBase::InitPref()
{
    const int32_t highlight =
        Globals::gClrCtoI(QGuiApplication::palette().color(QPalette::Highlight));
    // All 51 entries are reset to 0 except those listed. Entry 3 depends on the kind (2 for
    // multi-line, 0 for single-line), entry 5 is 100, entries 15 to 20 and 50 copy application
    // settings, and entry 22 holds the system highlight colour as an integer.
    for (int i = 0; i <= 50; ++i) {
        int32_t v = 0;
        switch (i) {
        case 3: v = kind() == KindMulti ? 2 : 0; break;
        case 5: v = 100; break;
        case 15: v = Globals::gPref[31]; break;
        case 16: v = Globals::gPref[32]; break;
        case 17: v = Globals::gPref[33]; break;
        case 18: v = Globals::gPref[34]; break;
        case 19: v = Globals::gPref[35]; break;
        case 20: v = Globals::gPref[36]; break;
        case 22: v = highlight; break;
        case 50: v = Globals::gPref[37]; break;
        default: break;
        }
        pPref[i] = v;
    }
    // Only string setting 0 gets a value, the application's gPrefS[11]; entries 1 to 20 start
    // empty.
    pPrefS[0] = Globals::gPrefS[11];
    for (int i = 1; i <= 20; ++i)
        pPrefS[i].clear();
}

void ListWinBase::InitList()
{
    ColumnModel *g = columns();
    g->RedimArrays(-1, -1);
    // An empty document shows one placeholder column, which the first added column takes over.
    gridSetColumnCount(1);
    // The total width starts as one default-width column, matching the placeholder.
    g->totWidth = g->ColumnWidthDefault;
    g->FontDefault = pPrefS[0];
    g->FontSizeDefault = pPref[50];
    int32_t rowHeight = 0, offset = 0;
    // Row height and vertical text offset come from the default font name pPrefS[0] and size
    // pPref[50], so InitPref must run before this.
    Globals::gGerFontDescent(pPrefS[0], pPref[50], rowHeight, offset);
    gridSetDefaultRowHeight(rowHeight);
    g->vMargin = offset;
    g->CellBorderB = pPref[15];
    g->CellBorderR = pPref[16];
    // -1 means no column is selected, which EnabledItems reads as no selection.
    g->myHeadingIndex = -1;
    g->ResetScroll();
    pRCinfo = QStringLiteral("0列 x 0行");
    // The status text starts with an empty table's counts; SetDone replaces them with real ones.
    StaticText1->setText(QStringLiteral("[0,0] ") + pRCinfo);
    pDateM = QDateTime::currentDateTime();
}

void ListWinBase::InitClass()
{
    // Plain copies: nothing is handed to the event loop in between, so no command can run on a
    // half-filled object.
    for (int i = 0; i <= 50; ++i)
        pLw->pPref[i] = pPref[i];
    for (int i = 0; i <= 20; ++i)
        pLw->pPrefS[i] = pPrefS[i];
    // Setting 20 is passed to the header as its BgImage value.
    header()->BgImage = pPref[20];
}

// ---- grid and header ---------------------------------------------------------------------------

int32_t ListWinBase::gridColumnCount() const
{
    return columns()->cmColumnCount();
}

int32_t ListWinBase::gridRowCount() const
{
    return columns()->cmRowCount();
}

int32_t ListWinBase::gridHeadingIndex() const
{
    return columns()->myHeadingIndex;
}

bool ListWinBase::headerHasColumns() const
{
    return header()->Column;
}

void ListWinBase::gridDrawList()
{
    columns()->DrawList();
}

void ListWinBase::gridResetScroll()
{
    columns()->ResetScroll();
}

void ListWinBase::headerDrawCanvas()
{
    header()->DrawCanvas();
}

void ListWinBase::hscrollbar_Open()
{
    // Gives the column layer the window's bar; ListWin calls this from openControls.
    columns()->hScroll = hscrollbar;
}

void ListWinBase::hscrollbar_ValueChanged()
{
    // The bar's value is the horizontal offset, and the header redraws so that its headings follow
    // the columns.
    gridSetScrollX(hscrollbar->value());
    headerDrawCanvas();
}

// ---- change tracking ---------------------------------------------------------------------------

void ListWinBase::wChanged(bool flag)
{
    // pChanged and the title's modified mark are set together here.
    pChanged = flag;
    SetWindowModified(this, flag);
}

void ListWinBase::SetWindowModified(QWidget *window, bool flag)
{
    if (window)
        window->setWindowModified(flag);
}

void ListWinBase::SetChanged(bool done)
{
    // Nothing happens when the command reported no change; otherwise the grid, list and header are
    // redrawn and the document is marked changed.
    if (!done)
        return;
    gridDrawList();
    ListBox1Refresh(-1, -1, 0, 0);
    headerDrawCanvas();
    wChanged(true);
}

void ListWinBase::SetDone()
{
    gridDrawList();
    // Unlike SetChanged, this also rebuilds the status text from the current counts: 3 columns and
    // 12 rows give "[0,0] 3列 x 12行".
    pRCinfo = QString::number(gridColumnCount()) + QStringLiteral("列 x ") +
              QString::number(gridRowCount()) + QStringLiteral("行");
    StaticText1->setText(QStringLiteral("[0,0] ") + pRCinfo);
    wChanged(true);
    ListBox1Refresh(-1, -1, 0, 0);
}

QString ListWinBase::Title() const
{
    // Strips the [*] placeholder that SetTitle and changeEvent add, so callers get the bare name.
    QString t = windowTitle();
    if (t.endsWith(QStringLiteral("[*]")))
        t.chop(3);
    return t;
}

void ListWinBase::SetTitle(const QString &title)
{
    setWindowTitle(title + QStringLiteral("[*]"));
}

QString ListWinBase::statusText() const
{
    return StaticText1 ? StaticText1->text() : QString();
}

void ListWinBase::changeEvent(QEvent *e)
{
    // Whoever titles the window (the application after opening, storage after Save As), the
    // title keeps its place for the modified mark.
    if (e->type() == QEvent::WindowTitleChange && !windowTitle().contains(QStringLiteral("[*]")))
        setWindowTitle(windowTitle() + QStringLiteral("[*]"));
    QMainWindow::changeEvent(e);
}

// ---- menus -------------------------------------------------------------------------------------

const std::array<ListWinBase::MenuCommand, 36> &ListWinBase::MenuCommands()
{
    // Built once on first use, this binds each of the 36 menu item names to a member handler of
    // this class.
    static const std::array<MenuCommand, 36> table{{
        {"TableAddCol", &ListWinBase::_TableAddCol_Action},
        {"TableAddRow", &ListWinBase::_TableAddRow_Action},
        {"TableDelRow", &ListWinBase::_TableDelRow_Action},
        {"TableDelCol", &ListWinBase::_TableDelCol_Action},
        {"TableInsCol", &ListWinBase::_TableInsCol_Action},
        {"TableInsRow", &ListWinBase::_TableInsRow_Action},
        {"TableDelAll", &ListWinBase::_TableDelAll_Action},
        {"TableGenCol", &ListWinBase::_TableGenCol_Action},
        {"TableGenRow", &ListWinBase::_TableGenRow_Action},
        {"OpSetCol", &ListWinBase::_OpSetCol_Action},
        {"OpSortA", &ListWinBase::_OpSortA_Action},
        {"OpSortD", &ListWinBase::_OpSortD_Action},
        {"OpAutoIns", &ListWinBase::_OpAutoIns_Action},
        {"TableDelAllRow", &ListWinBase::_TableDelAllRow_Action},
        {"FileClose", &ListWinBase::_FileClose_Action},
        {"FileSave", &ListWinBase::_FileSave_Action},
        {"FileSaveAs", &ListWinBase::_FileSaveAs_Action},
        {"FilePrint", &ListWinBase::_FilePrint_Action},
        {"OpClrCol", &ListWinBase::_OpClrCol_Action},
        {"OpClrAll", &ListWinBase::_OpClrAll_Action},
        {"OpSetDoc", &ListWinBase::_OpSetDoc_Action},
        {"OpFind", &ListWinBase::_OpFind_Action},
        {"OpFindNext", &ListWinBase::_OpFindNext_Action},
        {"FileExport", &ListWinBase::_FileExport_Action},
        {"OpSortAn", &ListWinBase::_OpSortAn_Action},
        {"OpSortDn", &ListWinBase::_OpSortDn_Action},
        {"EditCopy", &ListWinBase::_EditCopy_Action},
        {"EditCut", &ListWinBase::_EditCut_Action},
        {"EditClear", &ListWinBase::_EditClear_Action},
        {"OpCalc", &ListWinBase::_OpCalc_Action},
        {"OpResetColW", &ListWinBase::_OpResetColW_Action},
        {"OpSortColAn", &ListWinBase::_OpSortColAn_Action},
        {"OpSortColA", &ListWinBase::_OpSortColA_Action},
        {"OpSortColD", &ListWinBase::_OpSortColD_Action},
        {"OpSortColDn", &ListWinBase::_OpSortColDn_Action},
        {"EditPaste2", &ListWinBase::_EditPaste2_Action},
    }};
    return table;
}

void ListWinBase::AddMenuHandlers()
{
    // The handlers are virtual-free members of the shared base; what differs by kind is reached
    // from inside them.
    for (const MenuCommand &c : MenuCommands()) {
        // Each item gets a closure over this window and the member pointer; the handler's bool is
        // what the menu dispatch receives.
        const auto handler = c.handler;
        AddMenuHandler(QString::fromLatin1(c.item), std::function<bool()>([this, handler] {
                           return (this->*handler)();
                       }));
    }
}

bool ListWinBase::RunMenuCommand(const QString &item, bool *handled)
{
    return runMenuHandler(item, 0, handled);
}

bool ListWinBase::bindsItem(const QString &item) const
{
    return hasMenuHandler(item);
}

#define QUELMO_DEFINE_ITEM(name)                                                                \
    QAction *ListWinBase::name() const                                                          \
    {                                                                                           \
        return MenuBar1::instance()->item(QStringLiteral(#name));                               \
    }
QUELMO_DOCUMENT_MENU_ITEMS(QUELMO_DEFINE_ITEM)
#undef QUELMO_DEFINE_ITEM

QAction *ListWinBase::WinDoc(int32_t index) const
{
    return MenuBar1::instance()->item(QStringLiteral("WinDoc"), index);
}

QAction *ListWinBase::AddonName(int32_t index) const
{
    return MenuBar1::instance()->item(QStringLiteral("AddonName"), index);
}

namespace {
// The conditions on which an item's enabled state can depend.
enum class When { Always, HasColumns, EditOrBlock, ColumnSelected, FoundMatch };
struct EnableRule {
    const char *item;
    When when;
};
// The window's own items and when each is offered. Items not listed here are either the
// application's or always offered by the menu bar itself (the column-ordering submenu).
constexpr EnableRule kEnableRules[] = {
    {"FileClose", When::Always},         {"FileSave", When::HasColumns},
    {"FileSaveAs", When::HasColumns},    {"FileExport", When::HasColumns},
    {"FilePrint", When::HasColumns},     {"EditCut", When::EditOrBlock},
    {"EditCopy", When::EditOrBlock},     {"EditPaste2", When::EditOrBlock},
    {"EditClear", When::EditOrBlock},    {"TableAddCol", When::Always},
    {"TableGenCol", When::Always},       {"TableAddRow", When::HasColumns},
    {"TableGenRow", When::HasColumns},   {"TableInsRow", When::HasColumns},
    {"TableDelRow", When::HasColumns},   {"TableDelAllRow", When::HasColumns},
    {"TableInsCol", When::HasColumns},   {"TableDelCol", When::HasColumns},
    {"TableDelAll", When::HasColumns},   {"OpResetColW", When::HasColumns},
    {"OpClrAll", When::HasColumns},      {"OpFind", When::HasColumns},
    {"OpSetDoc", When::Always},          {"OpSetCol", When::ColumnSelected},
    {"OpAutoIns", When::ColumnSelected}, {"OpCalc", When::ColumnSelected},
    {"OpSortA", When::ColumnSelected},   {"OpSortAn", When::ColumnSelected},
    {"OpSortD", When::ColumnSelected},   {"OpSortDn", When::ColumnSelected},
    {"OpClrCol", When::ColumnSelected},  {"OpFindNext", When::FoundMatch},
};
} // namespace

QStringList ListWinBase::EnabledItems() const
{
    const bool columns = headerHasColumns();
    // An item in this group is offered while a cell is being edited or a block is highlighted.
    const bool editOrBlock = pEditCell || pHighLight;
    const int32_t heading = gridHeadingIndex();
    // A column counts as selected only within 0 to count - 1: with 4 columns, heading 3 counts,
    // while 4 or -1 does not.
    const bool selected = heading >= 0 && heading <= gridColumnCount() - 1;
    QStringList out;
    for (const EnableRule &r : kEnableRules) {
        bool on = false;
        switch (r.when) {
        case When::Always: on = true; break;
        case When::HasColumns: on = columns; break;
        case When::EditOrBlock: on = editOrBlock; break;
        case When::ColumnSelected: on = selected; break;
        // Find Next is offered only while the global gFindNext flag is set.
        case When::FoundMatch: on = Globals::gFindNext; break;
        }
        if (on)
            out.append(QLatin1String(r.item));
    }
    return out;
}

void ListWinBase::Event_EnableMenuItems()
{
    fw::MenuBar *bar = MenuBar1::instance();
    // Items are only switched on here; items not returned by EnabledItems are not touched.
    for (const QString &name : EnabledItems())
        if (QAction *a = bar->item(name))
            a->setEnabled(true);
}

void ListWinBase::setPasteOwner(bool documentActive)
{
    // Two Paste items share one text: while a document is in front Command-V belongs to the
    // window's own paste command, otherwise to the item that nothing serves.
    QAction *plain = EditPaste();
    QAction *own = EditPaste2();
    // Both actions must exist; if either is missing, nothing changes.
    if (!plain || !own)
        return;
    if (documentActive) {
        plain->setVisible(false);
        fw::MenuBar::setCommandKey(plain, QString());
        own->setVisible(true);
        fw::MenuBar::setCommandKey(own, QStringLiteral("V"));
        // Option-V pastes a text as a block; Alt+V is no variant of Ctrl+V here, so it is a key
        // of its own.
        QList<QKeySequence> keys = own->shortcuts();
        keys.append(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
        own->setShortcuts(keys);
    } else {
        plain->setVisible(true);
        fw::MenuBar::setCommandKey(plain, QStringLiteral("V"));
        own->setVisible(false);
        fw::MenuBar::setCommandKey(own, QString());
    }
}

// Commands whose work comes with the editing, storage, export, printing and find code are bound
// already; until that code exists they change nothing.
bool ListWinBase::_TableAddCol_Action() { return false; }
bool ListWinBase::_TableAddRow_Action() { return false; }
bool ListWinBase::_TableDelRow_Action() { return false; }
bool ListWinBase::_TableDelCol_Action() { return false; }
bool ListWinBase::_TableInsCol_Action() { return false; }
bool ListWinBase::_TableInsRow_Action() { return false; }
bool ListWinBase::_TableDelAll_Action() { return false; }
bool ListWinBase::_TableGenCol_Action() { return false; }
bool ListWinBase::_TableGenRow_Action() { return false; }
bool ListWinBase::_OpSortA_Action() { return false; }
bool ListWinBase::_OpSortD_Action() { return false; }
bool ListWinBase::_TableDelAllRow_Action() { return false; }
bool ListWinBase::_FilePrint_Action() { return false; }
bool ListWinBase::_OpClrCol_Action() { return false; }
bool ListWinBase::_OpClrAll_Action() { return false; }
bool ListWinBase::_OpFind_Action() { return false; }
bool ListWinBase::_OpFindNext_Action() { return false; }
bool ListWinBase::_FileExport_Action() { return false; }
bool ListWinBase::_OpSortAn_Action() { return false; }
bool ListWinBase::_OpSortDn_Action() { return false; }
bool ListWinBase::_EditCopy_Action() { return true; }
bool ListWinBase::_EditCut_Action() { return true; }
bool ListWinBase::_EditClear_Action() { return true; }
bool ListWinBase::_OpResetColW_Action() { return false; }
bool ListWinBase::_OpSortColAn_Action() { return false; }
bool ListWinBase::_OpSortColA_Action() { return false; }
bool ListWinBase::_OpSortColD_Action() { return false; }
bool ListWinBase::_OpSortColDn_Action() { return false; }
bool ListWinBase::_EditPaste2_Action() { return true; }

bool ListWinBase::_OpSetCol_Action()
{
    pLw->ShowRowInfoDlg();
    // The dialog leaves pDone set when it changed something, and SetChanged then redraws and marks
    // the document changed.
    SetChanged(pLw->pDone);
    return false;
}

bool ListWinBase::_OpAutoIns_Action()
{
    return false;
}

bool ListWinBase::_FileSave_Action()
{
    return WindowStorage::FileSaveAction(*this, false);
}

bool ListWinBase::_FileSaveAs_Action()
{
    return WindowStorage::FileSaveAction(*this, true);
}

bool ListWinBase::_FileClose_Action()
{
    // close() runs closeEvent, which can keep the window open through the unsaved-changes
    // question.
    close();
    return false;
}

bool ListWinBase::_OpCalc_Action()
{
    // Calc receives whether a block is highlighted and the block's bounds.
    pLw->Calc(pHighLight, pHighStRow, pHighEdRow, pHighStCol, pHighEdCol);
    return false;
}

bool ListWinBase::_OpSetDoc_Action()
{
    // Only these entries go through the document dialog: they are copied in, shown, copied back,
    // and then applied to the grid by kind.
    static constexpr int kEntries[] = {3, 15, 16, 17, 18, 19, 20, 21, 22, 50};
    for (int i : kEntries)
        pLw->pPref[i] = pPref[i];
    pLw->pPrefS[0] = pPrefS[0];
    pLw->ShowPrefDlg();
    for (int i : kEntries)
        pPref[i] = pLw->pPref[i];
    pPrefS[0] = pLw->pPrefS[0];
    applyDocumentSettings();
    SetChanged(pLw->pDone);
    return false;
}

// ---- window events -----------------------------------------------------------------------------

void ListWinBase::Event_Open()
{
    // With false, ListWin keeps its vertical scroll bar always shown.
    setGridAutoHideScrollbars(false);
}

void ListWinBase::Event_Activate()
{
    // The Window menu marks this document by its number pNo.
    if (App *app = App::instance())
        app->MenuCheckDoc(pNo);
    if (pEditCell && pPosCellRow >= 0 && pPosCellCol >= 0) {
        // An edit that was open when the window lost focus is reopened at the same cell, with the
        // caret where Event_Deactivate left it.
        gridEditCell(pPosCellRow, pPosCellCol);
        setEditorSelStart(pCellSst);
    }
    setPasteOwner(true);
    // The grid was told to draw nothing while the window was behind; it draws again in the mode
    // it left (unless reopening the editor chose one), and shows its current state at once.
    int &mode = gridDrawMode();
    // A mode of -1 means drawing is held; it goes back to savedDrawMode_, or to 0 when nothing was
    // saved.
    if (mode == -1)
        mode = savedDrawMode_ == -1 ? 0 : savedDrawMode_;
    ListBox1Refresh(-1, -1, 0, 0);
}

void ListWinBase::Event_Deactivate()
{
    if (pPosCellRow >= 0 && pPosCellCol >= 0) {
        int32_t pos = 0;
        // No editor open: the caret kept from before still holds.
        if (editorSelStart(pos))
            pCellSst = pos;
    }
    setPasteOwner(false);
    int &mode = gridDrawMode();
    // Only a real mode is saved, so two deactivations in a row keep the first mode instead of -1.
    if (mode != -1)
        savedDrawMode_ = mode;
    mode = -1;
}

void ListWinBase::Event_Resized()
{
    // Redrawing and resetting the scroll happen only when real columns exist; pResized records the
    // resize either way.
    if (headerHasColumns()) {
        gridDrawList();
        gridResetScroll();
    }
    pResized = true;
}

bool ListWinBase::Event_CancelClose(bool)
{
    // Closing and quitting ask the same question.
    return WindowStorage::CloseWin(*this);
}

bool ListWinBase::event(QEvent *e)
{
    // Activation events that arrive before construct finishes are passed on without the window's
    // handlers.
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (constructed_)
            Event_Activate();
        break;
    case QEvent::WindowDeactivate:
        if (constructed_)
            Event_Deactivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void ListWinBase::closeEvent(QCloseEvent *e)
{
    // True from the storage close check keeps the window open by ignoring the event; otherwise the
    // close is accepted and, with WA_DeleteOnClose, the window is deleted.
    if (Event_CancelClose(false))
        e->ignore();
    else
        e->accept();
}

void ListWinBase::letClipboardKeysThrough(QWidget *editor)
{
    // The window filters the editor's events, and eventFilter below acts on them.
    editor->installEventFilter(this);
}

bool ListWinBase::eventFilter(QObject *watched, QEvent *e)
{
    // An editor claims Ctrl+C/X/V for itself before the menu's shortcuts are looked at; the
    // window's copy, cut and paste commands work on cells and blocks and must get them.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut) ||
            k->matches(QKeySequence::Paste) ||
            (k->key() == Qt::Key_V &&
             k->modifiers() == (Qt::ControlModifier | Qt::AltModifier))) {
            // Ignoring the override and returning true lets the key go on as a shortcut instead of
            // a key press to the editor, so Ctrl+C reaches the window's copy item. Ctrl+Alt+V is
            // matched separately because no standard key sequence covers it.
            e->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}
