#pragma once
// The writes of a command that changes many cells, whole or not at all: each cell's text or check
// mark is kept just before it is written, and when memory runs out part way (the command's scope
// is left by an exception) the cells written so far, and the one that failed, get back what they
// held, last first. Declared after the command's Batch, so that the listeners hear of the put-back
// with the rest. Only the cells that change are kept: writing an empty cell empty keeps nothing.
// Putting a text back may need memory itself (a cell the command shortened grows again); where
// even that is lacking, the cell is counted (cellsLeftChanged), for the command to tell. A
// put-back that brings every cell back gives the table the stamp it had (TableModel::stamp), so
// that its document is as it was, changed or not; the listeners hear of it once it is over.

#include "model/AllocationFault.h"
#include "model/CellView.h"
#include "model/TableModel.h"

#include <QString>
#include <exception>
#include <vector>

namespace model {

class CellRollback {
public:
    explicit CellRollback(TableModel &t) : batch_(t), t_(t), stamp_(t.stamp()), failing_(std::uncaught_exceptions()) {}
    CellRollback(const CellRollback &) = delete;
    CellRollback &operator=(const CellRollback &) = delete;
    ~CellRollback()
    {
        if (std::uncaught_exceptions() == failing_)
            return;
        putBack();
    }

    // Cells whose put-back itself found no memory, counted over the program's life: a command
    // that sees this grow has left some cells changed and must say so.
    static int cellsLeftChanged() { return leftChanged_; }

    // A mark the command changed before this began (a check box its click flipped, the block
    // written after it): it goes back with the rest. Keeping it needs memory; without any, it
    // goes back at once.
    void keepCheck(int r, int c, bool was)
    {
        // The table held something else before that change, under a stamp not known here.
        keptEarlier_ = true;
        try {
            keep({r, c, QString(), true, was});
        } catch (...) {
            t_.setCheck(r, c, was);
            throw;
        }
    }

    void setText(int r, int c, QStringView text)
    {
        const CellView now = t_.textView(r, c);
        if (now == text)
            return;
        others_ = others_ || t_.stamp() != last_;
        keep({r, c, now.toString(), false, false});
        t_.setText(r, c, text);
        last_ = t_.stamp();
    }
    void setCheck(int r, int c, bool on)
    {
        const bool now = t_.check(r, c);
        if (now == on)
            return;
        others_ = others_ || t_.stamp() != last_;
        keep({r, c, QString(), true, now});
        t_.setCheck(r, c, on);
        last_ = t_.stamp();
    }

private:
    // Last first. A cell gives up the kept text once it holds it again, which leaves the next
    // ones the room it took; a cell that finds no memory even so keeps what the command wrote,
    // is counted, and the others are put back all the same.
    void putBack() noexcept
    {
        bool whole = !others_ && t_.stamp() == last_;
        for (size_t i = kept_.size(); i-- > 0;) {
            Kept &k = kept_[i];
            try {
                if (k.isCheck)
                    t_.setCheck(k.row, k.column, k.check);
                else
                    t_.setText(k.row, k.column, k.text);
            } catch (...) {
                ++leftChanged_;
                whole = false;
            }
            k.text = QString();
        }
        if (whole && !keptEarlier_)
            t_.putBackTo(stamp_);
        // else the table holds a change that stands, or one put back under a stamp unknown here.
    }

    struct Kept {
        int row;
        int column;
        QString text;
        bool isCheck;
        bool check;
    };
    void keep(Kept &&k)
    {
        if (kept_.size() == kept_.capacity())
            allocationPoint();
        kept_.push_back(std::move(k));
    }
    // Opened first and closed last: the listeners hear of the writes and their putting back
    // together, after the table has its stamp back.
    TableModel::Batch batch_;
    TableModel &t_;
    uint64_t stamp_;
    uint64_t last_ = stamp_; // after this one's last write
    bool others_ = false;    // another change came between them, which is not put back here
    bool keptEarlier_ = false;
    int failing_;
    std::vector<Kept> kept_;
    static inline int leftChanged_ = 0;
};

} // namespace model
