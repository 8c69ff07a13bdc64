// Document windows as the application makes them: File > New of either edition, the Window
// menu's check mark following the active document, closing taking the entry away.
#include "app/App.h"
#include "support/DocumentWindowProbe.h"
#include "common/AppHost.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "common/AppMenuBar.h"
#include "docfile/DocumentFile.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "model/ColumnTable.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets a new App with fixed borders and font, and the shared menu bar is released before
// and after, so the Window menu a test sees holds only its own App's entries; TearDown deletes
// every window still listed.
class WindowsInApp : public testing::Test {
protected:
    void SetUp() override
    {
        AppMenuBar::release();
        app = std::make_unique<App>();
        app->settings().setDefaultHorizontalBorder(2);
        app->settings().setDefaultVerticalBorder(2);
        app->settings().setDefaultFontSize(12);
        app->settings().setDefaultFontName(QStringLiteral("osaka"));
        app->markStarted(); // the edition runs
    }
    void TearDown() override
    {
        // An entry can be null once its window is gone (a window the test closed, for one), so
        // only live entries are marked and deleted.
        for (auto &w : app->documentWindows().singleLine)
            if (w) {
                w->document().setSavePoint();
                delete w.data();
            }
        for (auto &w : app->documentWindows().multiLine)
            if (w) {
                w->document().setSavePoint();
                delete w.data();
            }
        app.reset();
        AppMenuBar::release();
    }
    // The i-th item of the Window menu's document list; the activation test shows the first window
    // opened takes row 0 and the second row 1.
    static QAction *winDoc(int i) { return AppMenuBar::instance()->item(QStringLiteral("WinDoc"), i); }
    std::unique_ptr<App> app;
};

TEST_F(WindowsInApp, FileNewMakesTheEditionsKindOfWindow)
{
    struct Case {
        Edition edition;
        bool multi;
    };
    // Multi-line first, then single-line: each round counts both lists before FileNew, so the
    // second round finds its window past the first round's.
    for (const Case &c : {Case{Edition::MultiLine, true}, Case{Edition::SingleLine, false}}) {
        app->setEdition(c.edition);
        const qsizetype singles = App::instance()->documentWindows().singleLine.size(), multis = App::instance()->documentWindows().multiLine.size();
        AppMenuBar::instance()->dispatch(QStringLiteral("FileNew"));
        // value() at the old count is the entry FileNew added; if none was added it gives a null
        // pointer, which the next assertion catches.
        DocumentWindow *w = c.multi ? static_cast<DocumentWindow *>(App::instance()->documentWindows().multiLine.value(multis).data())
                                    : static_cast<DocumentWindow *>(App::instance()->documentWindows().singleLine.value(singles).data());
        ASSERT_NE(w, nullptr) << AppHost::editionName(c.edition).toStdString();
        // Example: with no windows yet, the multi-line round leaves singleLine at 0 and multiLine
        // at 1; only the edition's own list grows.
        EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), singles + (c.multi ? 0 : 1));
        EXPECT_EQ(App::instance()->documentWindows().multiLine.size(), multis + (c.multi ? 1 : 0));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->documentTitle(), QStringLiteral("名称未設定"));
        // A new document shows an empty table: no columns and no rows.
        EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 0列 x 0行"));
        // Mode 2 for the multi-line edition, 0 for the single-line one; mode 1 is the mode in
        // which heights follow the lines.
        EXPECT_EQ(w->document().settings().rowHeightMode(), c.multi ? 2 : 0);
        EXPECT_EQ(w->document().settings().horizontalBorder(), 2);
        EXPECT_EQ(DocumentWindowProbe(*w).content()->size(), QSize(420, 326));
        EXPECT_FALSE(w->document().isModified());
    }
}

TEST_F(WindowsInApp, ActivationMovesTheWindowMenuCheckMark)
{
    app->setEdition(Edition::MultiLine);
    app->openMultiLineWindow(QString());
    app->openMultiLineWindow(QString());
    ASSERT_GE(App::instance()->documentWindows().multiLine.size(), 2);
    MultiLineWindow *first = App::instance()->documentWindows().multiLine[App::instance()->documentWindows().multiLine.size() - 2];
    MultiLineWindow *second = App::instance()->documentWindows().multiLine[App::instance()->documentWindows().multiLine.size() - 1];
    EXPECT_EQ(DocumentWindowProbe(*first).windowMenuRow(), 0);
    EXPECT_EQ(DocumentWindowProbe(*second).windowMenuRow(), 1);
    // Deactivating the first before activating the second moves the check mark from row 0 to row
    // 1, so exactly one row is checked after each step.
    DocumentWindowProbe(*first).onActivated();
    EXPECT_TRUE(winDoc(0)->isChecked());
    EXPECT_FALSE(winDoc(1)->isChecked());
    DocumentWindowProbe(*first).onDeactivated();
    DocumentWindowProbe(*second).onActivated();
    EXPECT_FALSE(winDoc(0)->isChecked());
    EXPECT_TRUE(winDoc(1)->isChecked());
    // Switching between documents keeps Command-V on the window's own Paste.
    EXPECT_TRUE(AppMenuBar::instance()->item(QStringLiteral("EditPasteDoc"))->isVisible());
    EXPECT_FALSE(AppMenuBar::instance()->item(QStringLiteral("EditPaste"))->isVisible());
}

TEST_F(WindowsInApp, ClosingAnUnchangedWindowTakesItsEntryAway)
{
    app->setEdition(Edition::SingleLine);
    app->openSingleLineWindow(QString());
    // Held in a QPointer so that, once closing destroys the window, isNull() shows it instead of a
    // dangling pointer.
    QPointer<SingleLineWindow> w = App::instance()->documentWindows().singleLine.last().data();
    ASSERT_TRUE(w);
    const QString before = winDoc(0)->text();
    AppMenuBar::instance()->setFrontmostOverride(w);
    AppMenuBar::instance()->dispatch(QStringLiteral("FileClose"));
    AppMenuBar::instance()->setFrontmostOverride(nullptr);
    // Lets events the close posted run before the window and its menu entry are checked.
    QApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(app->openDocumentCount(), 0);
    // Row 0's text changes because the closed window's entry no longer fills it.
    EXPECT_NE(winDoc(0)->text(), before);
}

TEST_F(WindowsInApp, AFileTheLoaderRefusesLeavesNoWindowTiedToIt)
{
    app->setEdition(Edition::MultiLine);
    // A 2 × 3 table is written, then cut short, so the loader meets a file it refuses as damaged.
    docfile::Document doc;
    doc.pref[3] = 2;
    doc.pref[15] = doc.pref[16] = 2;
    doc.pref[50] = 12;
    doc.prefS[0] = "osaka";
    doc.resize(2, 3);
    doc.rinfo = QList<int32_t>(2, 0);
    QByteArray bytes = docfile::write(doc);
    bytes.chop(10); // the cells run past the end
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("壊れた.qlm"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const qsizetype before = App::instance()->documentWindows().multiLine.size();
    fw::testing::pushButton(Globals::CautionAction); // the loader's message
    app->openMultiLineWindow(path);
    QApplication::processEvents();
    // The loader's message is the only question asked, and it is the one for a damaged file.
    ASSERT_EQ(fw::testing::asked().size(), 1);
    EXPECT_EQ(fw::testing::asked()[0].message, docfile::messageFor(docfile::ReadError::Damaged));
    EXPECT_GT(App::instance()->documentWindows().multiLine.size(), before); // a window was made and started on the file
    // Whatever the application keeps of the attempt, no window stands for the file any more.
    for (qsizetype i = before; i < App::instance()->documentWindows().multiLine.size(); ++i)
        if (MultiLineWindow *w = App::instance()->documentWindows().multiLine[i]) {
            EXPECT_TRUE(w->sourceFile().isEmpty());
            EXPECT_TRUE(w->document().path().isEmpty());
        }
    // -1: no multi-line window is found for the path.
    EXPECT_EQ(app->multiLineWindowOf(path), -1);
}

TEST_F(WindowsInApp, RowsWhoseHeightsFollowTheirLinesAreFittedWhenTheFileOpens)
{
    // The file holds heights another rule gave the rows (a row of three lines too short for
    // them, a row of one line too tall); the window shows each row as its lines size it.
    app->setEdition(Edition::MultiLine);
    docfile::Document doc;
    // The heights stored in the file below (40 and 30) disagree with this rule, so fitting has to
    // replace both.
    doc.pref[3] = 1; // heights follow the lines
    doc.pref[15] = doc.pref[16] = 2;
    doc.pref[50] = 12;
    doc.prefS[0] = "osaka";
    doc.resize(1, 2);
    doc.rinfo = QList<int32_t>(1, 0);
    doc.headings[0] = QStringLiteral("見出し");
    // Carriage returns split the cell into three lines; the cell below holds one line.
    doc.cells[0] = QStringLiteral("一\r二\r三");
    doc.cells[1] = QStringLiteral("一");
    doc.rowHeights = {40, 30};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("三行.qlm"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(docfile::write(doc));
    f.close();
    const qsizetype before = App::instance()->documentWindows().multiLine.size();
    app->openMultiLineWindow(path);
    QApplication::processEvents();
    ASSERT_EQ(App::instance()->documentWindows().multiLine.size(), before + 1);
    MultiLineWindow *w = App::instance()->documentWindows().multiLine.last().data();
    ASSERT_TRUE(w);
    MultiLineGridWidget *g = w->grid();
    ASSERT_EQ(g->rowHeightMode(), 1);
    ASSERT_EQ(g->table().rows(), 2);
    // Worked example: with h the grid's default row height, the one-line row goes from the stored
    // 30 to h, and the three-line row from 40 to 3 × h.
    const int h = static_cast<const GridView *>(g)->defaultRowHeight();
    EXPECT_EQ(g->table().heights().at(1), h);
    EXPECT_EQ(g->table().heights().at(0), 3 * h);
}

} // namespace
