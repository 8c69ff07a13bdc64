#include "model/Transaction.h"

namespace model {

Transaction::Transaction(TableModel &t) : t_(t), batch_(t), stamp_(t.stamp()) {}

Transaction::~Transaction()
{
    // Inside the batch still: the listeners hear of the put-back with the rest, at its close,
    // and keeping it for then needs no memory.
    if (!committed_ && t_.stamp() != stamp_)
        t_.putBackTo(stamp_);
}

void Transaction::commit()
{
    committed_ = true;
}

} // namespace model
