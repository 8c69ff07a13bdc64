#pragma once
// What a row table holds, as texts two tables can be compared by.
#include "model/RowTable.h"

#include <QStringList>

// Every cell of the table as text: its text, a star when marked, and its look's alignment.
inline QStringList cellState(const model::RowTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.columns(); ++c)
            out << QStringLiteral("%1%2|%3")
                       .arg(t.textView(r, c).toString(), t.check(r, c) ? QStringLiteral("*") : QString())
                       .arg(int(t.cells().look(r, c).align));
    return out;
}
