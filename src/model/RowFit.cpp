/*
 * Turns a row's line count into a pixel height, and keeps the row under an open editor as tall as
 * its editor.
 */
#include "model/RowFit.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace model {

int RowFit::heightFor(int lines) const
{
    // The product is taken in 64 bits and clamped, so 17 pixels times 200 million lines saturates
    // at INT_MAX.
    return int(std::clamp<int64_t>(int64_t(lineHeight) * std::max(lines, 1), INT_MIN, INT_MAX));
}

int RowFit::withEditor(int row, int stored) const
{
    return mode == 1 && row == editedRow && row >= 0 ? std::max(stored, heightFor(editedLines)) : stored;
}

} // namespace model
