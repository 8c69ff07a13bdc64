// The find window as a person meets it: it comes up beside the document it searches, clear of
// the document's title and menus, Escape puts it away, and it goes with the last document.
#include "journeys/Journey.h"

#include <QLineEdit>
#include <QPointer>

using namespace journey;

namespace {

class FindDialogJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    void open()
    {
        DocShape shape;
        shape.multiLine = GetParam().multiLine;
        start({writeDocument(QStringLiteral("探す.qlm"), shape)}, GetParam().edition);
    }
    // The find window that "検索..." brings up, once it has the keyboard.
    QWidget *openFindWindow()
    {
        doc = front();
        choose(QStringLiteral("操作"), QStringLiteral("検索..."));
        QWidget *find = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("FindDialog") && t->isVisible())
                find = t;
        if (find && !find->isActiveWindow()) {
            find->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(find));
        }
        return find;
    }
    static QRect onScreen(QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

    QPointer<DocumentWindow> doc;
};

TEST_P(FindDialogJourney, ComesUpBesideTheDocumentClearOfItsMenusAndEscapePutsItAway)
{
    open();
    QPointer<QWidget> find = openFindWindow();
    ASSERT_NE(find, nullptr) << "検索... brought up no window";
    // The document's title bar and menu bar stay in sight.
    const QRect menus(doc->frameGeometry().topLeft(), onScreen(doc->menuBar()).bottomRight());
    EXPECT_FALSE(find->frameGeometry().intersects(menus))
        << "the find window at (" << find->x() << "," << find->y() << ") covers the document's menus";
    // Beside it, on its screen, where it covers none of the document if there is room.
    EXPECT_GE(find->frameGeometry().top(), doc->frameGeometry().top());
    EXPECT_FALSE(find->frameGeometry().intersects(doc->frameGeometry()));

    key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !find || !find->isVisible(); }, 2000))
        << "Escape left the find window open";
}

TEST_P(FindDialogJourney, GoesWithTheLastDocument)
{
    open();
    QPointer<QWidget> find = openFindWindow();
    ASSERT_NE(find, nullptr);
    doc->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc));
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doc; }, 2000)) << "the document did not close";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !find || !find->isVisible(); }, 2000))
        << "the find window stayed open with no document to search";
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, FindDialogJourney,
                         ::testing::ValuesIn(kBothKinds), kindName);

} // namespace
