#pragma once
// A listener that writes down each change a table tells, one short line each, so that a test can
// compare what was heard with what should have been.

#include "model/TableModel.h"

#include <QStringList>
#include <utility>

namespace testsupport {

struct HeardChanges : model::TableListener {
    QStringList said;
    // What was heard since the last call.
    QStringList take() { return std::exchange(said, {}); }
    void cellsChanged(int r1, int c1, int r2, int c2) override
    {
        said << QStringLiteral("cells %1,%2-%3,%4").arg(r1).arg(c1).arg(r2).arg(c2);
    }
    void rowsInserted(int at, int n) override { said << QStringLiteral("inserted %1+%2").arg(at).arg(n); }
    void rowsRemoved(int at, int n) override { said << QStringLiteral("removed %1+%2").arg(at).arg(n); }
    void rowsPermuted(const model::RowOrder &) override { said << QStringLiteral("permuted"); }
    void columnsChanged(const model::ColumnMoves &) override { said << QStringLiteral("columns"); }
    void reset() override { said << QStringLiteral("reset"); }
    void looksChanged() override { said << QStringLiteral("looks"); }
};

} // namespace testsupport
