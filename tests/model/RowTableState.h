#pragma once
// What a row table holds, as texts two tables can be compared by.
#include "model/RowTable.h"

#include <QStringList>

// Every cell of the table as text: its text, a bar, and a star when marked.
inline QStringList cellState(const model::RowTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.columns(); ++c)
            out << t.textView(r, c).toString() + u'|' + (t.check(r, c) ? QStringLiteral("*") : QString());
    return out;
}
