#pragma once
// The grid pictures and cursors: each is loaded from the application's resources on first use
// and kept until the program ends (or its releaser runs).
//   headerBackground           a vertical shade; only the 1 x 20 strip at (0, 0) is used
//   selectedHeadingBackground  behind the selected heading
//   uncheckedBox, checkedBox   check boxes, drawn unscaled at (4, 1) of a cell
//   columnResizeCursor         resizing a column (header)
//   rowResizeCursor            resizing a row (canvas grid)
//   linkCursor                 over a link cell while Option is held

#include <QCursor>
#include <QImage>

namespace grid {

const QImage &headerBackground();
const QImage &selectedHeadingBackground();
const QImage &uncheckedBox();
const QImage &checkedBox();
const QCursor &columnResizeCursor();
const QCursor &rowResizeCursor();
const QCursor &linkCursor();

void releaseHeaderBackground();
void releaseSelectedHeadingBackground();
void releaseUncheckedBox();
void releaseCheckedBox();
void releaseColumnResizeCursor();
void releaseRowResizeCursor();
void releaseLinkCursor();
// Runs every releaser (the program's finalisation).
void releaseGridPictures();

#ifndef QUELMO_WITHOUT_TEST_HOOKS
// How many times a picture was read from the resources (tests: loaded once, then kept).
int pictureLoadCount();
#endif

} // namespace grid
