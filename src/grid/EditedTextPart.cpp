/*
 * Finds the bounds of the part of a huge text around the caret, and acts on a selection whose
 * anchor lies beyond that part: its text, its replacement, and which keys and input-method events
 * touch it. The key handler edits nothing itself; it calls the actions the grid's editor passes in
 * and reports whether the field still takes the key.
 */
#include "grid/EditedTextPart.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>
#include <cstdlib>

std::pair<qsizetype, qsizetype> EditedTextPart::around(QStringView text, qsizetype caret, qsizetype chars, int lines)
{
    const qsizetype n = text.size();
    // With caret 10 and chars 4 in a text of 100, lo is 6 and hi is 14; lines only narrows this
    // window.
    const qsizetype lo = std::max<qsizetype>(0, caret - chars);
    const qsizetype hi = std::min(n, caret + chars);
    qsizetype from = lo, to = hi;
    if (lines >= 0) {
        from = caret;
        for (int seen = 0; from > lo; --from)
            if (text.at(from - 1) == QLatin1Char('\r') && seen++ == lines)
                break;
        to = caret;
        // Going forward, to stops on the CR itself, which so stays outside the part.
        for (int seen = 0; to < hi; ++to)
            if (text.at(to) == QLatin1Char('\r') && seen++ == lines)
                break;
    }
    // A cut on a low surrogate would split a pair: from steps back to take in the high surrogate,
    // and to steps on past the low one.
    if (from > 0 && from < n && text.at(from).isLowSurrogate())
        --from;
    if (to > 0 && to < n && text.at(to).isLowSurrogate())
        ++to;
    return {from, to};
}

QString EditedTextPart::farText(qsizetype caret) const
{
    // Caret 50 and far anchor 20 give mid(20, 30).
    return whole.mid(std::min(caret, farAnchor), std::abs(caret - farAnchor));
}

qsizetype EditedTextPart::replace(qsizetype caret, qsizetype anchor, QStringView text)
{
    const qsizetype at = std::min(caret, anchor);
    // Caret 30, anchor 10, text "abc": 20 characters from 10 become "abc" and the caret goes to
    // 13.
    whole.replace(at, std::abs(caret - anchor), text.data(), text.size());
    return at + text.size();
}

std::optional<bool> EditedTextPart::farSelectionKey(const QKeyEvent *key, bool breaksType, qsizetype caret,
                                                    const FarActions &act) const
{
    const int k = key->key();
    // Without the keypad flag, arrows on the keypad count as plain Left and Right.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
        act.copy(key->matches(QKeySequence::Cut));
        return true;
    }
    if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
        act.remove();
        return true;
    }
    if (mods == Qt::NoModifier && (k == Qt::Key_Left || k == Qt::Key_Right)) {
        // The selection collapses to its start or end, as an edit field's does.
        act.moveCaret(k == Qt::Key_Left ? std::min(caret, farAnchor) : std::max(caret, farAnchor));
        return true;
    }
    // Shift alone still types, so capitals count.
    const bool typed = (mods & ~Qt::ShiftModifier) == Qt::NoModifier &&
                       ((!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                        (breaksType && (k == Qt::Key_Return || k == Qt::Key_Enter)));
    if (typed || key->matches(QKeySequence::Paste)) {
        act.remove();
        // The selection is gone first, so the field then puts the key's text at the caret.
        return false;
    }
    return std::nullopt;
}

bool EditedTextPart::farSelectionInput(const QInputMethodEvent *event) const
{
    // A preedit or a replacement also counts, not only a committed text.
    return farAnchor >= 0 &&
           (!event->commitString().isEmpty() || !event->preeditString().isEmpty() || event->replacementLength() > 0);
}
