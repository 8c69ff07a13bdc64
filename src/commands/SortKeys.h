#pragma once
// Sort keys for comparing cells as text under one collation, and the stable orders of rows by
// text or by number that the row sort works out before anything moves.

#include "model/CellView.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace commands {

// Collation keys of texts under one collation (ICU, Japanese rules); equal keys mean equal texts
// under that collation. Comparing keys is a byte comparison.
class TextSortKeys {
public:
    explicit TextSortKeys(const std::vector<const QString *> &texts);
    // keepGoing, where given, is asked every so many texts with the count done; on false the
    // keys made so far are all there are (size() below the texts' count).
    explicit TextSortKeys(const std::vector<QStringView> &texts, const std::function<bool(size_t)> &keepGoing = {});
    // -1, 0 or 1 as key a sorts before, with or after key b.
    int compare(size_t a, size_t b) const;
    // Eight bytes of key a from byte `from` on, big-endian, zero-padded: where the bytes before
    // are equal, a.prefix < b.prefix implies key a sorts first.
    uint64_t prefix(size_t a, size_t from = 0) const;
    size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> offsets_;
};

// Told how far a long piece of work has come (done of total); false asks it to stop.
using Progress = std::function<bool(int64_t done, int64_t total)>;

// A stable ordering of n rows by keys: order[r] is the old row that ends at r. direction 1 sorts
// ascending, -1 descending; rows with equal keys keep their previous order. With progress, asked
// now and then on the way, an empty order when progress asked to stop.
std::vector<int> stableOrderByNumber(const std::vector<double> &keys, int direction, const Progress &progress = {});
// The same for n rows whose numbers keyAt gives, each asked for once, in row order: beside the
// table only the numbers' sort keys and the order are held (12 bytes a row), not the numbers.
// inOrder, where given, is set when the rows stand in that order already: nothing is ordered
// then, and the order is empty.
std::vector<int> stableOrderByNumber(size_t n, const std::function<double(size_t row)> &keyAt, int direction,
                                     const Progress &progress = {}, bool *inOrder = nullptr);
std::vector<int> stableOrderByText(const TextSortKeys &keys, int direction);
// The same for the rows' texts themselves, as a table column holds them, in the same order. No
// key is held whole beside the others: keys are compared a few bytes at a time, and made whole
// only for texts whose first bytes tie, a run of them at a time. A column of few distinct
// texts (a million rows hold far fewer names) orders each distinct text once and places the
// rows by their text's rank in one linear pass; a column of texts nearly all distinct holds
// 12 bytes a row. With progress, an empty order when progress asked to stop.
std::vector<int> stableOrderByText(const std::vector<QStringView> &texts, int direction,
                                   const Progress &progress = {});
// The same for n rows whose texts textAt gives: a long table's texts are read where they lie,
// with no list of them made beside the table. They are asked for in row order, each once where
// the column holds few distinct texts; where it holds more (past one row in 16 and a few
// thousand), the rows are read in row order again, then the rows whose keys' first bytes tie
// once more, a run at a time. The views it gives must stay valid until the order is made.
// textsAt, where given, gives the texts of many rows at once (rows[0 .. count) into out, as
// textAt gives each): the rows whose keys' first bytes tie, read again far apart in a long table,
// are read through it a few dozen at a time, so that the table can fetch them together.
using TextsAt = std::function<void(const int *rows, size_t count, model::CellView *out)>;
std::vector<int> stableOrderByText(size_t n, const std::function<model::CellView(size_t row)> &textAt, int direction,
                                   const Progress &progress = {}, const TextsAt &textsAt = {});

// Whether a stable sort of n rows' texts in that direction (1 ascending, -1 descending) would
// leave every row where it is: each text is in order with the next one, equal ones anywhere, under
// the collation the text order uses. One pass, which stops at the first pair out of order. textAt
// as for stableOrderByText. With progress, asked now and then: stopped, the answer is empty.
std::optional<bool> textsInOrder(size_t n, const std::function<model::CellView(size_t row)> &textAt, int direction,
                                 const Progress &progress = {});

} // namespace commands
