#include "grid/EditedCellText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>
#include <cstdlib>

namespace {

// Characters a huge text waiting for its part has room to grow by in place: typing then puts the
// part back without moving the whole text to a larger block.
constexpr qsizetype kEditedTypingRoom = 65536;

} // namespace

void EditedCellText::open(int row, int column, QStringView text, Field &field)
{
    field_ = &field;
    row_ = row;
    column_ = column;
    fill(text, 0, 0);
}

void EditedCellText::openKept(int row, int column, model::CellView text, Field &field)
{
    if (text.size() <= field.partThreshold()) {
        const QString own = text.toString();
        open(row, column, own, field);
        return;
    }
    if (text.form() == model::CellView::Form::Utf16) {
        // fill copies it before the field sees any of it.
        open(row, column, text.utf16(), field);
        return;
    }
    field_ = &field;
    row_ = row;
    column_ = column;
    // With room for what is typed, as fill copies a huge text.
    QString whole;
    whole.reserve(text.size() + kEditedTypingRoom);
    whole.resize(text.size());
    text.widenInto(reinterpret_cast<char16_t *>(whole.data()));
    part_.whole = std::move(whole);
    part_.from = part_.to = 0;
    part_.farAnchor = -1;
    placePart(0, 0, false);
}

void EditedCellText::close()
{
    row_ = column_ = -1;
    part_.whole = QString();
    part_.from = part_.to = 0;
    part_.farAnchor = -1;
}

void EditedCellText::dropField(const Field &field)
{
    if (field_ != &field)
        return;
    close();
    field_ = nullptr;
}

QString EditedCellText::text() const
{
    if (!field_)
        return QString();
    if (!inPart())
        return field_->fieldText();
    return wholeOfPart(); // shared, not copied
}

qsizetype EditedCellText::size() const
{
    if (!field_)
        return 0;
    return inPart() ? part_.whole.size() - (part_.to - part_.from) + field_->fieldSize() : field_->fieldSize();
}

void EditedCellText::show(QStringView text, qsizetype caret)
{
    if (field_ && isOpen())
        fill(text, caret, caret);
}

qsizetype EditedCellText::caret() const
{
    return field_ ? part_.from + field_->fieldCaret() : 0;
}

qsizetype EditedCellText::anchor() const
{
    if (!field_)
        return 0;
    return farSelection() ? part_.farAnchor : part_.from + field_->fieldAnchor();
}

QString EditedCellText::selectedText() const
{
    const qsizetype a = anchor(), c = caret();
    if (a == c)
        return QString();
    return text().mid(std::min(a, c), std::abs(a - c));
}

void EditedCellText::select(qsizetype anchor, qsizetype caret)
{
    if (!field_ || !isOpen())
        return;
    const qsizetype n = size();
    anchor = std::clamp<qsizetype>(anchor, 0, n);
    caret = std::clamp<qsizetype>(caret, 0, n);
    const qsizetype head = part_.from, shown = field_->fieldSize();
    const auto shows = [&](qsizetype p) { return p >= head && p <= head + shown; };
    if (!inPart() || (shows(anchor) && shows(caret))) {
        // Before the field selects: a field may move its part for the caret it is given.
        part_.farAnchor = -1;
        field_->selectInField(anchor - head, caret - head);
        return;
    }
    movePart(caret, anchor);
}

void EditedCellText::selectAll()
{
    // The caret at the end, as an edit field puts it.
    if (inPart())
        movePart(size(), 0);
    else
        select(0, size());
}

void EditedCellText::copy(bool cut)
{
    // No edit open: the clipboard stays as it was.
    if (!field_ || !isOpen())
        return;
    if (!farSelection()) {
        field_->copyFieldSelection();
        if (cut)
            field_->removeFieldSelection();
        return;
    }
    QGuiApplication::clipboard()->setText(field_->clipboardText(selectedText()));
    if (cut)
        dropFarSelection();
}

void EditedCellText::insert(const QString &text)
{
    if (!field_ || !isOpen())
        return;
    // A text that leaves the field small goes in through the field (its undo keeps it); over a
    // selection reaching past the part, or one that would make the field huge, it goes into the
    // whole text, of which the field then holds the part around the caret.
    if (!farSelection() && field_->fieldSize() + text.size() <= field_->partThreshold()) {
        field_->insertInField(text);
        return;
    }
    const qsizetype c = caret(), a = anchor();
    if (inPart()) {
        wholeOfPart();
        const qsizetype at = part_.replace(c, a, text);
        placePart(at, at, true);
    } else {
        QString whole = field_->fieldText();
        const qsizetype from = std::min(c, a);
        whole.replace(from, std::abs(c - a), text);
        fill(whole, from + text.size(), from + text.size());
    }
    field_->changedBesideField();
}

void EditedCellText::paste(const QString &text)
{
    if (field_ && isOpen())
        insert(field_->pastedText(text));
}

void EditedCellText::removeSelection()
{
    if (field_ && isOpen() && !dropFarSelection())
        field_->removeFieldSelection();
}

void EditedCellText::clear()
{
    // As the person would: all of it selected and taken away, which the field's undo keeps.
    select(0, size());
    removeSelection();
}

const QString &EditedCellText::wholeOfPart() const
{
    // In place: the texts around the part stay where they are unless its length changed.
    if (inPart() && field_)
        part_.putBack(field_->fieldText());
    return part_.whole;
}

void EditedCellText::movePart(qsizetype caret, qsizetype anchor)
{
    if (!inPart())
        return;
    wholeOfPart();
    placePart(caret, anchor, true);
}

void EditedCellText::removeFromPart(qsizetype from, qsizetype to)
{
    if (!inPart())
        return;
    wholeOfPart();
    part_.whole.remove(from, to - from);
    placePart(from, from, true);
    field_->changedBesideField();
}

std::optional<bool> EditedCellText::keyOnPart(const QKeyEvent *key, bool breaksType)
{
    if (!field_ || !inPart())
        return std::nullopt;
    if (key->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (!farSelection())
        return std::nullopt;
    return part_.farSelectionKey(key, breaksType, caret(),
                                 {[this](bool cut) { copy(cut); }, [this] { dropFarSelection(); },
                                  [this](qsizetype to) { movePart(to, to); }});
}

void EditedCellText::inputOnPart(const QInputMethodEvent *event)
{
    if (farSelection() && part_.farSelectionInput(event))
        dropFarSelection();
}

void EditedCellText::fill(QStringView text, qsizetype caret, qsizetype anchor)
{
    part_.whole = QString();
    part_.from = part_.to = 0;
    part_.farAnchor = -1;
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    anchor = std::clamp<qsizetype>(anchor, 0, text.size());
    if (text.size() <= field_->partThreshold()) {
        field_->fillField(text, anchor, caret, false);
        return;
    }
    // Copied once, with room for what is typed.
    part_.whole.reserve(text.size() + kEditedTypingRoom);
    part_.whole.append(text);
    placePart(caret, anchor, false);
}

void EditedCellText::placePart(qsizetype caret, qsizetype anchor, bool moving)
{
    const qsizetype n = part_.whole.size();
    caret = std::clamp<qsizetype>(caret, 0, n);
    anchor = std::clamp<qsizetype>(anchor, 0, n);
    const auto [from, to] = field_->partAround(part_.whole, caret);
    if (from == 0 && to == n) {
        // The field holds it all.
        const QString whole = std::exchange(part_.whole, QString());
        part_.from = part_.to = 0;
        part_.farAnchor = -1;
        field_->fillField(whole, anchor, caret, moving);
        return;
    }
    part_.from = from;
    part_.to = to;
    field_->fillField(QStringView(part_.whole).mid(from, to - from), std::clamp(anchor, from, to) - from, caret - from,
                      moving);
    // A selection reaching past the part keeps its anchor here; the field's stands at the cut
    // end.
    part_.anchorAt(anchor, from, to);
}

bool EditedCellText::dropFarSelection()
{
    if (!farSelection())
        return false;
    const qsizetype c = caret();
    wholeOfPart();
    const qsizetype from = part_.removeFar(c);
    placePart(from, from, true);
    // An edit of the cell, as typing is.
    field_->changedBesideField();
    return true;
}
