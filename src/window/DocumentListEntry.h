#pragma once
// A window's entry in the list of documents (the Window menu's rows), once it joined one: the
// window tells the list when it comes to the front, its storage when the document is saved under
// a new name and when the window closes. A window that joined no list tells nobody.

#include "common/DocumentList.h"

#include <QPointer>
#include <QString>
#include <cstdint>

struct DocumentListEntry {
    QPointer<DocumentList> list;
    int32_t row = 0; // the window's row in the Window menu

    void tellInFront() const
    {
        if (list)
            list->tellInFront(row);
    }
    void tellRetitled(const QString &title) const
    {
        if (list)
            list->tellRetitled(row, title);
    }
    void tellClosed() const
    {
        if (list)
            list->tellClosed(row);
    }
};
