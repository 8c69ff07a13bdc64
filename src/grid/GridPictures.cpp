#include "grid/GridPictures.h"

#include <QCoreApplication>

#include <optional>

static void initGridResources()
{
    // The resources live in a static library; naming their initialiser keeps the linker from
    // dropping them.
    static bool done = false;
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
    if (!registered) {
        registered = true;
        qAddPostRoutine(releaseGridPictures);
    }
}

std::optional<QImage> kHeadbk0, kHeadbk1, kCheck0, kCheck1;
std::optional<QCursor> kVsep, kHsep, kHand;

const QImage &load(std::optional<QImage> &keeper, const char *path)
{
    if (!keeper) {
        initGridResources();
        releaseAtExit();
        ++loads;
        QImage img(QString::fromLatin1(path));
        keeper = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return *keeper;
}

const QCursor &keep(std::optional<QCursor> &keeper, Qt::CursorShape shape)
{
    if (!keeper) {
        releaseAtExit();
        keeper = QCursor(shape);
    }
    return *keeper;
}

} // namespace

const QImage &headbk0() { return load(kHeadbk0, ":/grid/headbk0.png"); }
const QImage &headbk1() { return load(kHeadbk1, ":/grid/headbk1.png"); }
const QImage &check0() { return load(kCheck0, ":/grid/check0.png"); }
const QImage &check1() { return load(kCheck1, ":/grid/check1.png"); }
const QCursor &vsepcursor() { return keep(kVsep, Qt::SplitHCursor); }
const QCursor &hsepcursor() { return keep(kHsep, Qt::SplitVCursor); }
const QCursor &HandCursPoint() { return keep(kHand, Qt::PointingHandCursor); }

void releaseHeadbk0() { kHeadbk0.reset(); }
void releaseHeadbk1() { kHeadbk1.reset(); }
void releaseCheck0() { kCheck0.reset(); }
void releaseCheck1() { kCheck1.reset(); }
void releaseVsepcursor() { kVsep.reset(); }
void releaseHsepcursor() { kHsep.reset(); }
void releaseHandCursPoint() { kHand.reset(); }

void releaseGridPictures()
{
    releaseHeadbk0();
    releaseHeadbk1();
    releaseCheck0();
    releaseCheck1();
    releaseVsepcursor();
    releaseHsepcursor();
    releaseHandCursPoint();
}

int pictureLoadCount() { return loads; }

} // namespace grid
