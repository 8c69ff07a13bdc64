#pragma once
// How the list box edits a huge cell: a cell longer than `windowed` characters is edited through
// the part of it around the caret, `window` characters on each side (the edit field lays its
// whole text out as one line, which for millions of characters takes minutes); the part moves
// once the caret comes closer than `margin` to one of its cut ends. Tests make these small, so
// that a few keys cross a part.
#include <QtGlobal>


struct LongCellEditWindow {
    qsizetype windowed = 20000;
    qsizetype window = 6000;
    qsizetype margin = 1500;
};

// Sets the sizes every list box edits with from now on; returns the ones before.
LongCellEditWindow setLongCellEditWindow(LongCellEditWindow sizes);

