// The list box's in-place editor and its keys.
#include "grid/SingleLineGridWidget.h"

#include "grid/EditorSeeThrough.h"
#include "grid/LongCellEditWindow.h"
#include "grid/PastedText.h"
#include "fw/PendingInput.h"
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

namespace fw {

namespace {

// The sizes a huge cell is edited with (fw/LongCellEditWindow.h).
LongCellEditWindow g_windowSizes;
// Characters the waiting text has room to grow by in place.
constexpr qsizetype kTypingRoom = 65536;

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
        self->editor_->setFont(cellFont(0));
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
        QObject::connect(qApp, &QGuiApplication::focusObjectChanged, self, [self](QObject *said) {
            if (said != self->editor_ && QGuiApplication::focusObject() == self->editor_)
                QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        });
        // A selection that ends ends its anchor past the part too.
        QObject::connect(self->editor_, &QLineEdit::selectionChanged, self, [self] {
            if (!self->editor_->hasSelectedText())
                self->part_.farAnchor = -1;
        });
    }
    return editor_;
}

void SingleLineGridWidget::editCell(int row, int column)
{
    closeEditor(true);
    if (!inside(row, column))
        return;
    QLineEdit *ed = activeCell();
    editRow_ = row;
    editColumn_ = column;
    editorChanged_ = false;
    fillEditorWindow(table_.text(row, column), 0, 0);
    placeEditor();
    followEditorEmptiness();
    ed->show();
    ed->setFocus(Qt::OtherFocusReason);
    Q_EMIT editorOpenChanged(true);
}

bool SingleLineGridWidget::storeEditor()
{
    // A conversion under way is part of what the cell shows.
    if (editRow_ >= 0 && !closing_ && editor_)
        commitPendingInput(editor_);
    if (editRow_ < 0 || closing_ || !editor_ || !editorChanged_ || !inside(editRow_, editColumn_))
        return false;
    const QString text = editorText();
    if (table_.text(editRow_, editColumn_) == text)
        return false;
    table_.setText(editRow_, editColumn_, text);
    Q_EMIT editorTextStored(editRow_, editColumn_);
    return true;
}

bool SingleLineGridWidget::editorDiffersFromCell() const
{
    return editRow_ >= 0 && !closing_ && editor_ && editorChanged_ && inside(editRow_, editColumn_) &&
           table_.text(editRow_, editColumn_) != editorText();
}

void SingleLineGridWidget::closeEditor(bool store)
{
    if (editRow_ < 0 || closing_)
        return;
    // The conversion under way lands in the cell it was typed for (or goes with a text that
    // is thrown away), never in the next cell the editor opens on.
    if (editor_) {
        if (store)
            commitPendingInput(editor_);
        else
            dropPendingInput(editor_);
    }
    closing_ = true;
    const int row = editRow_, col = editColumn_;
    // The text the cell already holds is not stored again: a save stores the edit and sets its
    // save point with the editor open, and the editor closing afterwards (to open again on its
    // cell as the window comes back from the save's progress window) must not mark the
    // document changed anew.
    if (store && editorChanged_ && editor_ && inside(row, col)) {
        const QString text = editorText();
        if (table_.text(row, col) != text) {
            table_.setText(row, col, text);
            Q_EMIT editorTextStored(row, col);
        }
    }
    editRow_ = editColumn_ = -1;
    editorChanged_ = false;
    if (editor_) {
        // The parked editor keeps nothing of a huge cell.
        if (editorWindowed() || editor_->text().size() > g_windowSizes.windowed)
            editor_->setText(QString());
        part_.whole = QString();
        part_.from = part_.to = 0;
        part_.farAnchor = -1;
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
    return editor_ && !editorWindowed() && editor_->text().isEmpty() && fw::pendingInput(editor_).isEmpty();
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
        viewport()->update(QRect(0, cellRect(editRow_, 0).top(), viewport()->width(), rowHeight_));
}

QString SingleLineGridWidget::editorText() const
{
    if (!editor_)
        return QString();
    if (!editorWindowed())
        return editor_->text();
    syncEditWhole();
    return part_.whole; // shared, not copied
}

void SingleLineGridWidget::syncEditWhole() const
{
    if (!editorWindowed() || !editor_)
        return;
    part_.putBack(editor_->text());
}

int SingleLineGridWidget::editorCaret() const
{
    return editor_ ? int(part_.from + editor_->cursorPosition()) : 0;
}

qsizetype SingleLineGridWidget::editorAnchor() const
{
    if (!editor_)
        return 0;
    if (part_.farAnchor >= 0)
        return part_.farAnchor;
    const qsizetype pos = editor_->cursorPosition();
    if (!editor_->hasSelectedText())
        return part_.from + pos;
    return part_.from + (editor_->selectionStart() == pos ? editor_->selectionEnd() : editor_->selectionStart());
}

bool SingleLineGridWidget::dropFarSelection()
{
    if (!editor_ || editRow_ < 0 || part_.farAnchor < 0)
        return false;
    const qsizetype caret = editorCaret();
    syncEditWhole();
    const qsizetype from = part_.removeFar(caret);
    placeEditorWindow(from, from);
    // An edit of the cell, as typing is.
    editorChanged_ = true;
    Q_EMIT cellTextChanged(editRow_, editColumn_);
    return true;
}

void SingleLineGridWidget::copyEditorSelection(bool cut)
{
    if (!editor_ || editRow_ < 0)
        return;
    if (part_.farAnchor < 0) {
        editor_->copy();
        if (cut && editor_->hasSelectedText())
            editor_->del();
        return;
    }
    const qsizetype caret = editorCaret();
    syncEditWhole();
    QApplication::clipboard()->setText(part_.farText(caret));
    if (cut)
        dropFarSelection();
}

void SingleLineGridWidget::insertEditorText(const QString &text)
{
    if (!editor_ || editRow_ < 0)
        return;
    // A text that leaves the field small goes in through the field (its undo keeps it); over a
    // selection reaching past the part, or one that would make the field huge, it goes into the
    // whole text, of which the field then holds the part around the caret.
    if (part_.farAnchor < 0 && editor_->text().size() + text.size() <= g_windowSizes.windowed) {
        editor_->insert(text);
        return;
    }
    const qsizetype caret = editorCaret(), anchor = editorAnchor();
    if (editorWindowed()) {
        syncEditWhole();
        const qsizetype at = part_.replace(caret, anchor, text);
        placeEditorWindow(at, at);
    } else {
        QString whole = editor_->text();
        const qsizetype from = std::min(caret, anchor);
        whole.replace(from, std::abs(caret - anchor), text);
        fillEditorWindow(whole, from + text.size(), from + text.size());
    }
    // An edit of the cell, as typing is.
    editorChanged_ = true;
    Q_EMIT cellTextChanged(editRow_, editColumn_);
}

void SingleLineGridWidget::setEditorCaret(int position)
{
    if (!editor_)
        return;
    const qsizetype head = part_.from;
    const qsizetype shown = editor_->text().size();
    if (!editorWindowed() || (position >= head && position <= head + shown)) {
        editor_->setCursorPosition(int(position - head));
        return;
    }
    syncEditWhole();
    placeEditorWindow(position, position);
}

void SingleLineGridWidget::setEditorSelection(qsizetype anchor, qsizetype caret)
{
    if (!editor_ || editRow_ < 0)
        return;
    if (!editorWindowed()) {
        const qsizetype n = editor_->text().size();
        anchor = std::clamp<qsizetype>(anchor, 0, n);
        caret = std::clamp<qsizetype>(caret, 0, n);
        part_.farAnchor = -1;
        editor_->setSelection(int(anchor), int(caret - anchor));
        return;
    }
    syncEditWhole();
    placeEditorWindow(caret, anchor);
}

void SingleLineGridWidget::replaceEditorText(const QString &text)
{
    if (!editor_ || editRow_ < 0)
        return;
    fillEditorWindow(text, text.size(), text.size());
    // An edit of the cell, as typing is.
    editorChanged_ = true;
    Q_EMIT cellTextChanged(editRow_, editColumn_);
}

void SingleLineGridWidget::fillEditorWindow(QStringView text, qsizetype caret, qsizetype anchor)
{
    // Copied once, with room for what is typed.
    part_.whole = QString();
    if (text.size() > g_windowSizes.windowed) {
        part_.whole.reserve(text.size() + kTypingRoom);
        part_.whole.append(text);
    }
    part_.farAnchor = -1;
    if (!editorWindowed()) {
        const bool closing = closing_;
        closing_ = true; // the text going into the field is no edit
        editor_->setText(text.toString());
        closing_ = closing;
        part_.from = part_.to = 0;
        editor_->setCursorPosition(int(std::clamp<qsizetype>(caret, 0, text.size())));
        return;
    }
    placeEditorWindow(caret, anchor);
}

void SingleLineGridWidget::placeEditorWindow(qsizetype caret, qsizetype anchor)
{
    const QStringView text(part_.whole);
    const qsizetype n = text.size();
    caret = std::clamp<qsizetype>(caret, 0, n);
    const auto [from, to] = n > g_windowSizes.windowed ? EditedTextPart::around(text, caret, g_windowSizes.window)
                                                       : std::pair<qsizetype, qsizetype>(0, n);
    part_.from = from;
    part_.to = to;
    const bool closing = closing_;
    closing_ = true; // the text moving in the field is no edit
    editor_->setText(text.mid(from, to - from).toString());
    closing_ = closing;
    anchor = std::clamp<qsizetype>(anchor, 0, n);
    const qsizetype shownAnchor = std::clamp(anchor, from, to);
    if (shownAnchor == caret)
        editor_->setCursorPosition(int(caret - from));
    else
        editor_->setSelection(int(shownAnchor - from), int(caret - shownAnchor));
    part_.anchorAt(anchor, from, to);
}

bool SingleLineGridWidget::editorWindowForKey(const QKeyEvent *key)
{
    if (!editor_ || !editorWindowed())
        return false;
    if (key->matches(QKeySequence::SelectAll)) {
        // The caret at the end, as the edit field puts it.
        syncEditWhole();
        placeEditorWindow(part_.whole.size(), 0);
        return true;
    }
    const int k = key->key();
    if (part_.farAnchor >= 0) {
        const std::optional<bool> done = part_.farSelectionKey(
            key, false, editorCaret(),
            {[this](bool cut) { copyEditorSelection(cut); }, [this] { dropFarSelection(); },
             [this](qsizetype to) {
                 syncEditWhole();
                 placeEditorWindow(to, to);
             }});
        if (done)
            return *done;
    }
    const qsizetype head = part_.from;
    const qsizetype pos = editor_->cursorPosition();
    const qsizetype shown = editor_->text().size();
    // The selection's other end, wherever the part goes.
    const qsizetype anchor = editorAnchor();
    if (k == Qt::Key_Home || k == Qt::Key_End) {
        // The cell's one line starts and ends where its whole text does; the key then finds the
        // caret where it goes.
        syncEditWhole();
        const qsizetype to = k == Qt::Key_Home ? 0 : part_.whole.size();
        placeEditorWindow(to, key->modifiers() & Qt::ShiftModifier ? anchor : to);
        return false;
    }
    const bool tail = part_.to < part_.whole.size(); // before the part is put back
    if ((head > 0 && pos < g_windowSizes.margin) || (tail && shown - pos < g_windowSizes.margin)) {
        syncEditWhole();
        placeEditorWindow(head + pos, anchor);
    }
    return false;
}

void SingleLineGridWidget::placeEditor()
{
    if (!editor_ || editRow_ < 0)
        return;
    if (editRow_ >= listCount() || editColumn_ >= columns_) {
        closeEditor(false);
        return;
    }
    editor_->setGeometry(cellRect(editRow_, editColumn_).adjusted(1, 1, -1, -1));
}
// ---- keys --------------------------------------------------------------------------------

void SingleLineGridWidget::keyPressEvent(QKeyEvent *e)
{
    if (owner_ && owner_->keyPressed(keyString(e))) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool SingleLineGridWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Leave) {
        Q_EMIT pointerLeft();
    } else if (watched == editor_) {
        // A closed editor keeps the window's keyboard focus while its window is in the back; an
        // input method's text that reaches it then belongs to no cell.
        if (event->type() == QEvent::InputMethod && editRow_ < 0)
            return true;
        if (event->type() == QEvent::InputMethod && part_.farSelectionInput(static_cast<QInputMethodEvent *>(event)))
            dropFarSelection();
        if (event->type() == QEvent::KeyPress && editRow_ >= 0) {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (owner_ && owner_->cellKeyPressed(editRow_, editColumn_, keyString(ke)))
                return true;
            if (editorWindowForKey(ke))
                return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A contextual click on the open editor is the list box's, not the edit field's.
            auto *me = static_cast<QMouseEvent *>(event);
            const bool contextual = me->button() == Qt::RightButton
                || (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier));
            if (contextual) {
                const QPoint pos = editor_->mapTo(viewport(), me->position().toPoint());
                contextual_ = true;
                if (owner_)
                    owner_->mousePressed(pos.x(), pos.y());
                contextual_ = false;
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

QString SingleLineGridWidget::keyString(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Home: return QString(QChar(1));
    case Qt::Key_End: return QString(QChar(4));
    case Qt::Key_PageUp: return QString(QChar(11));
    case Qt::Key_PageDown: return QString(QChar(12));
    default: return e->text();
    }
}
} // namespace fw
