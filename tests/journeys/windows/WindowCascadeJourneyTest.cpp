// A person opens documents together and makes new ones: each window that has no place of its own
// opens a step right of and below the last one, as desktop editors cascade them, staying on the
// screen however many there are; a document that kept its window's place opens there, unless
// it would hide another window whole, and a new window passes over a place another window
// already stands at.
#include "journeys/Journey.h"

#include "docfile/DocumentFileWPos.h"

#include <QScreen>
#include <QSet>

using namespace journey;

namespace {

class WindowCascadeJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    static QList<DocumentWindow *> windows()
    {
        QList<DocumentWindow *> shown;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<DocumentWindow *>(t); w && w->isVisible())
                shown << w;
        return shown;
    }
    static DocumentWindow *titled(const QString &title)
    {
        for (DocumentWindow *w : windows())
            if (w->documentTitle() == title)
                return w;
        return nullptr;
    }
    // File > 新規; the window it opened.
    DocumentWindow *newDocument()
    {
        const QList<DocumentWindow *> before = windows();
        choose(QStringLiteral("ファイル"), QStringLiteral("新規"));
        settle();
        for (DocumentWindow *w : windows())
            if (!before.contains(w))
                return w;
        return nullptr;
    }
};

} // namespace

TEST_P(WindowCascadeJourney, NewWindowsStepAsideAndAStoredPlaceIsKept)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    const QString a = writeDocument(QStringLiteral("a.qlm"), shape);
    const QString b = writeDocument(QStringLiteral("b.qlm"), shape);
    const QString placed = writeDocument(QStringLiteral("placed.qlm"), shape);
    const bool keepsPlaces = docfile::writeWPos(placed, docfile::kWPosBounds, "310\t170\t430\t400");
    start({a, b, placed}, GetParam().edition);
    DocumentWindow *first = titled(QStringLiteral("a.qlm")), *second = titled(QStringLiteral("b.qlm"));
    ASSERT_TRUE(first && second);

    // Opened together, the second stands a step aside from the first, both ways.
    const QPoint step = second->pos() - first->pos();
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    if (keepsPlaces) {
        EXPECT_EQ(titled(QStringLiteral("placed.qlm"))->geometry(), QRect(310, 170, 430, 400));
    }

    // New documents go on from the last window that took a new place.
    DocumentWindow *made = newDocument();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->pos(), second->pos() + step);
    DocumentWindow *next = newDocument();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pos(), made->pos() + step);

    // Many more wrap within the screen, and never two on the same spot.
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(newDocument());
    const QRect screen = first->screen()->availableGeometry();
    QSet<QPoint> spots;
    for (DocumentWindow *w : windows()) {
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << qPrintable(w->documentTitle());
        EXPECT_FALSE(spots.contains(w->pos())) << "two windows at " << w->pos().x() << "," << w->pos().y();
        spots << w->pos();
    }
    EXPECT_EQ(spots.size(), 29);
}

TEST_P(WindowCascadeJourney, ANewWindowPassesOverAPlaceAnotherWindowStandsAt)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    start({writeDocument(QStringLiteral("a.qlm"), shape), writeDocument(QStringLiteral("b.qlm"), shape)},
          GetParam().edition);
    DocumentWindow *first = titled(QStringLiteral("a.qlm")), *second = titled(QStringLiteral("b.qlm"));
    ASSERT_TRUE(first && second);
    const QPoint step = second->geometry().topLeft() - first->geometry().topLeft();
    // A document that kept its window where the next new window would step to opens there.
    const QString placed = writeDocument(QStringLiteral("placed.qlm"), shape);
    const QPoint next = second->geometry().topLeft() + step;
    const QByteArray bounds = QStringLiteral("%1\t%2\t%3\t%4").arg(next.x()).arg(next.y()).arg(430).arg(400).toLatin1();
    if (!docfile::writeWPos(placed, docfile::kWPosBounds, bounds))
        GTEST_SKIP() << "the file system keeps no extended attributes";
    fw::testing::pushText(placed);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();
    DocumentWindow *kept = titled(QStringLiteral("placed.qlm"));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->geometry().topLeft(), next);

    DocumentWindow *made = newDocument();
    ASSERT_TRUE(made);
    const QPoint at = made->geometry().topLeft();
    for (DocumentWindow *w : windows())
        EXPECT_TRUE(w == made || w->geometry().topLeft() != at)
            << qPrintable(made->documentTitle()) << " opened over " << qPrintable(w->documentTitle()) << " at "
            << at.x() << "," << at.y();
    // It takes the cascade's next place instead.
    EXPECT_EQ(at, next + step);
}

TEST_P(WindowCascadeJourney, AStoredPlaceThatWouldHideAnOpenWindowStepsAside)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    start({writeDocument(QStringLiteral("a.qlm"), shape), writeDocument(QStringLiteral("b.qlm"), shape)},
          GetParam().edition);
    DocumentWindow *first = titled(QStringLiteral("a.qlm")), *second = titled(QStringLiteral("b.qlm"));
    ASSERT_TRUE(first && second);
    const QPoint step = second->geometry().topLeft() - first->geometry().topLeft();
    // A document that kept its window exactly where the first one stands now (it was saved
    // there while the first was elsewhere, or in another session).
    const QString placed = writeDocument(QStringLiteral("placed.qlm"), shape);
    const QRect there = first->geometry();
    const QByteArray bounds =
        QStringLiteral("%1\t%2\t%3\t%4").arg(there.x()).arg(there.y()).arg(there.width()).arg(there.height()).toLatin1();
    if (!docfile::writeWPos(placed, docfile::kWPosBounds, bounds))
        GTEST_SKIP() << "the file system keeps no extended attributes";
    fw::testing::pushText(placed);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();
    DocumentWindow *kept = titled(QStringLiteral("placed.qlm"));
    ASSERT_TRUE(kept);
    for (DocumentWindow *w : windows())
        EXPECT_TRUE(w == kept || !kept->frameGeometry().contains(w->frameGeometry()))
            << "placed.qlm hides " << qPrintable(w->documentTitle());
    // A step aside, as the cascade goes; the first step would hide the second window, so two.
    EXPECT_EQ(kept->geometry(), there.translated(step * 2));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, WindowCascadeJourney, ::testing::ValuesIn(kBothKinds), kindName);
