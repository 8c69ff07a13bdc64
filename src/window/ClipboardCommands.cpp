// The clipboard commands write the cells through the table and leave the block highlighted.
#include "window/ClipboardCommands.h"

#include "common/AppMenuBar.h"
#include "document/editing/SharedClipboard.h"
#include "fw/KeyMap.h"
#include "grid/ColumnLayout.h"
#include "grid/PastedText.h"
#include "model/CellRollback.h"
#include "window/EditSession.h"
#include "window/WindowAsker.h"
#include "window/WindowControls.h"
#include "window/WindowCursor.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <vector>

// An editor claims Ctrl+C/X/V for itself before the menu's shortcuts are looked at; the
// window's copy, cut and paste commands work on cells and blocks and must get them.
class ClipboardCommands::KeyFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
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
        return QObject::eventFilter(watched, e);
    }
};

ClipboardCommands::ClipboardCommands(EditSession &session, const WindowControls &controls, const WindowAsker &asker,
                                     bool multiLineCells)
    : session_(session), controls_(controls), asker_(asker), multiLineCells_(multiLineCells)
{
}

ClipboardCommands::~ClipboardCommands() = default;

void ClipboardCommands::letKeysThrough(QWidget *editor)
{
    if (!keyFilter_)
        keyFilter_ = std::make_unique<KeyFilter>();
    editor->installEventFilter(keyFilter_.get());
}

void ClipboardCommands::setPasteOwner(bool documentActive)
{
    // Two Paste items share one text: while a document is in front Command-V belongs to the
    // window's own paste command, otherwise to the item that nothing serves.
    fw::MenuBar *bar = AppMenuBar::instance();
    QAction *plain = bar->item(QStringLiteral("EditPaste"));
    QAction *own = bar->item(QStringLiteral("EditPasteDoc"));
    if (!plain || !own)
        return;
    if (documentActive) {
        plain->setVisible(false);
        fw::MenuBar::setCommandKey(plain, QString());
        own->setVisible(true);
        fw::MenuBar::setCommandKey(own, QStringLiteral("V"));
        // Option-V pastes a text as a block; Alt+V is no variant of Ctrl+V here, so it is a key
        // of its own. The desktop's other paste keys (Shift+Insert) paste as Ctrl+V does, not
        // into the editor by its own rules.
        QList<QKeySequence> keys = own->shortcuts();
        keys.append(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
        for (const QKeySequence &k : QKeySequence::keyBindings(QKeySequence::Paste))
            if (!keys.contains(k))
                keys.append(k);
        own->setShortcuts(keys);
    } else {
        plain->setVisible(true);
        fw::MenuBar::setCommandKey(plain, QStringLiteral("V"));
        own->setVisible(false);
        fw::MenuBar::setCommandKey(own, QString());
    }
}

int32_t ClipboardCommands::tableRows() const
{
    return controls_.grid().columnLayout().tableModel().rows();
}

int32_t ClipboardCommands::pasteRow() const
{
    // The paste goes where the editor stands: the keys move it without moving the current cell.
    return session_.cursor().editRow >= 0 ? session_.cursor().editRow : session_.cursor().currentRow;
}

int32_t ClipboardCommands::pasteColumn() const
{
    return session_.cursor().editRow >= 0 ? session_.cursor().editColumn : session_.cursor().currentColumn;
}

void ClipboardCommands::copyBlock(bool cut)
{
    const ColumnLayout *cells = &controls_.grid().columnLayout();
    const WindowCursor &cursor = session_.cursor();
    // The clipboard has the texts before a cut empties their cells: memory running out on the
    // way leaves the cells whole.
    clipblock::put(clipblock::build(cursor.blockFirstRow, cursor.blockFirstColumn, cursor.blockLastRow, cursor.blockLastColumn, tableRows(),
                                    controls_.tableColumns(), [cells](int r, int c) { return cells->grid().shownCellText(r, c); }));
    if (cut)
        emptyBlock();
}

void ClipboardCommands::emptyBlock()
{
    const WindowCursor &cursor = session_.cursor();
    writeCells(std::max(cursor.blockFirstRow, 0), std::max(cursor.blockFirstColumn, 0),
               std::min(cursor.blockLastRow, tableRows() - 1), std::min(cursor.blockLastColumn, controls_.tableColumns() - 1),
               [](int32_t, int32_t, QString &text) {
                   text.clear();
                   return true;
               });
}

void ClipboardCommands::writeCells(int32_t r0, int32_t c0, int32_t r1, int32_t c1,
                                   const std::function<bool(int32_t, int32_t, QString &)> &textAt)
{
    model::TableModel &table = controls_.grid().columnLayout().tableModel();
    // The editor's cell in the block holds what the editor shows before anything is written,
    // so that only the table is written and put back; the editor then shows what its cell holds.
    const int32_t er = session_.cursor().editRow, ec = session_.cursor().editColumn;
    const bool editorHere = session_.editorOpen() && r0 <= er && er <= r1 && c0 <= ec && ec <= c1;
    if (editorHere)
        session_.storeEditor();
    try {
        const model::TableModel::Batch batch(table); // the grid follows once
        // When memory runs out part way, the cells written so far (and the one that failed) get
        // their texts back, last first, before the failure goes on to the command's end: the
        // document is as it was. An empty cell that stays empty is not written.
        model::CellRollback cells(table);
        QString text;
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                if (textAt(r, c, text))
                    cells.setText(r, c, text);
    } catch (...) {
        try {
            if (editorHere)
                controls_.grid().editorShowsCell(er, ec);
        } catch (...) {
        }
        throw;
    }
    if (editorHere)
        controls_.grid().editorShowsCell(er, ec);
}

void ClipboardCommands::clipCommand(ClipOp op)
{
    if (session_.cursor().blockShown) {
        if (op == ClipOp::Clear) {
            emptyBlock();
        } else {
            copyBlock(op == ClipOp::Cut);
        }
    } else if (op == ClipOp::Clear) {
        session_.edit().clear();
    } else {
        // In a huge cell the selection may reach past the part the field holds: all of it.
        session_.edit().copy(op == ClipOp::Cut);
    }
    // The block stays highlighted. The cells written changed the document through the table, a
    // text taken from the editor as typing does.
}

void ClipboardCommands::copy()
{
    clipCommand(ClipOp::Copy);
}

void ClipboardCommands::cut()
{
    clipCommand(ClipOp::Cut);
}

void ClipboardCommands::clear()
{
    clipCommand(ClipOp::Clear);
}

menus::Result ClipboardCommands::paste()
{
    return pasteAs(fw::KeyState::held(Qt::AltModifier));
}

menus::Result ClipboardCommands::pasteAs(bool option)
{
    if (!session_.editorOpen()) {
        asker_.caution(QStringLiteral("ペースト先のセルを選択して下さい。"),
                       QStringLiteral("セルが選択されていないと、ペーストは行われません。"));
        return menus::Result::Refused;
    }
    QString text;
    const clipblock::Mode mode = clipblock::mode(&text);
    if (mode == clipblock::Mode::None)
        return menus::Result::Refused;
    if (mode == clipblock::Mode::Plain && !option) {
        // Whatever program it came from and however it ends its lines, the first line.
        // A change of the editor's text, as typing is.
        session_.edit().paste(clipblock::firstLine(text));
        return menus::Result::Done;
    }
    // A block, ours or (with Option) any text: as many rows and fields as the text holds,
    // bounded by the table; a cell the text has no field for keeps its contents. The corner's
    // value goes to the cell the editor stands on, through the editor.
    const int32_t r0 = pasteRow(), c0 = pasteColumn();
    const int32_t rows = tableRows(), cols = controls_.tableColumns();
    // The text is read once: looking each line up afresh would cost the whole text per row.
    const QList<QStringList> block = clipblock::parse(text);
    if (r0 >= 0 && c0 >= 0 && !block.isEmpty()) {
        qsizetype widest = 0;
        for (const QStringList &fields : block)
            widest = std::max(widest, fields.size());
        const int32_t r1 = int32_t(std::min<qsizetype>(r0 + block.size(), rows) - 1);
        const int32_t c1 = int32_t(std::min<qsizetype>(c0 + widest, cols) - 1);
        // A quoted field may hold TABs and line breaks, which a single-line cell does not.
        const bool lines = multiLineCells_;
        writeCells(r0, c0, r1, c1, [&](int32_t r, int32_t c, QString &text) {
            const QStringList &fields = block[r - r0];
            if (c - c0 >= fields.size())
                return false;
            text = lines ? fields[c - c0] : grid::oneLineText(fields[c - c0]);
            return true;
        });
    }
    return menus::Result::Done;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
int32_t ClipboardCommands::pasteLastRow(const QString &text) const
{
    return pasteRow() + clipblock::lineCount(text) - 1;
}

int32_t ClipboardCommands::pasteLastColumn(const QString &line) const
{
    return pasteColumn() + clipblock::fieldCount(line) - 1;
}
#endif
