#include "grid/EditedTextPart.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>
#include <cstdlib>

std::pair<qsizetype, qsizetype> EditedTextPart::around(QStringView text, qsizetype caret, qsizetype chars, int lines)
{
    const qsizetype n = text.size();
    const qsizetype lo = std::max<qsizetype>(0, caret - chars);
    const qsizetype hi = std::min(n, caret + chars);
    qsizetype from = lo, to = hi;
    if (lines >= 0) {
        from = caret;
        for (int seen = 0; from > lo; --from)
            if (text.at(from - 1) == QLatin1Char('\r') && seen++ == lines)
                break;
        to = caret;
        for (int seen = 0; to < hi; ++to)
            if (text.at(to) == QLatin1Char('\r') && seen++ == lines)
                break;
    }
    if (from > 0 && from < n && text.at(from).isLowSurrogate())
        --from;
    if (to > 0 && to < n && text.at(to).isLowSurrogate())
        ++to;
    return {from, to};
}

QString EditedTextPart::farText(qsizetype caret) const
{
    return whole.mid(std::min(caret, farAnchor), std::abs(caret - farAnchor));
}

qsizetype EditedTextPart::removeFar(qsizetype caret)
{
    const qsizetype at = std::min(caret, farAnchor);
    whole.remove(at, std::abs(caret - farAnchor));
    return at;
}

EditedTextPart::FarKey EditedTextPart::farKey(const QKeyEvent *key, bool breaksType)
{
    const int k = key->key();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->matches(QKeySequence::Copy))
        return FarKey::Copy;
    if (key->matches(QKeySequence::Cut))
        return FarKey::Cut;
    if (k == Qt::Key_Backspace || k == Qt::Key_Delete)
        return FarKey::Remove;
    if (mods == Qt::NoModifier && (k == Qt::Key_Left || k == Qt::Key_Right))
        return k == Qt::Key_Left ? FarKey::ToStart : FarKey::ToEnd;
    const bool typed = (mods & ~Qt::ShiftModifier) == Qt::NoModifier &&
                       ((!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                        (breaksType && (k == Qt::Key_Return || k == Qt::Key_Enter)));
    if (typed || key->matches(QKeySequence::Paste))
        return FarKey::Replace;
    return FarKey::Other;
}
