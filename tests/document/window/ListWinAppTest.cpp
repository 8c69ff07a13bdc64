// Document windows as the application makes them: File > New of either edition, the Window
// menu's check mark following the active document, closing taking the entry away.
#include "app/App.h"
#include "app/MenuBar1.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "fw/Testing.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets globals reset, a released menu bar and a fresh App; TearDown deletes every window
// still listed in gIwinS and gIwinM, so no window outlives its test.
class WindowsInApp : public testing::Test {
protected:
    void SetUp() override
    {
        // Globals are reset and the menu bar singleton released before the App is made, so nothing
        // from an earlier test carries into the new one.
        Globals::ResetAll();
        MenuBar1::release();
        app = std::make_unique<App>();
        // These preferences are set after the App exists and before any test body makes a window.
        Globals::gPref[31] = Globals::gPref[32] = 2;
        Globals::gPref[37] = 12;
        Globals::gPrefS[11] = QStringLiteral("osaka");
    }
    void TearDown() override
    {
        // pChanged is cleared before each delete so every window goes as an unchanged document,
        // whatever the test did to it.
        for (auto &w : Globals::gIwinS)
            if (w) {
                w->pChanged = false;
                delete w.data();
            }
        for (auto &w : Globals::gIwinM)
            if (w) {
                w->pChanged = false;
                delete w.data();
            }
        // The App goes only after every window is deleted, and the menu bar is released after the
        // App, the reverse of SetUp.
        app.reset();
        MenuBar1::release();
        Globals::ResetAll();
    }
    // The action at row i of the menu bar's "WinDoc" group; the tests below read its check mark
    // and text.
    static QAction *winDoc(int i) { return MenuBar1::instance()->item(QStringLiteral("WinDoc"), i); }
    std::unique_ptr<App> app;
};

TEST_F(WindowsInApp, FileNewMakesTheEditionsKindOfWindow)
{
    struct Case {
        const char *edition;
        bool multi;
    };
    // "Zudirevivav" must add a window to gIwinM and "Quelmo" one to gIwinS; both cases run in one
    // test, so the second starts with the first's window still open.
    for (const Case &c : {Case{"Zudirevivav", true}, Case{"Quelmo", false}}) {
        Globals::gTarget = QString::fromLatin1(c.edition);
        // Sizes taken before the dispatch make them the index of the new window; value() yields
        // null when nothing was appended there, which the assertion below reports with the
        // edition.
        const qsizetype singles = Globals::gIwinS.size(), multis = Globals::gIwinM.size();
        MenuBar1::instance()->dispatch(QStringLiteral("FileNew"));
        ListWinBase *w = c.multi ? static_cast<ListWinBase *>(Globals::gIwinM.value(multis).data())
                                 : static_cast<ListWinBase *>(Globals::gIwinS.value(singles).data());
        ASSERT_NE(w, nullptr) << c.edition;
        EXPECT_EQ(Globals::gIwinS.size(), singles + (c.multi ? 0 : 1));
        EXPECT_EQ(Globals::gIwinM.size(), multis + (c.multi ? 1 : 0));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Title(), QStringLiteral("名称未設定"));
        EXPECT_EQ(w->statusText(), QStringLiteral("[0,0] 0列 x 0行"));
        // Only this preference differs by edition: 2 for the multi-line window, 0 for the
        // single-line one.
        EXPECT_EQ(w->pPref[3], c.multi ? 2 : 0);
        EXPECT_EQ(w->pPref[15], 2);
        EXPECT_EQ(w->content()->size(), QSize(420, 326));
        EXPECT_FALSE(w->pChanged);
    }
}

// Two multi-line windows made in a row get pNo 0 and 1, and pNo picks their Window menu row:
// activating one checks its row and unchecks the other.
TEST_F(WindowsInApp, ActivationMovesTheWindowMenuCheckMark)
{
    Globals::gTarget = QStringLiteral("Zudirevivav");
    app->GenWinDoc2M(QString());
    app->GenWinDoc2M(QString());
    ASSERT_GE(Globals::gIwinM.size(), 2);
    ListWinM *first = Globals::gIwinM[Globals::gIwinM.size() - 2];
    ListWinM *second = Globals::gIwinM[Globals::gIwinM.size() - 1];
    EXPECT_EQ(first->pNo, 0);
    EXPECT_EQ(second->pNo, 1);
    first->Event_Activate();
    EXPECT_TRUE(winDoc(0)->isChecked());
    EXPECT_FALSE(winDoc(1)->isChecked());
    // The first window is deactivated before the second is activated, as a real switch between
    // windows does.
    first->Event_Deactivate();
    second->Event_Activate();
    EXPECT_FALSE(winDoc(0)->isChecked());
    EXPECT_TRUE(winDoc(1)->isChecked());
    // Switching between documents keeps Command-V on the window's own Paste.
    EXPECT_TRUE(second->EditPaste2()->isVisible());
    EXPECT_FALSE(second->EditPaste()->isVisible());
}

// Closing through the menu bar with the window forced frontmost; the QPointer turns null once the
// window is deleted.
TEST_F(WindowsInApp, ClosingAnUnchangedWindowTakesItsEntryAway)
{
    Globals::gTarget = QStringLiteral("Quelmo");
    app->GenWinDoc2S(QString());
    QPointer<ListWin> w = Globals::gIwinS.last().data();
    ASSERT_TRUE(w);
    const QString before = winDoc(0)->text();
    // The override makes FileClose act on w whatever has focus, and is cleared right after so
    // later dispatches see the real front window.
    MenuBar1::instance()->setFrontmostOverride(w);
    MenuBar1::instance()->dispatch(QStringLiteral("FileClose"));
    MenuBar1::instance()->setFrontmostOverride(nullptr);
    // Lets events queued by the close run before the pointer, the count and the menu text are
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(app->pWEcnt(), 0);
    EXPECT_NE(winDoc(0)->text(), before);
}

} // namespace
