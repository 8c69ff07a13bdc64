// Two documents open on a real X server without a window manager; the person clicks the menu bar
// of the one that is not in front and chooses a command there: the command acts on that window's
// document, not on the one that had the keyboard. The pointer is moved and pressed through the
// server's test extension, as a mouse does, on the menus as they stand on the screen.
#include "journeys/Journey.h"
#include "support/TestSupport.h"
#include "x11/FakeInput.h"
#include "x11/XServer.h"

#include <QAbstractButton>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

namespace {

class MenuOwnerOnX11 : public journey::Journey, public ::testing::WithParamInterface<journey::Kind> {
protected:
    QList<DocumentWindow *> documentWindows() const
    {
        QList<DocumentWindow *> docs;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DocumentWindow *>(t); d && d->isVisible())
                docs << d;
        return docs;
    }
};

#ifdef XCB_NONE
// Where the item of that text stands on the screen in the menu shown (empty when none is shown).
QPoint itemOnScreen(const QString &text)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return {};
    for (QAction *a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == text)
            return menu->mapToGlobal(menu->actionGeometry(a).center());
    return {};
}
#endif

TEST_P(MenuOwnerOnX11, AMenuChosenInAWindowBehindActsOnThatWindowsDocument)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
#ifndef XCB_NONE
    GTEST_SKIP() << "needs the xcb headers";
#else
    xserver::FakeMouse mouse;
    if (!mouse.usable())
        GTEST_SKIP() << "the X server has no test extension";
    journey::DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.rows = 1;
    shape.columns = 1;
    shape.cell = [](int, int) { return QStringLiteral("behind"); };
    const QString behindPath = writeDocument(QStringLiteral("behind.qlm"), shape);
    shape.cell = [](int, int) { return QStringLiteral("front"); };
    const QString frontPath = writeDocument(QStringLiteral("front.qlm"), shape);
    mouse.moveTo(QGuiApplication::primaryScreen()->geometry().bottomLeft());
    start({behindPath, frontPath}, GetParam().edition);
    const QList<DocumentWindow *> docs = documentWindows();
    ASSERT_EQ(docs.size(), 2);
    for (DocumentWindow *d : docs)
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d, kPatience));
    DocumentWindow *inFront = nullptr, *behind = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            inFront = front();
            behind = docs[0] == inFront ? docs[1] : docs[0];
            return inFront && inFront->isActiveWindow() &&
                   xserver::keyboardFocus() == xcb_window_t(inFront->winId());
        },
        kPatience))
        << "the document opened last is not in front";
    ASSERT_TRUE(inFront->documentTitle().startsWith(QStringLiteral("front")));

    // The menu "ファイル" of the window behind: its title stands left of and above the window in
    // front, which opened a cascade step further right and down.
    QMenuBar *bar = behind->menuBar();
    QAction *fileMenu = nullptr;
    for (QAction *a : bar->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("ファイル"))
            fileMenu = a;
    ASSERT_NE(fileMenu, nullptr);
    const QPoint title = bar->mapToGlobal(bar->actionGeometry(fileMenu).center());
    ASSERT_FALSE(inFront->frameGeometry().contains(title)) << "the window in front covers the menu";

    const QString exported = dir.filePath(QStringLiteral("exported.txt"));
    fw::testing::pushAct([](QWidget *d) {
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("実行"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    fw::testing::pushText(exported);

    mouse.clickAt(title);
    QPoint item;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(item = itemOnScreen(QStringLiteral("テキスト書き出し..."))).isNull(); },
                                kPatience))
        << "the menu did not open";
    // The item is highlighted as the pointer comes onto it, then chosen.
    mouse.moveTo(item);
    settle();
    mouse.clickAt(item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(exported); }, kPatience)) << "nothing was exported";
    settle();
    const QString text = QString::fromUtf8(fileBytes(exported));
    EXPECT_TRUE(text.contains(QStringLiteral("behind"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("front"))) << text.toStdString();
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(fw::testing::unanswered(), 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, MenuOwnerOnX11, ::testing::ValuesIn(journey::kBothKinds), journey::kindName);

} // namespace
