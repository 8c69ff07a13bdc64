#pragma once
// The grid pictures and cursors: each is loaded from the application's resources on first use
// and kept until the program ends (or its releaser runs).
//   headbk0  header background (a vertical shade; only the 1 x 20 strip at (0, 0) is used)
//   headbk1  background of the selected heading
//   check0   unchecked check box, drawn unscaled at (4, 1) of a cell
//   check1   checked check box
//   vsepcursor     resizing a column (header)
//   hsepcursor     resizing a row (canvas grid)
//   HandCursPoint  over a link cell while Option is held

#include <QCursor>
#include <QImage>

namespace grid {

const QImage &headbk0();
const QImage &headbk1();
const QImage &check0();
const QImage &check1();
const QCursor &vsepcursor();
const QCursor &hsepcursor();
const QCursor &HandCursPoint();

void releaseHeadbk0();
void releaseHeadbk1();
void releaseCheck0();
void releaseCheck1();
void releaseVsepcursor();
void releaseHsepcursor();
void releaseHandCursPoint();
// Runs every releaser (the program's finalisation).
void releaseGridPictures();

// How many times a picture was read from the resources (tests: loaded once, then kept).
int pictureLoadCount();

} // namespace grid
