#include "model/Transaction.h"

#include "model/CellRollback.h"

namespace model {

Transaction::Transaction(TableModel &t)
    : t_(t), batch_(t), stamp_(t.stamp()), cellsLeftBefore_(CellRollback::cellsLeftChanged())
{
}

Transaction::~Transaction()
{
    // Inside the batch still: the listeners hear of the put-back with the rest, at its close,
    // and keeping it for then needs no memory.
    // A cell that found no memory to come back holds the command's text: that change stands.
    if (!committed_ && t_.stamp() != stamp_ && CellRollback::cellsLeftChanged() == cellsLeftBefore_)
        t_.putBackTo(stamp_);
}

void Transaction::commit()
{
    committed_ = true;
}

} // namespace model
