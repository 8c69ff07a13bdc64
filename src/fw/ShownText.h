#pragma once
// The part of a cell's text that can show in a cell of a given width, so that a text far longer
// than any cell is wide (an imported line of millions of characters) is never measured or drawn
// whole: a glyph is at least half a pixel wide, so more than twice the width in characters never
// shows. Which part depends on the alignment (ListBox::Align*): the start, the end, or the middle.

#include <QStringView>

namespace fw {

inline QStringView shownText(QStringView text, int align, int width)
{
    const qsizetype room = 64 + 2 * qsizetype(width > 0 ? width : 0);
    if (text.size() <= room)
        return text;
    if (align == 3) // right
        return text.last(room);
    if (align == 2) // centre
        return text.sliced((text.size() - room) / 2, room);
    return text.first(room);
}

} // namespace fw
