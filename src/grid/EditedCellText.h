#pragma once
// The open edit of a cell: the cell, its text as typed, the caret and the selection as positions
// in that whole text. Each grid's edit field is a view of it: the field shows the text, or only
// the part of a huge cell around the caret (an edit field lays out and shapes all it holds, which
// for millions of characters takes minutes), and writes what the person types into it. The
// window reads the edit here, whichever grid shows it; what the two fields do alike with a part
// (moving it, a selection reaching past it, the clipboard on all of that selection) is done here
// once.

#include "grid/EditedTextPart.h"
#include "model/CellView.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <utility>

class QInputMethodEvent;
class QKeyEvent;

class EditedCellText {
public:
    // What an edit field does for the edit: the little each kind of field does its own way. Texts
    // are in the cells' form (lines joined by CR); positions are in what the field holds.
    class Field {
    public:
        // What the field holds and its caret and the other end of its selection.
        virtual QString fieldText() const = 0;
        virtual qsizetype fieldSize() const = 0;
        virtual qsizetype fieldCaret() const = 0;
        virtual qsizetype fieldAnchor() const = 0;
        // The field holds text (no edit of the cell), selected from anchor to caret; moving: the
        // field held a part of the same text before, which the person sees move under the caret.
        virtual void fillField(QStringView text, qsizetype anchor, qsizetype caret, bool moving) = 0;
        // Selects in what the field holds.
        virtual void selectInField(qsizetype anchor, qsizetype caret) = 0;
        // The field's own copy of its selection, its removal and a text typed in its place (the
        // field's undo keeps the last two).
        virtual void copyFieldSelection() = 0;
        virtual void removeFieldSelection() = 0;
        virtual void insertInField(const QString &text) = 0;
        // Texts longer than this are held in part, and the part of whole around caret.
        virtual qsizetype partThreshold() const = 0;
        virtual std::pair<qsizetype, qsizetype> partAround(QStringView whole, qsizetype caret) const = 0;
        // The selection's text as it goes onto the clipboard, and what a cell takes of a text
        // pasted into it.
        virtual QString clipboardText(QString text) const { return text; }
        virtual QString pastedText(const QString &text) const { return text; }
        // The text changed other than through the field's typing (a cut or paste of a selection
        // reaching past the part): an edit of the cell all the same.
        virtual void changedBesideField() = 0;

    protected:
        ~Field() = default;
    };

    // ---- the cell ----
    // The edit opens on a cell with its text, the caret at the start, shown by field; closes.
    void open(int row, int column, QStringView text, Field &field);
    // The same with the text as a table keeps it: a huge one is copied once (widened straight
    // into the edit's own copy when kept a byte a character), and the field shows the copy.
    void openKept(int row, int column, model::CellView text, Field &field);
    void close();
    bool isOpen() const { return row_ >= 0; }
    int row() const { return row_; }
    int column() const { return column_; }
    // The cell's place, which the grid showing the edit moves as rows and columns move under
    // it: the grid keeps no place of its own beside the edit's.
    int &rowPlace() { return row_; }
    int &columnPlace() { return column_; }
    // The field goes (its grid is destroyed before the edit): the edit closes and keeps no way
    // to it.
    void dropField(const Field &field);

    // ---- the text as typed ----
    // The whole text (a huge one shared, not copied).
    QString text() const;
    qsizetype size() const;
    // The field shows text instead, caret at caret (a cell written through the table, or an
    // edit given whole): no edit by itself.
    void show(QStringView text, qsizetype caret = 0);

    // ---- caret and selection, positions in the whole text ----
    qsizetype caret() const;
    // The selection's other end; the caret when nothing is selected.
    qsizetype anchor() const;
    bool hasSelection() const { return anchor() != caret(); }
    QString selectedText() const;
    // Selects from anchor to caret (clamped to the text), the part moved where they fall outside
    // it; and the caret alone.
    void select(qsizetype anchor, qsizetype caret);
    void setCaret(qsizetype caret) { select(caret, caret); }
    void selectAll();

    // ---- the clipboard and edits on the whole selection ----
    // The selection onto the clipboard, and taken out of the text when cutting.
    void copy(bool cut);
    // Text in place of the selection, the caret after it.
    void insert(const QString &text);
    // A text pasted in place of the selection, as much of it as the cell takes.
    void paste(const QString &text);
    // The selection taken out of the text; and all of the text.
    void removeSelection();
    void clear();

    // ---- the part the field holds ----
    // The field holds a part of the text, from partFrom() to partTo().
    bool inPart() const { return !part_.whole.isNull(); }
    qsizetype partFrom() const { return part_.from; }
    qsizetype partTo() const { return part_.to; }
    // The whole text while it is held in part, the field's part put back first (in place).
    const QString &wholeOfPart() const;
    // The part as it went into the field, its whole text without what was typed since: what
    // lies around the part, read without putting the part back.
    const EditedTextPart &part() const { return part_; }
    // The part moves around caret, the selection's anchor kept.
    void movePart(qsizetype caret, qsizetype anchor);
    // Takes out [from, to) of a text held in part, the caret at from.
    void removeFromPart(qsizetype from, qsizetype to);
    // The selection reaches past the part.
    bool farSelection() const { return inPart() && part_.farAnchor >= 0; }
    // The field's selection ended: so did one reaching past the part.
    void fieldSelectionEnded() { part_.farAnchor = -1; }
    // A key the field is about to get, in a text held in part: Select All, and the keys on a
    // selection reaching past the part (EditedTextPart::farSelectionKey). True: the key is done;
    // false: the field takes it now; none: not such a key. breaksType: Return types a line break.
    std::optional<bool> keyOnPart(const QKeyEvent *key, bool breaksType);
    // An input method's text that takes the place of a selection reaching past the part: the
    // selection goes first.
    void inputOnPart(const QInputMethodEvent *event);

private:
    void fill(QStringView text, qsizetype caret, qsizetype anchor);
    void placePart(qsizetype caret, qsizetype anchor, bool moving);
    bool dropFarSelection();

    Field *field_ = nullptr;
    int row_ = -1;
    int column_ = -1;
    mutable EditedTextPart part_; // the whole text waits here (null while the field holds it all)
};
