// The document window's change tracking and its window events: the modified mark, the status
// line, activation, deactivation, resizing and closing.
#include "window/DocumentWindow.h"
#include "model/CellRollback.h"

#include "window/WindowStorage.h"
#include "grid/ColumnLayout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

// ---- change tracking ---------------------------------------------------------------------------

void DocumentWindow::storeEditor()
{
    // A text stored is a change the table tells the document of; the file saved next holds
    // the places that text gives its column.
    columns()->grid().storeEdit();
    decimalPlaces().fitNoted();
}

void DocumentWindow::endEditBeforeCommand()
{
    storeEditor();
    columns()->grid().commitEdit();
    decimalPlaces().fitNoted();
}

void DocumentWindow::showModifiedMark()
{
    // Only while the document is unchanged does the editor's text decide (comparing it costs
    // what the cell holds).
    const ColumnLayout *c = constructed_ ? columns() : nullptr;
    setWindowModified(document_->isModified() || (c && c->grid().editorHoldsChange()));
}

void DocumentWindow::refreshTableSize()
{
    // What the command changed, the table told the document; a command that found nothing to
    // change leaves the document as it was. The placeholder column is none of its columns.
    showTableSize(tableColumns(), gridRowCount());
}

void DocumentWindow::showTableSize(int32_t columns, int32_t rows)
{
    docState.sizeText = QString::number(columns) + QStringLiteral("列 x ") + QString::number(rows) + QStringLiteral("行");
    showEditedCellPlace();
}

void DocumentWindow::showEditedCellPlace()
{
    if (!statusLabel)
        return;
    // A command that moved the cell being edited (a sort, an insert, a column moved) or the
    // editor itself (a find, the cell keys) leaves its new place in view: the pointer, which
    // the line follows otherwise, may be anywhere.
    showPlaceOfEditedCell(QStringLiteral("[0,0] "));
}

void DocumentWindow::showPointerOffGrid()
{
    if (statusLabel)
        showPlaceOfEditedCell(QStringLiteral("[-,-] "));
}

void DocumentWindow::showPlaceOfEditedCell(const QString &noCell)
{
    const std::optional<Cell> edited = gridEditorCell();
    const QString place = edited ? QStringLiteral("[%1,%2] ").arg(edited->column + 1).arg(edited->row + 1) : noCell;
    statusLabel->setText(place + docState.sizeText);
}

QString DocumentWindow::documentTitle() const
{
    QString t = windowTitle();
    if (t.endsWith(QStringLiteral("[*]")))
        t.chop(3);
    return t;
}

void DocumentWindow::setDocumentTitle(const QString &title)
{
    setWindowTitle(title + QStringLiteral("[*]"));
}

void DocumentWindow::changeEvent(QEvent *e)
{
    // Whoever titles the window (the application after opening, storage after Save As), the
    // title keeps its place for the modified mark.
    if (e->type() == QEvent::WindowTitleChange && !windowTitle().contains(QStringLiteral("[*]")))
        setWindowTitle(windowTitle() + QStringLiteral("[*]"));
    QMainWindow::changeEvent(e);
}

// ---- window events -----------------------------------------------------------------------------

void DocumentWindow::onOpened()
{
    view().setAutoHideScrollbars(false);
}

void DocumentWindow::onActivated()
{
    if (documentList_)
        documentList_->tellInFront(docState.windowMenuRow);
    // The editor is on its cell with the caret and selection it had when the window went behind,
    // or that a command run meanwhile gave it (a find opening its match). An editor still open
    // there is not opened anew: that would read its cell again for nothing.
    if (cellEditor.open && cursor.editRow >= 0 && cursor.editColumn >= 0) {
        if (!gridEditorOn(cursor.editRow, cursor.editColumn))
            gridEditCell(cursor.editRow, cursor.editColumn);
        view().setEditorSelection(cellEditor.anchorWhenInactive < 0 ? cellEditor.caretWhenInactive : cellEditor.anchorWhenInactive,
                                  cellEditor.caretWhenInactive);
    }
    setPasteOwner(true);
    // The grid was told to draw nothing while the window was behind; it draws again in the mode
    // it left (unless reopening the editor chose one), and shows its current state at once.
    if (view().drawMode() == -1)
        view().setDrawMode(savedDrawMode_ == -1 ? 0 : savedDrawMode_);
    repaintGridView();
}

void DocumentWindow::onDeactivated()
{
    // The input method leaves with the window's focus: a conversion under way lands in its cell
    // first (the editor stays open over it).
    storeEditor();
    if (cursor.editRow >= 0 && cursor.editColumn >= 0) {
        qsizetype anchor = 0, caret = 0;
        // No editor open: the caret kept from before still holds.
        if (view().editorSelection(anchor, caret)) {
            cellEditor.caretWhenInactive = int32_t(caret);
            cellEditor.anchorWhenInactive = anchor;
        }
    }
    setPasteOwner(false);
    if (view().drawMode() != -1)
        savedDrawMode_ = view().drawMode();
    view().setDrawMode(-1);
}

void DocumentWindow::onResized()
{
    // The size is the window's own, not the table's: the grid is drawn for it and its scroll
    // range follows.
    if (documentHasColumns()) {
        gridDrawList();
        gridResetScroll();
    }
    // A size given before the window was first shown (the one its file remembers) reaches the
    // contents while they are being shown; nobody has resized anything then.
    if (!isVisible() || !centralWidget() || centralWidget()->isVisible())
        windowPlace.changedSinceStored = true;
}

bool DocumentWindow::refusesToClose(bool)
{
    // Closing and quitting ask the same question, about what is being typed too.
    storeEditor();
    return WindowStorage(*this).refusesToClose();
}

bool DocumentWindow::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (constructed_)
            onActivated();
        break;
    case QEvent::WindowDeactivate:
        if (constructed_)
            onDeactivated();
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void DocumentWindow::closeEvent(QCloseEvent *e)
{
    if (refusesToClose(false))
        e->ignore();
    else
        e->accept();
}

void DocumentWindow::letClipboardKeysThrough(QWidget *editor)
{
    editor->installEventFilter(this);
}

bool DocumentWindow::eventFilter(QObject *watched, QEvent *e)
{
    // The header's commands (column settings, its context menu) act on the cells as typed.
    if (watched == head && e->type() == QEvent::MouseButtonPress)
        storeEditor();
    if (watched == statusPlacard) {
        // A press on the placard is taken so that its release comes here too.
        if (e->type() == QEvent::MouseButtonPress)
            return true;
        if (e->type() == QEvent::MouseButtonRelease) {
            const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
            onStatusPlacardClick(p.x(), p.y());
            return true;
        }
    } else if (watched == columnMoveMarker && e->type() == QEvent::Paint) {
        QPainter p(columnMoveMarker);
        paintColumnMoveMarker(p, columnMoveMarker->width(), columnMoveMarker->height());
        return true;
    }
    // An editor claims Ctrl+C/X/V for itself before the menu's shortcuts are looked at; the
    // window's copy, cut and paste commands work on cells and blocks and must get them.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Cut) ||
            k->matches(QKeySequence::Paste) ||
            (k->key() == Qt::Key_V &&
             k->modifiers() == (Qt::ControlModifier | Qt::AltModifier))) {
            e->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}
