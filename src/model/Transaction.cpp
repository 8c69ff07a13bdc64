#include "model/Transaction.h"

namespace model {

Transaction::Transaction(TableModel &t) : t_(t), batch_(t), stamp_(t.stamp()) {}

Transaction::~Transaction()
{
    if (committed_ || t_.stamp() == stamp_)
        return;
    // The command's own operations left the table as it was: the stamp says so too. Telling
    // the listeners is the batch's, at its close just after.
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
