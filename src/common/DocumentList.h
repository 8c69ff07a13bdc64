#pragma once
// The documents the Window menu lists, as their windows tell of them. The application keeps one
// and listens to it to keep the menu's entries in step; when it makes a document window it gives
// the window the list and the window's row in it. A window tells the list, never the
// application, so nothing under the application knows it is there. A window given no list (one
// made on its own, in a tool or a test) tells nobody.
//
// Rows are counted as the menu's document entries are: a window keeps its row while it lives.

#include <QObject>
#include <QString>
#include <cstdint>

class DocumentList : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The window of the row came to the front.
    void tellInFront(int32_t row);
    // The document of the row was saved under a name: the entry reads title from now on.
    void tellRetitled(int32_t row, const QString &title);
    // The window of the row closed for good.
    void tellClosed(int32_t row);

signals:
    void inFront(int32_t row);
    void retitled(int32_t row, const QString &title);
    void closed(int32_t row);
};
