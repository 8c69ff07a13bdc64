#pragma once
// The writes of a command that changes many cells, whole or not at all: each cell's text or check
// mark is kept just before it is written, and when memory runs out part way (the command's scope
// is left by an exception) the cells written so far, and the one that failed, get back what they
// held, last first. Declared after the command's Batch, so that the listeners hear of the put-back
// with the rest. Only the cells that change are kept: writing an empty cell empty keeps nothing.

#include "model/TableModel.h"

#include <QString>
#include <exception>
#include <vector>

namespace model {

class CellRollback {
public:
    explicit CellRollback(TableModel &t) : t_(t), failing_(std::uncaught_exceptions()) {}
    CellRollback(const CellRollback &) = delete;
    CellRollback &operator=(const CellRollback &) = delete;
    ~CellRollback()
    {
        if (std::uncaught_exceptions() == failing_)
            return;
        // What is put back takes at most the room the failed writes held.
        try {
            for (size_t i = kept_.size(); i-- > 0;) {
                const Kept &k = kept_[i];
                if (k.isCheck)
                    t_.setCheck(k.row, k.column, k.check);
                else
                    t_.setText(k.row, k.column, k.text);
            }
        } catch (...) {
        }
    }

    void setText(int r, int c, QStringView text)
    {
        const QStringView now = t_.textView(r, c);
        if (now == text)
            return;
        kept_.push_back({r, c, now.toString(), false, false});
        t_.setText(r, c, text);
    }
    void setCheck(int r, int c, bool on)
    {
        const bool now = t_.check(r, c);
        if (now == on)
            return;
        kept_.push_back({r, c, QString(), true, now});
        t_.setCheck(r, c, on);
    }

private:
    struct Kept {
        int row;
        int column;
        QString text;
        bool isCheck;
        bool check;
    };
    TableModel &t_;
    int failing_;
    std::vector<Kept> kept_;
};

} // namespace model
