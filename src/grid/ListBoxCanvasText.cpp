/*
 * Counts a text's lines as its carriage returns plus one, empty text none.
 */
#include "grid/ListBoxCanvasText.h"

namespace grid {

int lineCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    return int(text.count(QLatin1Char('\r'))) + 1;
}

} // namespace grid
