#pragma once
// The small text functions the grid needs (the leading number of a text is fw::Val): the number
// of CR-separated lines of a cell.

#include "model/CellView.h"

#include <QString>
#include <QStringView>

namespace grid {

// The number of CR-separated lines: 0 for an empty text, else one more than the CRs.
int lineCount(model::CellView text);
inline int lineCount(QStringView text) { return lineCount(model::CellView(text)); }

} // namespace grid
