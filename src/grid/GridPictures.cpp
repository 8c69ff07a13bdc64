/*
 * Loads the grid's header backgrounds and check-box images from resources and keeps three cursors,
 * each made on its first request and kept in an optional until released. The first load or cursor
 * registers releaseGridPictures as a post routine, so all of them are freed when the application
 * object goes. Each release function empties one keeper, and the next request loads it again.
 * loads counts image loads for pictureLoadCount.
 */
#include "grid/GridPictures.h"

#include <QCoreApplication>

#include <optional>

static void initGridResources()
{
    // The resources live in a static library; naming their initialiser keeps the linker from
    // dropping them.
    static bool done = false;
    // Each call after the first skips Q_INIT_RESOURCE.
    if (!done) {
        done = true;
        Q_INIT_RESOURCE(resources);
    }
}

namespace grid {
namespace {

int loads = 0;

// The keepers are emptied when the application object goes, while the windowing system that
// cursors belong to is still there, instead of by the static destructors after it.
void releaseAtExit()
{
    static bool registered = false;
    // One post routine is enough however many keepers are filled.
    if (!registered) {
        registered = true;
        qAddPostRoutine(releaseGridPictures);
    }
}

// An empty optional means not loaded yet, or released.
std::optional<QImage> headerBackground_, selectedHeadingBackground_, uncheckedBox_, checkedBox_;
std::optional<QCursor> columnResizeCursor_, rowResizeCursor_, linkCursor_;

const QImage &load(std::optional<QImage> &keeper, const char *path)
{
    if (!keeper) {
        initGridResources();
        releaseAtExit();
        // A failed load counts too.
        ++loads;
        QImage img(QString::fromLatin1(path));
        // A path that fails keeps a null QImage, so later calls return it without trying again.
        keeper = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return *keeper;
}

const QCursor &keep(std::optional<QCursor> &keeper, Qt::CursorShape shape)
{
    if (!keeper) {
        releaseAtExit();
        // A cursor of a built-in shape needs no resources, so no initialiser here.
        keeper = QCursor(shape);
    }
    return *keeper;
}

} // namespace

const QImage &headerBackground() { return load(headerBackground_, ":/grid/headbk0.png"); }
const QImage &selectedHeadingBackground() { return load(selectedHeadingBackground_, ":/grid/headbk1.png"); }
const QImage &uncheckedBox() { return load(uncheckedBox_, ":/grid/check0.png"); }
const QImage &checkedBox() { return load(checkedBox_, ":/grid/check1.png"); }
const QCursor &columnResizeCursor() { return keep(columnResizeCursor_, Qt::SplitHCursor); }
const QCursor &rowResizeCursor() { return keep(rowResizeCursor_, Qt::SplitVCursor); }
const QCursor &linkCursor() { return keep(linkCursor_, Qt::PointingHandCursor); }

void releaseHeaderBackground() { headerBackground_.reset(); }
void releaseSelectedHeadingBackground() { selectedHeadingBackground_.reset(); }
void releaseUncheckedBox() { uncheckedBox_.reset(); }
void releaseCheckedBox() { checkedBox_.reset(); }
void releaseColumnResizeCursor() { columnResizeCursor_.reset(); }
void releaseRowResizeCursor() { rowResizeCursor_.reset(); }
void releaseLinkCursor() { linkCursor_.reset(); }

// After this, each getter loads or makes its picture anew, and each image load adds to loads
// again.
void releaseGridPictures()
{
    releaseHeaderBackground();
    releaseSelectedHeadingBackground();
    releaseUncheckedBox();
    releaseCheckedBox();
    releaseColumnResizeCursor();
    releaseRowResizeCursor();
    releaseLinkCursor();
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
int pictureLoadCount() { return loads; }
#endif

} // namespace grid
