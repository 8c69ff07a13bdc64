// The list box's in-place editor and its keys.
#include "grid/SingleLineGridWidget.h"

#include "grid/LongCellEditWindow.h"
#include "grid/PastedText.h"
#include "fw/PendingInput.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>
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

QLineEdit *SingleLineGridWidget::ActiveCell() const
{
    if (!m_editor) {
        auto *self = const_cast<SingleLineGridWidget *>(this);
        self->m_editor = new QLineEdit(self->viewport());
        self->m_editor->setFrame(false);
        // A cell holds text of any length (imports and pastes make very long ones); the edit
        // field's own limit would cut it when the editor opens.
        self->m_editor->setMaxLength(std::numeric_limits<int>::max());
        self->m_editor->setContextMenuPolicy(Qt::NoContextMenu);
        self->m_editor->hide();
        // The conversion is followed after the list box has seen each of its steps.
        fw::followPendingInput(self->m_editor);
        self->m_editor->installEventFilter(self);
        self->m_editor->setFont(cellFont(0));
        QObject::connect(self->m_editor, &QLineEdit::textChanged, self, [self] {
            if (self->m_closing || self->m_editRow < 0)
                return;
            self->m_editorChanged = true;
            if (self->ev.CellTextChange)
                self->ev.CellTextChange(self->m_editRow, self->m_editCol);
        });
        // A selection that ends ends its anchor past the part too.
        QObject::connect(self->m_editor, &QLineEdit::selectionChanged, self, [self] {
            if (!self->m_editor->hasSelectedText())
                self->m_farAnchor = -1;
        });
    }
    return m_editor;
}

void SingleLineGridWidget::EditCell(int row, int column)
{
    closeEditor(true);
    if (!inside(row, column))
        return;
    QLineEdit *ed = ActiveCell();
    m_editRow = row;
    m_editCol = column;
    m_editorChanged = false;
    fillEditorWindow(m_cells.text(row, column), 0, 0);
    placeEditor();
    ed->show();
    ed->setFocus(Qt::OtherFocusReason);
    if (ev.EditorOpenChanged)
        ev.EditorOpenChanged(true);
}

bool SingleLineGridWidget::storeEditor()
{
    // A conversion under way is part of what the cell shows.
    if (m_editRow >= 0 && !m_closing && m_editor)
        commitPendingInput(m_editor);
    if (m_editRow < 0 || m_closing || !m_editor || !m_editorChanged || !inside(m_editRow, m_editCol))
        return false;
    const QString text = editorText();
    if (m_cells.text(m_editRow, m_editCol) == text)
        return false;
    m_table.setText(m_editRow, m_editCol, text);
    return true;
}

bool SingleLineGridWidget::editorDiffersFromCell() const
{
    return m_editRow >= 0 && !m_closing && m_editor && m_editorChanged && inside(m_editRow, m_editCol) &&
           m_cells.text(m_editRow, m_editCol) != editorText();
}

void SingleLineGridWidget::closeEditor(bool store)
{
    if (m_editRow < 0 || m_closing)
        return;
    // The conversion under way lands in the cell it was typed for (or goes with a text that
    // is thrown away), never in the next cell the editor opens on.
    if (m_editor) {
        if (store)
            commitPendingInput(m_editor);
        else
            dropPendingInput(m_editor);
    }
    m_closing = true;
    const int row = m_editRow, col = m_editCol;
    // The text the cell already holds is not stored again: a save stores the edit and sets its
    // save point with the editor open, and the editor closing afterwards (to open again on its
    // cell as the window comes back from the save's progress window) must not mark the
    // document changed anew.
    if (store && m_editorChanged && m_editor && inside(row, col)) {
        const QString text = editorText();
        if (m_cells.text(row, col) != text)
            m_table.setText(row, col, text);
    }
    m_editRow = m_editCol = -1;
    m_editorChanged = false;
    if (m_editor) {
        // The parked editor keeps nothing of a huge cell.
        if (editorWindowed() || m_editor->text().size() > g_windowSizes.windowed)
            m_editor->setText(QString());
        m_editWhole = QString();
        m_editFrom = m_editTo = 0;
        m_farAnchor = -1;
        const bool hadFocus = m_editor->hasFocus();
        m_editor->hide();
        if (hadFocus && isVisible())
            setFocus(Qt::OtherFocusReason);
    }
    m_closing = false;
    repaintCells();
    if (ev.EditorOpenChanged)
        ev.EditorOpenChanged(false);
    if (ev.CellLostFocus)
        ev.CellLostFocus(row, col);
}

QString SingleLineGridWidget::editorText() const
{
    if (!m_editor)
        return QString();
    if (!editorWindowed())
        return m_editor->text();
    syncEditWhole();
    return m_editWhole; // shared, not copied
}

void SingleLineGridWidget::syncEditWhole() const
{
    if (!editorWindowed() || !m_editor)
        return;
    const QString part = m_editor->text();
    m_editWhole.replace(m_editFrom, m_editTo - m_editFrom, part);
    m_editTo = m_editFrom + part.size();
}

int SingleLineGridWidget::editorCaret() const
{
    return m_editor ? int(m_editFrom + m_editor->cursorPosition()) : 0;
}

qsizetype SingleLineGridWidget::editorAnchor() const
{
    if (!m_editor)
        return 0;
    if (m_farAnchor >= 0)
        return m_farAnchor;
    const qsizetype pos = m_editor->cursorPosition();
    if (!m_editor->hasSelectedText())
        return m_editFrom + pos;
    return m_editFrom + (m_editor->selectionStart() == pos ? m_editor->selectionEnd() : m_editor->selectionStart());
}

bool SingleLineGridWidget::dropFarSelection()
{
    if (!m_editor || m_editRow < 0 || m_farAnchor < 0)
        return false;
    const qsizetype caret = editorCaret();
    const qsizetype from = std::min(caret, m_farAnchor);
    syncEditWhole();
    m_editWhole.remove(from, std::abs(caret - m_farAnchor));
    placeEditorWindow(from, from);
    // An edit of the cell, as typing is.
    m_editorChanged = true;
    if (ev.CellTextChange)
        ev.CellTextChange(m_editRow, m_editCol);
    return true;
}

void SingleLineGridWidget::copyFarSelection(bool cut)
{
    const qsizetype caret = editorCaret();
    syncEditWhole();
    QApplication::clipboard()->setText(
        m_editWhole.mid(std::min(caret, m_farAnchor), std::abs(caret - m_farAnchor)));
    if (cut)
        dropFarSelection();
}

void SingleLineGridWidget::setEditorCaret(int position)
{
    if (!m_editor)
        return;
    const qsizetype head = m_editFrom;
    const qsizetype shown = m_editor->text().size();
    if (!editorWindowed() || (position >= head && position <= head + shown)) {
        m_editor->setCursorPosition(int(position - head));
        return;
    }
    syncEditWhole();
    placeEditorWindow(position, position);
}

void SingleLineGridWidget::setEditorSelection(qsizetype anchor, qsizetype caret)
{
    if (!m_editor || m_editRow < 0)
        return;
    if (!editorWindowed()) {
        const qsizetype n = m_editor->text().size();
        anchor = std::clamp<qsizetype>(anchor, 0, n);
        caret = std::clamp<qsizetype>(caret, 0, n);
        m_farAnchor = -1;
        m_editor->setSelection(int(anchor), int(caret - anchor));
        return;
    }
    syncEditWhole();
    placeEditorWindow(caret, anchor);
}

void SingleLineGridWidget::replaceEditorText(const QString &text)
{
    if (!m_editor || m_editRow < 0)
        return;
    fillEditorWindow(text, text.size(), text.size());
    // An edit of the cell, as typing is.
    m_editorChanged = true;
    if (ev.CellTextChange)
        ev.CellTextChange(m_editRow, m_editCol);
}

void SingleLineGridWidget::fillEditorWindow(QStringView text, qsizetype caret, qsizetype anchor)
{
    // Copied once, with room for what is typed.
    m_editWhole = QString();
    if (text.size() > g_windowSizes.windowed) {
        m_editWhole.reserve(text.size() + kTypingRoom);
        m_editWhole.append(text);
    }
    m_farAnchor = -1;
    if (!editorWindowed()) {
        const bool closing = m_closing;
        m_closing = true; // the text going into the field is no edit
        m_editor->setText(text.toString());
        m_closing = closing;
        m_editFrom = m_editTo = 0;
        m_editor->setCursorPosition(int(std::clamp<qsizetype>(caret, 0, text.size())));
        return;
    }
    placeEditorWindow(caret, anchor);
}

void SingleLineGridWidget::placeEditorWindow(qsizetype caret, qsizetype anchor)
{
    const QStringView text(m_editWhole);
    const qsizetype n = text.size();
    caret = std::clamp<qsizetype>(caret, 0, n);
    qsizetype from = 0, to = n;
    if (n > g_windowSizes.windowed) {
        from = std::max<qsizetype>(0, caret - g_windowSizes.window);
        to = std::min(n, caret + g_windowSizes.window);
        // A character beyond the basic plane stays whole on one side of a cut.
        if (from > 0 && text.at(from).isLowSurrogate())
            --from;
        if (to < n && text.at(to).isLowSurrogate())
            ++to;
    }
    m_editFrom = from;
    m_editTo = to;
    const bool closing = m_closing;
    m_closing = true; // the text moving in the field is no edit
    m_editor->setText(text.mid(from, to - from).toString());
    m_closing = closing;
    anchor = std::clamp<qsizetype>(anchor, 0, n);
    const qsizetype shownAnchor = std::clamp(anchor, from, to);
    if (shownAnchor == caret)
        m_editor->setCursorPosition(int(caret - from));
    else
        m_editor->setSelection(int(shownAnchor - from), int(caret - shownAnchor));
    m_farAnchor = anchor < from || anchor > to ? anchor : -1;
}

bool SingleLineGridWidget::editorWindowForKey(const QKeyEvent *key)
{
    if (!m_editor || !editorWindowed())
        return false;
    if (key->matches(QKeySequence::SelectAll)) {
        // The caret at the end, as the edit field puts it.
        syncEditWhole();
        placeEditorWindow(m_editWhole.size(), 0);
        return true;
    }
    const int k = key->key();
    if (m_farAnchor >= 0) {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
            copyFarSelection(key->matches(QKeySequence::Cut));
            return true;
        }
        if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
            dropFarSelection();
            return true;
        }
        if (mods == Qt::NoModifier && (k == Qt::Key_Left || k == Qt::Key_Right)) {
            // The caret goes to the selection's start or end.
            const qsizetype to = k == Qt::Key_Left ? std::min<qsizetype>(editorCaret(), m_farAnchor)
                                                   : std::max<qsizetype>(editorCaret(), m_farAnchor);
            syncEditWhole();
            placeEditorWindow(to, to);
            return true;
        }
        // What is typed or pasted takes the selection's place.
        const bool typed = (mods & ~Qt::ShiftModifier) == Qt::NoModifier && !key->text().isEmpty()
                           && key->text().at(0).isPrint();
        if (typed || key->matches(QKeySequence::Paste)) {
            dropFarSelection();
            return false;
        }
    }
    const qsizetype head = m_editFrom;
    const qsizetype pos = m_editor->cursorPosition();
    const qsizetype shown = m_editor->text().size();
    // The selection's other end, wherever the part goes.
    const qsizetype anchor = editorAnchor();
    if (k == Qt::Key_Home || k == Qt::Key_End) {
        // The cell's one line starts and ends where its whole text does; the key then finds the
        // caret where it goes.
        syncEditWhole();
        const qsizetype to = k == Qt::Key_Home ? 0 : m_editWhole.size();
        placeEditorWindow(to, key->modifiers() & Qt::ShiftModifier ? anchor : to);
        return false;
    }
    const bool tail = m_editTo < m_editWhole.size(); // before the part is put back
    if ((head > 0 && pos < g_windowSizes.margin) || (tail && shown - pos < g_windowSizes.margin)) {
        syncEditWhole();
        placeEditorWindow(head + pos, anchor);
    }
    return false;
}

void SingleLineGridWidget::placeEditor()
{
    if (!m_editor || m_editRow < 0)
        return;
    if (m_editRow >= ListCount() || m_editCol >= m_columns) {
        closeEditor(false);
        return;
    }
    m_editor->setGeometry(cellRect(m_editRow, m_editCol).adjusted(1, 1, -1, -1));
}
// ---- keys --------------------------------------------------------------------------------

void SingleLineGridWidget::keyPressEvent(QKeyEvent *e)
{
    if (ev.KeyDown && ev.KeyDown(keyString(e))) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool SingleLineGridWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Leave) {
        if (ev.MouseExit)
            ev.MouseExit();
    } else if (watched == m_editor) {
        // A closed editor keeps the window's keyboard focus while its window is in the back; an
        // input method's text that reaches it then belongs to no cell.
        if (event->type() == QEvent::InputMethod && m_editRow < 0)
            return true;
        if (event->type() == QEvent::KeyPress && m_editRow >= 0) {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (ev.CellKeyDown && ev.CellKeyDown(m_editRow, m_editCol, keyString(ke)))
                return true;
            if (editorWindowForKey(ke))
                return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A contextual click on the open editor is the list box's, not the edit field's.
            auto *me = static_cast<QMouseEvent *>(event);
            const bool contextual = me->button() == Qt::RightButton
                || (me->button() == Qt::LeftButton && (me->modifiers() & Qt::ControlModifier));
            if (contextual) {
                const QPoint pos = m_editor->mapTo(viewport(), me->position().toPoint());
                m_contextual = true;
                if (ev.MouseDown)
                    ev.MouseDown(pos.x(), pos.y());
                m_contextual = false;
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            // The selection pasted with the middle button goes in as a paste of the cell's
            // one line does (the press put the caret where it fell).
            const QClipboard *clipboard = QGuiApplication::clipboard();
            if (clipboard->supportsSelection() && !m_editor->isReadOnly())
                m_editor->insert(grid::pastedLine(clipboard->text(QClipboard::Selection)));
            return true;
        } else if (event->type() == QEvent::Drop) {
            // Text dropped from elsewhere likewise; a move inside the field is the field's own.
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() != m_editor && drop->mimeData() && drop->mimeData()->hasText()) {
                m_editor->setCursorPosition(m_editor->cursorPositionAt(drop->position().toPoint()));
                m_editor->insert(grid::pastedLine(drop->mimeData()->text()));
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
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !pressOnCells
                && !m_closing)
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
