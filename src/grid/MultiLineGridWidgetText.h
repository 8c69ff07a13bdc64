#pragma once
// The small text functions the grid needs (the leading number of a text is fw::Val): the number
// of CR-separated lines of a cell.

#include "commands/SortKeys.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

namespace grid {

// The number of CR-separated lines: 0 for an empty text, else one more than the CRs.
int lineCount(model::CellView text);
inline int lineCount(QStringView text) { return lineCount(model::CellView(text)); }

// The sort keys and orders are the row sort's (commands/SortKeys.h), under their old names here.
using commands::Progress;
using commands::stableOrderByNumber;
using commands::stableOrderByText;
using commands::TextSortKeys;

} // namespace grid
