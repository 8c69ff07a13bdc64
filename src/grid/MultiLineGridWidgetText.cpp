/*
 * Counts a cell's CR-separated lines in whichever text form the view holds.
 */
#include "grid/MultiLineGridWidgetText.h"

#include <algorithm>

namespace grid {

int lineCount(model::CellView text)
{
    if (text.isEmpty())
        return 0;
    // "a\rb" holds one CR, so two lines.
    return text.visit([](auto v) { return int(std::count(v.begin(), v.end(), '\r')); }) + 1;
}

} // namespace grid
