// The document window's change tracking and its window events: the modified mark, activation,
// deactivation, resizing and closing (the status line is a part of its own, StatusLine).
#include "window/DocumentWindow.h"
#include "model/CellRollback.h"

#include "window/WindowStorage.h"
#include "grid/ColumnLayout.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// ---- change tracking ---------------------------------------------------------------------------

void DocumentWindow::storeEditor()
{
    editSession_->storeEditor();
}

void DocumentWindow::showModifiedMark()
{
    // Only while the document is unchanged does the editor's text decide (comparing it costs
    // what the cell holds).
    const ColumnLayout *c = constructed_ ? columns() : nullptr;
    setWindowModified(document_->isModified() || (c && c->grid().editorHoldsChange()));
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
    listEntry_.tellInFront();
    // The editor is on its cell with the caret and selection it had when the window went behind,
    // or that a command run meanwhile gave it (a find opening its match).
    editSession_->restoreCaret();
    ClipboardCommands::setPasteOwner(true);
    // The grid was told to draw nothing while the window was behind; it draws again in the mode
    // it left (unless reopening the editor chose one), and shows its current state at once.
    if (view().drawMode() == DrawMode::Held)
        view().setDrawMode(savedDrawMode_ == DrawMode::Held ? DrawMode::Normal : savedDrawMode_);
    repaintGridView();
}

void DocumentWindow::onDeactivated()
{
    // The input method leaves with the window's focus: a conversion under way lands in its cell
    // first (the editor stays open over it).
    storeEditor();
    editSession_->keepCaret();
    ClipboardCommands::setPasteOwner(false);
    if (view().drawMode() != DrawMode::Held)
        savedDrawMode_ = view().drawMode();
    view().setDrawMode(DrawMode::Held);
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
        storage_->placeChanged();
}

bool DocumentWindow::refusesToClose(bool)
{
    // Closing and quitting ask the same question, about what is being typed too.
    storeEditor();
    return storage_->refusesToClose();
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
        headerInteraction_.paintMoveMarker(p, columnMoveMarker->width(), columnMoveMarker->height());
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}
