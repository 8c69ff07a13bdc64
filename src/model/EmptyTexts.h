#pragma once
// Every cell's text emptied at once, all else as it stands (check marks, row heights, headings,
// the counts), without keeping the old texts one by one to put back. The empty
// texts are made aside first: the multi-line table's in no time (columns that hold no text), the
// single-line table's as rows that hold their marks only, in a pass that can be stopped
// before anything changed. Then they are swapped in. The texts held before stay here until the
// command is done (keep()); going before that (memory ran out, the person cancelled) swaps them
// back, which needs no memory, and the table has its stamp back: nothing of the change stands.

#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>

namespace model {

class ColumnTable;
class RowStore;
class RowTable;
class TableModel;
class ColumnStore;

class EmptyTexts {
public:
    explicit EmptyTexts(ColumnTable &t);
    // goOn is asked before each row with the rows done and all of them; false stops the making.
    EmptyTexts(RowTable &t, const std::function<bool(qint64, qint64)> &goOn);
    ~EmptyTexts();
    EmptyTexts(const EmptyTexts &) = delete;
    EmptyTexts &operator=(const EmptyTexts &) = delete;

    // Whether the empty texts are made (false: stopped; the table is untouched).
    bool made() const { return made_; }
    // They take the place of the table's texts, and the listeners hear that the cells changed.
    void swapIn();
    // The change stands: the texts held before go.
    void keep();

private:
    void swapTexts() noexcept;

    TableModel &t_;
    ColumnTable *columns_ = nullptr;
    RowTable *rows_ = nullptr;
    std::unique_ptr<ColumnStore> texts_;
    std::unique_ptr<RowStore> cells_;
    uint64_t stamp_ = 0;
    bool made_ = false;
    bool in_ = false;
};

} // namespace model
