#include "window/DocumentWindow.h"

#include "commands/ColumnCommands.h"
#include "common/FontDescent.h"
#include "common/SettingsInUse.h"
#include "model/ValueCodes.h"
#include "common/AppMenuBar.h"
#include "window/SettingsCommands.h"
#include "window/WindowStorage.h"
#include "model/RowTable.h"
#include "model/TableModel.h"
#include "fw/Fonts.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "common/DocumentList.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>

namespace {

// focusSink: it holds the keys while no cell is being edited, and what is typed into it goes
// nowhere (its keys are the cell-movement commands'). It tells the input method it takes no
// text, so that the input method converts nothing only for it to be thrown away: the keys
// arrive as keys, as they do without an input method.
class KeyHolderField : public QPlainTextEdit {
public:
    KeyHolderField()
    {
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setUndoRedoEnabled(false);
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return query == Qt::ImEnabled ? QVariant(false) : QPlainTextEdit::inputMethodQuery(query);
    }

protected:
    // It only holds the keys while no cell is open: what is typed there goes nowhere, so that no
    // later select-all and copy or cut takes it.
    void keyPressEvent(QKeyEvent *e) override
    {
        QPlainTextEdit::keyPressEvent(e);
        if (!document()->isEmpty())
            clear();
    }
    bool canInsertFromMimeData(const QMimeData *) const override { return false; }
    void insertFromMimeData(const QMimeData *) override {}
};

} // namespace

const AppSettings &DocumentWindow::emptyAppSettings()
{
    static const AppSettings empty;
    return empty;
}

void DocumentWindow::setEdition(std::optional<Edition> edition)
{
    edition_ = edition;
    if (SettingsCommands *commands = dialogs_.commands())
        commands->setEdition(edition);
}

DocumentWindow::DocumentWindow(Kind kind, std::unique_ptr<model::TableModel> table, QWidget *parent)
    : QMainWindow(parent),
      kind_(kind),
      document_(std::make_unique<model::TableDocument>(std::move(table))),
      editSession_(std::make_unique<EditSession>(document_->table(), decimalPlaces_, controls_,
                                                 [this](bool open) { editorShown(open); })),
      clipboard_(*editSession_, controls_, asker_, kind == KindMulti),
      storage_(std::make_unique<WindowStorage>(*this, controls_, statusLine_, listEntry_)),
      dialogs_(*this, *editSession_, controls_, statusLine_),
      commandHost_(*this, CommandParts{*editSession_, controls_, asker_, statusLine_, clipboard_, *storage_, dialogs_})
{
    document_->setObserver(this);
    setAttribute(Qt::WA_DeleteOnClose);
    contentArea_ = std::make_unique<ContentArea>(*this, QSize(kWidth, kHeight), [this] {
        if (constructed_)
            onResized();
    });
}

DocumentWindow::~DocumentWindow()
{
    document_->setObserver(nullptr);
    // The grid is a view of the document's table and of the session's open edit: it goes first.
    contentArea_->destroy();
}

void DocumentWindow::editorShown(bool open)
{
    if (open)
        statusLine_.showEditedCellPlace();
    else
        showModifiedMark(); // an edit closed unstored leaves the document as it was
}

void DocumentWindow::modifiedChanged(bool)
{
    showModifiedMark();
}

// ---- construction ------------------------------------------------------------------------------

void DocumentWindow::construct()
{
    layOutWindow();
    createControls();
    // The parts reach the controls from now on.
    controls_.take(*view_, *header(), *hscrollbar, *focusSink);
    head->installEventFilter(this);
    headerInteraction_.wire(*header(), *hscrollbar, *columnMoveMarker);
    openControls();
    commandHost_.bindMenuCommands();
    constructed_ = true;
    onOpened();
}

void DocumentWindow::layOutWindow()
{
    AppMenuBar::instance()->install(this);
    setDocumentTitle(QStringLiteral("名称未設定"));
    setMinimumWidth(kWidth);
    setMaximumSize(32000, 32000);
    contentArea_->resize(kWidth, kHeight);
}

void DocumentWindow::createStatusPlacard()
{
    auto *f = new QFrame;
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    // A strip in the desktop's own window colour, not the white of the content area. The colour
    // is set as such: a palette copied whole from the application resolves nothing and would
    // inherit the content's white.
    QPalette p = f->palette();
    p.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Window));
    f->setPalette(p);
    f->setAutoFillBackground(true);
    statusPlacard = place(QStringLiteral("statusPlacard"), nullptr, -1, -1, 422, 25, AnchorLeft | AnchorRight, f);
}

void DocumentWindow::createStatusLabel()
{
    auto *l = new QLabel(QStringLiteral("[0,0] 0列 x0行"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(fw::fontFor(QStringLiteral("System"), 10));
    statusLine_.setLabel(place(QStringLiteral("statusLabel"), statusPlacard, 234, 4, 180, 20, AnchorRight, l));
}

void DocumentWindow::createFocusSink()
{
    auto *e = new KeyHolderField;
    e->setFont(fw::fontFor(QStringLiteral("Osaka"), 12));
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setTabChangesFocus(true);
    focusSink = place(QStringLiteral("focusSink"), statusPlacard, 227, 2, 12, 10, AnchorNone, e);
    // The kinds' cell keys reach the window first; the clipboard keys pass to its commands.
    focusSink->installEventFilter(this);
    clipboard_.letKeysThrough(focusSink);
}

void DocumentWindow::createContextMenu()
{
    commandHost_.createContextMenu();
}

void DocumentWindow::createHScrollBar(int)
{
    auto *s = new QScrollBar(Qt::Horizontal);
    s->setRange(0, 1);
    s->setValue(0);
    s->setSingleStep(10);
    s->setPageStep(20);
    s->setTracking(true);
    // The bar takes the focus in the tab chain, but a click on it leaves the cell being edited
    // where it is.
    s->setFocusPolicy(Qt::TabFocus);
    hscrollbar = place(QStringLiteral("hscrollbar"), nullptr, -1, 311, 408, 16,
                       AnchorLeft | AnchorRight | AnchorBottom, s);
    connect(hscrollbar, &QScrollBar::valueChanged, this, [this] { onColumnScrollBarMoved(); });
}

void DocumentWindow::createColumnMoveMarker(int)
{
    auto *c = new QWidget;
    c->setFocusPolicy(Qt::NoFocus);
    // The marker draws itself only while a column is dragged; it never takes the header's clicks.
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    columnMoveMarker = place(QStringLiteral("columnMoveMarker"), nullptr, 178, 14, 20, 20, AnchorNone, c);
}

// ---- start-up ----------------------------------------------------------------------------------

void DocumentWindow::startEmpty()
{
    dialogs_.setCommands(std::make_unique<SettingsCommands>(
        SettingsCommands::View{columns(), header(), this, kind() == KindSingle, startDate(), edition()}));
    setStartValues();
    applyPreferenceDefaults();
    showEmptyTable();
    // An empty document as it starts holds nothing to save.
    document_->setSavePoint();
}

bool DocumentWindow::start()
{
    startEmpty();
    if (!docState.sourceFile.isEmpty()) {
        if (!storage_->loadDocument()) {
            // The window no longer stands for the file, so that no save can write what little
            // was read over the document.
            document().setPath(QString());
            docState.sourceFile.clear();
            return false;
        }
    }
    // The window taking its place changes nothing of the document: the load fitted the rows
    // read at other heights and set its save point after.
    applyHeaderLook();
    applyGridLooks();
    return true;
}

void DocumentWindow::startImported(std::unique_ptr<model::RowTable> table)
{
    startEmpty();
    showImportedTable(std::move(table));
    applyHeaderLook();
    applyGridLooks();
}

void DocumentWindow::setStartValues()
{
    editSession_->cursor().forgetCells();
    editSession_->cursor().dropCheckColumn();
    contentArea_->moveControlTop(focusSink, -500);
    if (appSettings().smallWindows() == 1) {
        contentArea_->setMinimumHeight(kSmallMinHeight);
        contentArea_->resize(contentArea_->widget()->width(), contentArea_->widget()->height());
    }
    columns()->setDefaults();
}

void DocumentWindow::applyPreferenceDefaults()
{
    const AppSettings &app = appSettings();
    DocumentSettings s;
    s.setRowHeightMode(kind() == KindMulti ? 2 : 0);
    s.setReserved5(100);
    s.setHorizontalBorder(app.defaultHorizontalBorder());
    s.setVerticalBorder(app.defaultVerticalBorder());
    s.setStripesOn(app.defaultStripesOn());
    s.setStripedRows(app.defaultStripedRows());
    s.setStripeColour(app.defaultStripeColour());
    s.setHeaderLook(app.defaultHeaderLook());
    s.setHighlightColour(Globals::colourToCode(QGuiApplication::palette().color(QPalette::Highlight)));
    s.setFontSize(app.defaultFontSize());
    s.setFontName(app.defaultFontName());
    document().setSettings(s);
}

void DocumentWindow::applyDocumentFont()
{
    controls_.fitToDocumentFont();
    // The grid's row height and cell margin follow the document's font: it gives the cells their
    // looks again and draws them.
    document().tellViewsOfSettings();
}

void DocumentWindow::showEmptyTable()
{
    ColumnLayout *g = columns();
    // An empty document shows one placeholder column, which the first added column takes over.
    commands::deleteAll(document().table());
    g->setTotalWidth(g->defaultColumnWidth());
    applyDocumentFont();
    g->setSelectedColumn(-1);
    g->updateScrollRange();
    statusLine_.showNoColumns();
    document().setModifiedDate(QDateTime::currentDateTime());
}

void DocumentWindow::applyHeaderLook()
{
    header()->setBackgroundStyle(document().settings().headerLook());
}

// ---- grid and header ---------------------------------------------------------------------------

int32_t DocumentWindow::gridColumnCount() const
{
    return columns()->tableModel().columns();
}

int32_t DocumentWindow::gridRowCount() const
{
    return columns()->tableModel().rows();
}

int32_t DocumentWindow::gridHeadingIndex() const
{
    return columns()->selectedColumn();
}

bool DocumentWindow::documentHasColumns() const
{
    return document().hasColumns();
}

int32_t DocumentWindow::tableColumns() const
{
    return controls_.tableColumns();
}

void DocumentWindow::gridDrawList()
{
    columns()->drawList();
}

ColumnHeader *DocumentWindow::header() const
{
    return static_cast<ColumnHeader *>(head);
}

void DocumentWindow::gridResetScroll()
{
    columns()->updateScrollRange();
}

void DocumentWindow::headerDrawCanvas()
{
    controls_.drawHeader();
}

bool DocumentWindow::stripeColour(int32_t row, QColor &colour) const
{
    // Setting 18 picks the 1st, 3rd, ... rows (0) or the 2nd, 4th, ... rows (1), counted from 0.
    if (document().settings().stripesOn() != 1 || row < 0 || row % 2 != (document().settings().stripedRows() == 0 ? 0 : 1))
        return false;
    colour = Globals::colourFromCode(document().settings().stripeColour());
    return true;
}

QColor DocumentWindow::columnTextColour(int32_t column) const
{
    return columns()->looks().colors.value(column, QColor(0, 0, 0));
}

void DocumentWindow::linkColumnScrollBar()
{
    columns()->setScrollBar(hscrollbar);
}

void DocumentWindow::onColumnScrollBarMoved()
{
    view().setScrollPositionX(hscrollbar->value());
    headerDrawCanvas();
}
