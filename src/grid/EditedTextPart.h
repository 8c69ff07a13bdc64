#pragma once
// A huge cell is edited through a part of its text around the caret: an edit field lays out and
// shapes all it holds, which for millions of characters takes minutes. Both grids' editors keep
// the whole text, the part's bounds in it and the anchor of a selection reaching past the part
// here, and move the part, join it back and act on such a selection the same way.

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <utility>

class QInputMethodEvent;
class QKeyEvent;

struct EditedTextPart {
    // The whole text, the part [from, to) as it went into the field; the edited part goes back
    // in place whenever the text is read (moving the part copies nothing).
    QString whole;
    qsizetype from = 0;
    qsizetype to = 0;
    // The anchor of a selection that reaches past the part, as a position in the whole text
    // (-1: none); the edit field's own anchor then stands at the part's cut end on that side.
    qsizetype farAnchor = -1;

    // The field's text, the edited part, goes back in place in the whole text.
    void putBack(const QString &part)
    {
        // A part read back unchanged writes nothing: the whole text may be shared (with the
        // cell it was stored into), and a write would copy all of it.
        if (QStringView(whole).sliced(from, to - from) == part)
            return;
        whole.replace(from, to - from, part);
        to = from + part.size();
    }
    // The bounds of the part around caret in text: at most chars characters on each side and,
    // where lines is not negative, back to the start of a line at most so many lines before it
    // and on as far after it. A character beyond the basic plane stays whole on one side of a
    // cut.
    static std::pair<qsizetype, qsizetype> around(QStringView text, qsizetype caret, qsizetype chars, int lines = -1);
    // The far anchor of a selection to anchor, once the part [partFrom, partTo) is in the field.
    void anchorAt(qsizetype anchor, qsizetype partFrom, qsizetype partTo)
    {
        farAnchor = anchor < partFrom || anchor > partTo ? anchor : -1;
    }
    // The text from the caret to the far anchor (the whole text joined back first).
    QString farText(qsizetype caret) const;
    // Takes the text from the caret to the far anchor out of the whole text; where the caret
    // goes.
    qsizetype removeFar(qsizetype caret) { return replace(caret, farAnchor, QStringView()); }
    // Puts text in place of the whole text's from the caret to anchor (the whole text joined back
    // first): a paste over a selection, which may reach past the part or bring more than a part
    // holds. Where the caret goes: after what went in.
    qsizetype replace(qsizetype caret, qsizetype anchor, QStringView text);

    // What a grid's editor does for a key on a selection reaching past the part: copies it (or
    // cuts it), takes it out of the text, puts the caret at a position with the part around it.
    struct FarActions {
        std::function<void(bool cut)> copy;
        std::function<void()> remove;
        std::function<void(qsizetype caret)> moveCaret;
    };
    // A key on a selection reaching past the part, the caret at caret: Copy and Cut copy it, the
    // deleting keys remove it, Left and Right put the caret at its start or end (true: the key
    // is done); what is typed or pasted takes its place (the selection goes, and the field then
    // takes the key: false). Any other key: none. breaksType: Return and Enter type a line break.
    std::optional<bool> farSelectionKey(const QKeyEvent *key, bool breaksType, qsizetype caret,
                                        const FarActions &act) const;
    // An input method's event that brings text (a conversion begun, a text committed) in place of
    // a selection reaching past the part: the selection goes first, as the field would take its
    // own.
    bool farSelectionInput(const QInputMethodEvent *event) const;
};
