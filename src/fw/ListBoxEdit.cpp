// The list box's in-place editor and its keys.
#include "fw/ListBox.h"

#include "fw/PendingInput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <limits>

namespace fw {

QLineEdit *ListBox::ActiveCell() const
{
    if (!m_editor) {
        auto *self = const_cast<ListBox *>(this);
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
    }
    return m_editor;
}

void ListBox::EditCell(int row, int column)
{
    closeEditor(true);
    if (!inside(row, column))
        return;
    QLineEdit *ed = ActiveCell();
    m_editRow = row;
    m_editCol = column;
    m_editorChanged = false;
    m_closing = true;
    ed->setText(m_cells.text(row, column).toString());
    m_closing = false;
    ed->setCursorPosition(0);
    placeEditor();
    ed->show();
    ed->setFocus(Qt::OtherFocusReason);
}

bool ListBox::storeEditor()
{
    // A conversion under way is part of what the cell shows.
    if (m_editRow >= 0 && !m_closing && m_editor)
        commitPendingInput(m_editor);
    if (m_editRow < 0 || m_closing || !m_editor || !m_editorChanged || !inside(m_editRow, m_editCol))
        return false;
    const QString text = m_editor->text();
    if (m_cells.text(m_editRow, m_editCol) == text)
        return false;
    m_table.setText(m_editRow, m_editCol, text);
    return true;
}

void ListBox::closeEditor(bool store)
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
    if (store && m_editorChanged && m_editor)
        if (inside(row, col))
            m_table.setText(row, col, m_editor->text());
    m_editRow = m_editCol = -1;
    m_editorChanged = false;
    if (m_editor) {
        const bool hadFocus = m_editor->hasFocus();
        m_editor->hide();
        if (hadFocus && isVisible())
            setFocus(Qt::OtherFocusReason);
    }
    m_closing = false;
    repaintCells();
    if (ev.CellLostFocus)
        ev.CellLostFocus(row, col);
}

void ListBox::placeEditor()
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

void ListBox::keyPressEvent(QKeyEvent *e)
{
    if (ev.KeyDown && ev.KeyDown(keyString(e))) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

bool ListBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Leave) {
        if (ev.MouseExit)
            ev.MouseExit();
    } else if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress && m_editRow >= 0) {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (ev.CellKeyDown && ev.CellKeyDown(m_editRow, m_editCol, keyString(ke)))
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

QString ListBox::keyString(const QKeyEvent *e)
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
