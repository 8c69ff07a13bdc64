// The list box's in-place editor and its keys.
#include "grid/SingleLineGridWidget.h"

#include "grid/EditorSeeThrough.h"
#include "grid/KeyString.h"
#include "grid/LongCellEditWindow.h"
#include "grid/PastedText.h"
#include "fw/PendingInput.h"
#include "model/CellView.h"
#include "model/RowTable.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>


namespace {

// The sizes a huge cell is edited with (fw/LongCellEditWindow.h).
LongCellEditWindow g_windowSizes;

} // namespace

LongCellEditWindow setLongCellEditWindow(LongCellEditWindow sizes)
{
    return std::exchange(g_windowSizes, sizes);
}

QLineEdit *SingleLineGridWidget::activeCell() const
{
    if (!editor_) {
        auto *self = const_cast<SingleLineGridWidget *>(this);
        self->editor_ = new QLineEdit(self->viewport());
        self->editor_->setFrame(false);
        // The field paints its whole area itself: the caret's blink then draws the field alone,
        // not the grid's cell under it (whose text, millions of characters long, would be read
        // again at every blink of a cell left open).
        self->editor_->setAutoFillBackground(true);
        // A cell holds text of any length (imports and pastes make very long ones); the edit
        // field's own limit would cut it when the editor opens.
        self->editor_->setMaxLength(std::numeric_limits<int>::max());
        self->editor_->setContextMenuPolicy(Qt::NoContextMenu);
        self->editor_->hide();
        // The conversion is followed after the list box has seen each of its steps.
        fw::followPendingInput(self->editor_);
        self->editor_->installEventFilter(self);
        self->editor_->setFont(painter_->cellFont(0));
        QObject::connect(self->editor_, &QLineEdit::textChanged, self, [self] {
            self->followEditorEmptiness();
            if (self->closing_ || self->editRow_ < 0)
                return;
            self->editorChanged_ = true;
            Q_EMIT self->cellTextChanged(self->editRow_, self->editColumn_);
        });
        fw::onPendingInputChange(self->editor_, self, [self] { self->followEditorEmptiness(); });
        // A dialog deleted after it closed tells the toolkit, as its fields go, that nothing has
        // the focus, while the reopened field has it: the input method, told so, takes no keys,
        // and those typed next go past it straight into the cell. Set right again at once.
        // Compared as plain objects: the report also comes while the field itself is being
        // destroyed, when it is no longer a line edit.
        QObject *const field = self->editor_.data();
        QObject::connect(qApp, &QGuiApplication::focusObjectChanged, field, [field](QObject *said) {
            if (said != field && QGuiApplication::focusObject() == field)
                QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        });
        // A selection that ends ends its anchor past the part too.
        QObject::connect(self->editor_, &QLineEdit::selectionChanged, self, [self] {
            if (!self->editor_->hasSelectedText())
                self->edit_.fieldSelectionEnded();
        });
    }
    return editor_;
}

void SingleLineGridWidget::editCell(int row, int column)
{
    closeEditor(true);
    if (!cells_->inside(row, column))
        return;
    QLineEdit *ed = activeCell();
    editRow_ = row;
    editColumn_ = column;
    editorChanged_ = false;
    edit_.openKept(row, column, table_.textView(row, column), *this);
    placeEditor();
    followEditorEmptiness();
    ed->show();
    ed->setFocus(Qt::OtherFocusReason);
    Q_EMIT editorOpenChanged(true);
}

bool SingleLineGridWidget::storeEdit()
{
    // A conversion under way is part of what the cell shows.
    if (editRow_ >= 0 && !closing_ && editor_)
        fw::commitPendingInput(editor_);
    if (editRow_ < 0 || closing_ || !editor_ || !editorChanged_ || !cells_->inside(editRow_, editColumn_))
        return false;
    const QString text = editorText();
    if (table_.textView(editRow_, editColumn_) == text)
        return false;
    table_.setText(editRow_, editColumn_, text);
    Q_EMIT editorTextStored(editRow_, editColumn_);
    return true;
}

bool SingleLineGridWidget::editorHoldsChange() const
{
    return editRow_ >= 0 && !closing_ && editor_ && editorChanged_ && cells_->inside(editRow_, editColumn_) &&
           table_.textView(editRow_, editColumn_) != editorText();
}

void SingleLineGridWidget::closeEditor(bool store)
{
    if (editRow_ < 0 || closing_)
        return;
    // The conversion under way lands in the cell it was typed for (or goes with a text that
    // is thrown away), never in the next cell the editor opens on.
    if (editor_) {
        if (store)
            fw::commitPendingInput(editor_);
        else
            fw::dropPendingInput(editor_);
    }
    closing_ = true;
    const int row = editRow_, col = editColumn_;
    // The text the cell already holds is not stored again: a save stores the edit and sets its
    // save point with the editor open, and the editor closing afterwards (to open again on its
    // cell as the window comes back from the save's progress window) must not mark the
    // document changed anew.
    if (store && editorChanged_ && editor_ && cells_->inside(row, col)) {
        const QString text = editorText();
        if (table_.textView(row, col) != text) {
            table_.setText(row, col, text);
            Q_EMIT editorTextStored(row, col);
        }
    }
    editRow_ = editColumn_ = -1;
    editorChanged_ = false;
    const bool inPart = edit_.inPart();
    edit_.close();
    if (editor_) {
        // The parked editor keeps nothing of a huge cell.
        if (inPart || editor_->text().size() > g_windowSizes.windowed)
            editor_->setText(QString());
        const bool hadFocus = editor_->hasFocus();
        editor_->hide();
        if (hadFocus && isVisible())
            setFocus(Qt::OtherFocusReason);
    }
    closing_ = false;
    followEditorEmptiness();
    repaintCells();
    Q_EMIT editorOpenChanged(false);
    Q_EMIT cellLostFocus(row, col);
}

bool SingleLineGridWidget::editorShowsNothing() const
{
    return editor_ && !edit_.inPart() && editor_->text().isEmpty() && fw::pendingInput(editor_).isEmpty();
}

void SingleLineGridWidget::followEditorEmptiness()
{
    if (!editor_)
        return;
    const bool nothing = editRow_ >= 0 && !closing_ && editorShowsNothing();
    if (nothing == editorSeeThrough_)
        return;
    editorSeeThrough_ = nothing;
    letEditorShowThrough(*editor_, *editor_, nothing, palette().color(QPalette::Base));
    // The numbers beside the cell: whole over it, or marks.
    if (editRow_ >= 0)
        viewport()->update(QRect(0, geometry_->cellRect(editRow_, 0).top(), viewport()->width(), geometry_->rowHeight()));
}

QString SingleLineGridWidget::editorText() const
{
    return editor_ ? edit_.text() : QString();
}

void SingleLineGridWidget::copyEditorSelection(bool cut)
{
    if (editor_ && editRow_ >= 0)
        edit_.copy(cut);
}

void SingleLineGridWidget::insertEditorText(const QString &text)
{
    if (editor_ && editRow_ >= 0)
        edit_.insert(text);
}

void SingleLineGridWidget::placeEditorCaret(int32_t position)
{
    if (editorOpen() && editor_)
        edit_.setCaret(position);
}

// ---- the edit field as the open edit's view ----------------------------------------------

QString SingleLineGridWidget::fieldText() const
{
    return editor_ ? editor_->text() : QString();
}

qsizetype SingleLineGridWidget::fieldSize() const
{
    return editor_ ? editor_->text().size() : 0;
}

qsizetype SingleLineGridWidget::fieldCaret() const
{
    return editor_ ? editor_->cursorPosition() : 0;
}

qsizetype SingleLineGridWidget::fieldAnchor() const
{
    if (!editor_)
        return 0;
    const qsizetype pos = editor_->cursorPosition();
    if (!editor_->hasSelectedText())
        return pos;
    return editor_->selectionStart() == pos ? editor_->selectionEnd() : editor_->selectionStart();
}

void SingleLineGridWidget::fillField(QStringView text, qsizetype anchor, qsizetype caret, bool)
{
    const bool closing = closing_;
    closing_ = true; // the text going into the field is no edit
    editor_->setText(text.toString());
    closing_ = closing;
    selectInField(anchor, caret);
}

void SingleLineGridWidget::selectInField(qsizetype anchor, qsizetype caret)
{
    if (anchor == caret)
        editor_->setCursorPosition(int(caret));
    else
        editor_->setSelection(int(anchor), int(caret - anchor));
}

void SingleLineGridWidget::copyFieldSelection()
{
    editor_->copy();
}

void SingleLineGridWidget::removeFieldSelection()
{
    if (editor_->hasSelectedText())
        editor_->del();
}

void SingleLineGridWidget::insertInField(const QString &text)
{
    editor_->insert(text);
}

qsizetype SingleLineGridWidget::partThreshold() const
{
    return g_windowSizes.windowed;
}

std::pair<qsizetype, qsizetype> SingleLineGridWidget::partAround(QStringView whole, qsizetype caret) const
{
    return EditedTextPart::around(whole, caret, g_windowSizes.window);
}

QString SingleLineGridWidget::pastedText(const QString &text) const
{
    // Its one line, whatever the clipboard's text holds.
    return grid::pastedLine(text);
}

void SingleLineGridWidget::changedBesideField()
{
    editorChanged_ = true;
    Q_EMIT cellTextChanged(editRow_, editColumn_);
}

bool SingleLineGridWidget::editorWindowForKey(const QKeyEvent *key)
{
    if (!editor_ || !edit_.inPart())
        return false;
    if (const std::optional<bool> done = edit_.keyOnPart(key, false))
        return *done;
    const int k = key->key();
    const qsizetype head = edit_.partFrom();
    const qsizetype pos = editor_->cursorPosition();
    const qsizetype shown = editor_->text().size();
    if (k == Qt::Key_Home || k == Qt::Key_End) {
        // The cell's one line starts and ends where its whole text does; the key then finds the
        // caret where it goes. With Shift the selection keeps its other end.
        const qsizetype to = k == Qt::Key_Home ? 0 : edit_.size();
        edit_.movePart(to, key->modifiers() & Qt::ShiftModifier ? edit_.anchor() : to);
        return false;
    }
    const bool tail = edit_.part().to < edit_.part().whole.size(); // as the part went in
    if ((head > 0 && pos < g_windowSizes.margin) || (tail && shown - pos < g_windowSizes.margin))
        edit_.movePart(head + pos, edit_.anchor());
    return false;
}

void SingleLineGridWidget::placeEditor()
{
    if (!editor_ || editRow_ < 0)
        return;
    if (editRow_ >= cells_->rowCount() || editColumn_ >= geometry_->columnCount()) {
        closeEditor(false);
        return;
    }
    editor_->setGeometry(geometry_->cellRect(editRow_, editColumn_).adjusted(1, 1, -1, -1));
}
// ---- keys --------------------------------------------------------------------------------

void SingleLineGridWidget::keyPressEvent(QKeyEvent *e)
{
    if (owner_ && owner_->keyPressed(grid::keyString(e))) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool SingleLineGridWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Leave) {
        Q_EMIT mouse_->pointerLeft();
    } else if (watched == editor_) {
        // A closed editor keeps the window's keyboard focus while its window is in the back; an
        // input method's text that reaches it then belongs to no cell.
        if (event->type() == QEvent::InputMethod && editRow_ < 0)
            return true;
        if (event->type() == QEvent::InputMethod)
            edit_.inputOnPart(static_cast<QInputMethodEvent *>(event));
        if (event->type() == QEvent::KeyPress && editRow_ >= 0) {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (owner_ && owner_->cellKeyPressed(editRow_, editColumn_, grid::keyString(ke)))
                return true;
            if (editorWindowForKey(ke))
                return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A contextual click on the open editor is the list box's, not the edit field's.
            auto *me = static_cast<QMouseEvent *>(event);
            const bool contextual = me->button() == Qt::RightButton
                || (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier));
            if (contextual) {
                mouse_->contextualPressOnEditor(editor_->mapTo(viewport(), me->position().toPoint()));
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            // The selection pasted with the middle button goes in as a paste of the cell's
            // one line does (the press put the caret where it fell).
            const QClipboard *clipboard = QGuiApplication::clipboard();
            if (clipboard->supportsSelection() && !editor_->isReadOnly())
                insertEditorText(grid::pastedLine(clipboard->text(QClipboard::Selection)));
            return true;
        } else if (event->type() == QEvent::Drop) {
            // Text dropped from elsewhere likewise; a move inside the field is the field's own.
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() != editor_ && drop->mimeData() && drop->mimeData()->hasText()) {
                editor_->setCursorPosition(editor_->cursorPositionAt(drop->position().toPoint()));
                insertEditorText(grid::pastedLine(drop->mimeData()->text()));
                drop->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double click places the caret where its second press fell, as a single click
            // does; the edit field would select the word under the pointer for the next key to
            // replace.
            return true;
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Losing the window or opening a menu keeps the edit; the focus moving elsewhere in
            // the window ends it. A press on the cells takes the focus before the list box
            // hears of it: the press itself ends the edit, once the owner has seen it with the
            // editor still open (the cell menu is offered only then).
            const bool pressOnCells = reason == Qt::MouseFocusReason && QApplication::focusWidget() == this;
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !pressOnCells && !closing_)
                closeEditor(true);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
