#pragma once
// The decimal places of the automatic decimal-point columns, the same in both window kinds: a
// column shows as many places as its widest fraction, after an edit of one of its cells; a
// fraction past 63 places makes it left-aligned, with a caution.

#include <cstdint>
#include <memory>
#include <vector>

class WindowAsker;
namespace model {
class DecimalFit;
class TableModel;
} // namespace model

class DecimalPlacesFit {
public:
    // The table whose columns fit; cautions are asked by the window's asker, and a queued fit
    // runs while its window lives.
    DecimalPlacesFit(const WindowAsker &asker, model::TableModel &table);
    ~DecimalPlacesFit();
    DecimalPlacesFit(const DecimalPlacesFit &) = delete;
    DecimalPlacesFit &operator=(const DecimalPlacesFit &) = delete;

    // Fits one column now.
    void fit(int32_t column);
    // The editor stored a changed text into a cell of the column. Its places follow when the
    // editor has left (fitNoted), not while the grid is still busy storing: the fit changes the
    // column's looks, which the grid follows, and may show a caution.
    void noteEditStored(int32_t column);
    // Fits the columns noted and not fitted yet.
    void fitNoted();

private:
    const WindowAsker &asker_;
    model::TableModel &table_;
    // The widest fractions of the columns asked about, following the table (made when first asked).
    std::unique_ptr<model::DecimalFit> decimalFit_;
    // The columns noted by noteEditStored and not fitted yet, and whether a fit is queued for
    // an editor that left its cell by a way that fits nothing itself.
    std::vector<int32_t> editedColumns_;
    bool fitQueued_ = false;
};
