#include "model/Transaction.h"

namespace model {

Transaction::Transaction(TableModel &t) : t_(t), batch_(t), stamp_(t.stamp()) {}

Transaction::~Transaction()
{
    if (committed_ || t_.stamp() == stamp_)
        return;
    try {
        t_.putBackTo(stamp_);
    } catch (...) {
    }
}

void Transaction::commit()
{
    committed_ = true;
}

} // namespace model
