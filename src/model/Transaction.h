#pragma once
#include "model/TableModel.h"
namespace model {
// A command's changes on a table, whole or none. Listeners hear the changes once, when it ends
// (it holds a TableModel::Batch). Ended without commit() (the person cancelled, or memory ran out
// after the command's own whole-or-none operations left the table as it was), the table takes
// back the stamp it had at the start, so its document is as it was, changed or not (unless a
// cell could not be put back for want of memory: then the change stands).
class Transaction {
public:
    explicit Transaction(TableModel &t);
    ~Transaction();   // never throws
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();    // the changes stand
    TableModel &table() { return t_; }
private:
    TableModel &t_;
    TableModel::Batch batch_;
    uint64_t stamp_;
    int cellsLeftBefore_; // cells left changed by failed put-backs before it began
    bool committed_ = false;
};
}
