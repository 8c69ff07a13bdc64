/*
 * Each tell method only re-emits its arguments as the matching signal, so whatever is connected to
 * the list receives every report a window makes.
 */
#include "common/DocumentList.h"

void DocumentList::tellInFront(int32_t row)
{
    emit inFront(row);
}

void DocumentList::tellRetitled(int32_t row, const QString &title)
{
    emit retitled(row, title);
}

void DocumentList::tellClosed(int32_t row)
{
    emit closed(row);
}
