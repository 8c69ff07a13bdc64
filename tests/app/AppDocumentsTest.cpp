// New and open, the already-open check, the header check, and the Window menu with the window
// registry behind it.
#include "app/App.h"
#include "support/DocumentWindowProbe.h"
#include "AppFixture.h"

#include "app/AppHostWindow.h"
#include "common/AppHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test starts from the defaults file with a fresh temporary folder. QTemporaryDir deletes
// that folder and its files when the fixture goes away.
class AppDocumentsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        startWithDefaultsFile();
    }
    // A document file in the temporary folder.
    QString doc(const QString &name, const QByteArray &bytes = documentBytes())
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    // Gives the texts of the Window-menu items the user can see, in row order. Rows freed by a
    // closed document stay in the bar but hidden, so they are skipped.
    QStringList visibleEntries() const
    {
        QStringList out;
        for (int i = 0; i < bar()->count("WinDoc"); ++i)
            if (bar()->item("WinDoc", i)->isVisible())
                out << bar()->item("WinDoc", i)->text();
        return out;
    }
    // The second column of a menu row holds the kind: 2 for a multi-line window, 1 for a
    // single-line one, and 0 once the row is freed.
    static int32_t kindOfRow(int row) { return App::instance()->documentWindows().menuRows[row][1]; }
    QTemporaryDir dir;
};

} // namespace

TEST_F(AppDocumentsTest, NewTwiceGivesTwoWindowsOfTheEditionsKind)
{
    EXPECT_TRUE(bar()->choose("FileNew"));
    bar()->choose("FileNew");
    // Two New commands fill slots 1 and 2. Slot 0 stays null, so window indexes start at 1, and
    // the single-line list keeps only its one slot.
    ASSERT_EQ(App::instance()->documentWindows().multiLine.size(), 3);
    EXPECT_EQ(App::instance()->documentWindows().lastMultiLine, 2);
    EXPECT_EQ(App::instance()->documentWindows().multiLine[0], nullptr);
    EXPECT_TRUE(App::instance()->documentWindows().multiLine[1] && App::instance()->documentWindows().multiLine[2]);
    EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), 1);
    EXPECT_EQ(visibleEntries(), (QStringList{"名称未設定", "名称未設定"}));
    // Each menu row is {window index, kind}. The two new windows give {1,2} and {2,2}, and the
    // second window knows it sits in row 1.
    EXPECT_EQ(App::instance()->documentWindows().menuRows[0], (std::array<int32_t, 2>{1, 2}));
    EXPECT_EQ(App::instance()->documentWindows().menuRows[1], (std::array<int32_t, 2>{2, 2}));
    EXPECT_EQ(DocumentWindowProbe(*App::instance()->documentWindows().multiLine[2]).windowMenuRow(), 1);
    EXPECT_TRUE(App::instance()->documentWindows().multiLine[2]->sourceFile().isEmpty());
    // An untitled window has an empty source file, and looking up the empty name must not match
    // it.
    EXPECT_EQ(app->multiLineWindowOf(QString()), -1);
    EXPECT_EQ(app->openDocumentCount(), 2);
    // The small menu window steps aside while documents are open.
    EXPECT_FALSE(app->defaultWindow()->isVisible());
    EXPECT_TRUE(App::instance()->documentWindows().multiLine[1]->isVisible());
}

TEST_F(AppDocumentsTest, SingleLineEditionMakesSingleLineWindows)
{
    // The App is rebuilt from scratch. The menu bar is released first so the new App, set to the
    // single-line edition, starts with its own bar.
    app.reset();
    AppMenuBar::release();
    app = std::make_unique<App>();
    app->setEdition(Edition::SingleLine);
    app->setQuitHandler([] {});
    app->start({});
    EXPECT_EQ(item("AppleAbout")->text(), QString("Quelmoについて..."));
    bar()->choose("FileNew");
    ASSERT_EQ(App::instance()->documentWindows().singleLine.size(), 2);
    EXPECT_EQ(App::instance()->documentWindows().multiLine.size(), 1);
    // The first single-line window has index 1 and kind 1.
    EXPECT_EQ(App::instance()->documentWindows().menuRows[0], (std::array<int32_t, 2>{1, 1}));
    EXPECT_EQ(App::instance()->documentWindows().singleLine[1]->kind(), DocumentWindow::KindSingle);
}

TEST_F(AppDocumentsTest, OpeningAFileTwiceBringsTheFirstWindowForward)
{
    const QString a = doc("a.qlm");
    // pushText answers the open dialog with the path.
    fw::testing::pushText(a);
    bar()->choose("FileOpen");
    ASSERT_EQ(App::instance()->documentWindows().multiLine.size(), 2);
    EXPECT_EQ(App::instance()->documentWindows().multiLine[1]->sourceFile(), a);
    EXPECT_EQ(App::instance()->documentWindows().multiLine[1]->documentTitle(), QString("a.qlm"));
    EXPECT_EQ(visibleEntries(), QStringList{"a.qlm"});
    EXPECT_EQ(app->multiLineWindowOf(a), 1);
    fw::testing::pushText(a);
    bar()->choose("FileOpen");
    // After a first open of the same path through the dialog, the path is opened again by name,
    // then as /./, as //, and relative to the current folder. Each way must find window 1 and
    // leave a single row.
    app->openNamedDocument(a);
    // The same file named another way is the same document.
    app->openNamedDocument(dir.path() + "/./a.qlm");
    app->openNamedDocument(dir.path() + "//a.qlm");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    app->openNamedDocument("a.qlm");
    // The current folder is restored so later tests resolve relative paths as before.
    QDir::setCurrent(cwd);
    EXPECT_EQ(App::instance()->documentWindows().multiLine.size(), 2);
    EXPECT_EQ(app->windowMenuRows(), 1);
    // The first request recorded is the open dialog, with its kind and title.
    const fw::testing::Request &open = fw::testing::asked()[0];
    EXPECT_EQ(open.kind, QString("open"));
    EXPECT_EQ(open.title, QString("開く"));
}

TEST_F(AppDocumentsTest, RefusedFilesMakeNoWindow)
{
    struct Case {
        const char *name;
        QString file;
        QString message;
        QString explanation;
    };
    // A header with version 2 and an empty file are both refused as a format this version cannot
    // read. The explanation names the refused file.
    const QString v2 = doc("v2.qlm", documentBytes("quelm:2"));
    const QString empty = doc("empty.qlm", QByteArray());
    const Case cases[] = {
        {"version 2", v2, "このバージョンでは読み込めないフォーマットです。", v2},
        {"empty document", empty, "このバージョンでは読み込めないフォーマットです。", empty},
        {"not a document", doc("notes.txt", "hello"), "未登録のファイルタイプです。", "????:????"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case answers the open dialog with the file and dismisses the refusal with button 1.
        // Afterwards no window slot or row may have been added.
        fw::testing::pushText(c.file);
        fw::testing::pushButton(1);
        bar()->choose("FileOpen");
        EXPECT_EQ(fw::testing::asked().last().message, c.message);
        EXPECT_EQ(fw::testing::asked().last().explanation, c.explanation);
        EXPECT_EQ(App::instance()->documentWindows().multiLine.size(), 1);
        EXPECT_EQ(app->windowMenuRows(), 0);
    }
    // Another keyword with version 1 passes this check.
    fw::testing::pushText(doc("other.qlm", documentBytes("other:1")));
    bar()->choose("FileOpen");
    EXPECT_EQ(App::instance()->documentWindows().multiLine.size(), 2);
    // A cancelled dialog does nothing.
    fw::testing::pushText(QString());
    bar()->choose("FileOpen");
    EXPECT_EQ(app->windowMenuRows(), 1);
}

TEST_F(AppDocumentsTest, AFileWithTheHeaderButAnotherNameIsADocument)
{
    // Only the header decides: a .data file with a valid header opens as a document.
    const QString path = doc("table.data");
    fw::testing::pushText(path);
    bar()->choose("FileOpen");
    EXPECT_EQ(app->windowMenuRows(), 1);
}

TEST_F(AppDocumentsTest, SingleLineEditionAsksBeforeOpeningAMultiLineDocument)
{
    app->setEdition(Edition::SingleLine);
    // The second argument makes the body multi-line (2) or single-line (0). The single-line
    // edition asks only about the first kind.
    const QString multi = doc("multi.qlm", documentBytes("quelm:1", 2));
    const QString single = doc("single.qlm", documentBytes("quelm:1", 0));
    fw::testing::pushButton(Globals::CautionCancel);
    app->openDocumentWindow(multi);
    EXPECT_EQ(fw::testing::asked().last().message, QString("この書類はマルチラインです。それでも開きますか？"));
    EXPECT_EQ(fw::testing::asked().last().explanation, QString("マルチライン書類をQuelmoで開くことは推奨していません。"));
    EXPECT_EQ(fw::testing::asked().last().buttons.first(), QString("実行"));
    EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), 1);
    fw::testing::pushButton(Globals::CautionAction);
    app->openDocumentWindow(multi);
    // The multi-line file, accepted on the second try, and the single-line file both get windows:
    // the null slot plus two makes three. Only the two questions about the multi-line file are
    // recorded.
    app->openDocumentWindow(single); // asks nothing
    EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), 3);
    EXPECT_EQ(fw::testing::asked().size(), 2);
    // The multi-line edition opens both kinds alike.
    app->setEdition(Edition::MultiLine);
    // In the multi-line edition the single-line file lands in the multi-line list without a
    // question.
    app->openDocumentWindow(single);
    EXPECT_EQ(App::instance()->documentWindows().multiLine.size(), 2);
}

TEST_F(AppDocumentsTest, AFileThatFailsToLoadLeavesNoWindowTiedToIt)
{
    // The header passes; the body promises three columns and holds none.
    const QString broken = doc("broken.qlm", documentBytes("quelm:1", 2, 3));
    fw::testing::pushButton(1); // the loader's message
    app->openDocumentWindow(broken);
    // Flushing deferred deletes lets the failed window be destroyed before liveWindows counts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->windowMenuRows(), 0);
    EXPECT_EQ(visibleEntries(), QStringList{"＜なし＞"});
    EXPECT_EQ(liveWindows(), 0);
    EXPECT_EQ(app->multiLineWindowOf(broken), -1);
    // With no document open, the menu window shows again.
    EXPECT_TRUE(app->defaultWindow()->isVisible());
    // The next document still gets the next window index.
    bar()->choose("FileNew");
    // The failed window used up index 1, so the next document gets index 2, in row 0.
    EXPECT_EQ(App::instance()->documentWindows().menuRows[0], (std::array<int32_t, 2>{2, 2}));
}

TEST_F(AppDocumentsTest, DocumentWindowsKeepTheirEntriesUpToDate)
{
    bar()->choose("FileNew");
    bar()->choose("FileNew");
    MultiLineWindow *first = App::instance()->documentWindows().multiLine[1];
    MultiLineWindow *second = App::instance()->documentWindows().multiLine[2];
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    // Activating a window checks its row and unchecks the others. checkedWindowMenuRow reports the
    // checked row.
    EXPECT_TRUE(item("WinDoc", 0)->isChecked());
    EXPECT_FALSE(item("WinDoc", 1)->isChecked());
    EXPECT_EQ(app->checkedWindowMenuRow(), 0);
    // Commands of the front document go to it: File > Close closes it and takes its entry out.
    bar()->setFrontmostOverride(first);
    EXPECT_TRUE(bar()->choose("FileClose"));
    bar()->setFrontmostOverride(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleEntries(), QStringList{"名称未設定"});
    EXPECT_EQ(app->openDocumentCount(), 1);
    EXPECT_FALSE(app->defaultWindow()->isVisible());
    // Closing through the window itself frees the row the same way as File > Close. Once no
    // document is left, the menu window returns.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleEntries(), QStringList{"＜なし＞"});
    EXPECT_TRUE(app->defaultWindow()->isVisible());
    EXPECT_EQ(liveWindows(), 0);
}

TEST_F(AppDocumentsTest, UnreadableFileIsReported)
{
    fw::testing::pushButton(1);
    // A missing file fails the header check with the could-not-open message, not the not-found
    // one.
    EXPECT_FALSE(app->acceptsDocumentHeader(dir.filePath("gone.qlm")));
    EXPECT_EQ(fw::testing::asked().last().message, QString("ファイルを開けませんでした。"));
}

TEST_F(AppDocumentsTest, StartUpActions)
{
    const QString sub = dir.filePath("sub");
    QDir().mkpath(sub);
    const QString start = doc("sub/start.qlm");
    // The startup document is named relative to this folder, with : between folder names.
    app->settings().setDocumentFolder(dir.path());

    // Action 0 opens nothing.
    app->settings().setStartupAction(0);
    app->runStartupAction();
    EXPECT_EQ(app->windowMenuRows(), 0);

    // Action 1 makes one untitled window.
    app->settings().setStartupAction(1);
    app->runStartupAction();
    EXPECT_EQ(visibleEntries(), QStringList{"名称未設定"});

    // Action 2 opens the named document. It lands in slot 2 because slot 1 holds the untitled
    // window.
    app->settings().setStartupAction(2);
    app->settings().setStartupDocument(QStringLiteral("sub:start.qlm"));
    app->runStartupAction();
    EXPECT_EQ(app->multiLineWindowOf(start), 2);
    // A file name holding ":" is found too: inside a name the preference writes it as "/".
    const QString colon = doc("sub/10:30 会議〜.qlm");
    app->settings().setStartupDocument(QStringLiteral("sub:10/30 会議〜.qlm"));
    app->runStartupAction();
    EXPECT_EQ(app->multiLineWindowOf(colon), 3);
    // A startup document that is missing gives the not-found message.
    app->settings().setStartupDocument(QStringLiteral("sub:gone.qlm"));
    fw::testing::pushButton(1);
    app->runStartupAction();
    EXPECT_EQ(fw::testing::asked().last().message, QString("指定されたファイルが見つかりません。"));

    // Action 3 shows the open dialog. Cancelling it, or naming a missing file, adds no row to the
    // three already there.
    app->settings().setStartupAction(3);
    fw::testing::pushText(QString());
    app->runStartupAction();
    EXPECT_EQ(fw::testing::asked().last().kind, QString("open"));
    EXPECT_EQ(app->windowMenuRows(), 3);
    fw::testing::pushText(dir.filePath("missing.qlm"));
    fw::testing::pushButton(1);
    app->runStartupAction();
    EXPECT_EQ(fw::testing::asked().last().message, QString("指定されたファイルが見つかりません。"));
    EXPECT_EQ(app->windowMenuRows(), 3);
}

TEST_F(AppDocumentsTest, EveryRoadToOneFileFindsItsOpenWindow)
{
    // doc.qlm, a link to it, a folder link back up ("sub/up" is the folder itself), and a ".."
    // after a folder link, which leads where the link points, not back to "sub".
    const QString a = doc("doc.qlm");
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("elsewhere/deep"));
    ASSERT_TRUE(QFile::link(a, dir.filePath("link.qlm")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("sub/up")));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere/deep"), dir.filePath("sub/far")));
    const QString other = doc("elsewhere/doc.qlm");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // The plain name, the file link, the folder link and the file link reached through the folder
    // link all lead to one file, so only one window opens.
    app->openStartupDocuments({"doc.qlm", "link.qlm", "sub/up/doc.qlm", dir.filePath("sub/up/link.qlm")});
    EXPECT_EQ(visibleEntries(), QStringList{"doc.qlm"});
    EXPECT_EQ(app->openDocumentCount(), 1);
    // "sub/far/../doc.qlm" is elsewhere/doc.qlm: another file, another window.
    app->openStartupDocuments({"sub/far/../doc.qlm"});
    QDir::setCurrent(cwd);
    ASSERT_EQ(app->openDocumentCount(), 2);
    // The window records the canonical path of the file it read, with links and .. resolved on
    // disk.
    EXPECT_EQ(App::instance()->documentWindows().multiLine.last()->sourceFile(), QFileInfo(other).canonicalFilePath());
}

TEST_F(AppDocumentsTest, FilesOnTheCommandLineOpenAsDocuments)
{
    const QString a = doc("a.qlm");
    const QString b = doc("b.qlm");
    const QString text = doc("c.txt", "x");
    // One answer is queued for each of the two refusals, the text file and the missing file, so
    // neither blocks the files that follow.
    fw::testing::pushButton(1);
    fw::testing::pushButton(1);
    app->openStartupDocuments({a, text, dir.filePath("nothing.qlm"), b});
    // The files that are accepted open in command-line order, and the refused ones in between do
    // not stop the rest.
    EXPECT_EQ(visibleEntries(), (QStringList{"a.qlm", "b.qlm"}));
    // Each refusal names its file: the person sees which of them did not open.
    EXPECT_EQ(fw::testing::asked()[0].message, QString("未登録のファイルタイプです。"));
    EXPECT_EQ(fw::testing::asked()[0].explanation, text);
    EXPECT_EQ(fw::testing::asked()[1].message, QString("指定されたファイルが見つかりません。"));
    EXPECT_EQ(fw::testing::asked()[1].explanation, dir.filePath("nothing.qlm"));
}

TEST_F(AppDocumentsTest, WindowMenuListsHidesAndReusesRows)
{
    const QString a = doc("A.qlm"), b = doc("B.qlm"), c = doc("C.qlm"), d = doc("D.qlm");
    for (const QString &p : {a, b, c})
        app->openDocumentWindow(p);
    EXPECT_EQ(visibleEntries(), (QStringList{"A.qlm", "B.qlm", "C.qlm"}));
    // Freeing a row hides its item and zeroes its kind but keeps the window index, as the next
    // check shows.
    app->removeDocumentFromWindowMenu(1);
    EXPECT_FALSE(item("WinDoc", 1)->isVisible());
    EXPECT_EQ(kindOfRow(1), 0);
    EXPECT_EQ(App::instance()->documentWindows().menuRows[1][0], 2); // the window index stays
    // D takes a new row 3 rather than row 1, so the row count becomes 4 while three documents stay
    // open.
    app->openDocumentWindow(d);
    EXPECT_EQ(visibleEntries(), (QStringList{"A.qlm", "C.qlm", "D.qlm"}));
    EXPECT_EQ(app->windowMenuRows(), 4);
    EXPECT_EQ(app->openDocumentCount(), 3);
    // A closed window's file is no longer "open".
    EXPECT_EQ(app->multiLineWindowOf(b), -1);
    // The same row leaving twice does not count twice.
    app->removeDocumentFromWindowMenu(1);
    EXPECT_EQ(app->openDocumentCount(), 3);

    app->removeDocumentFromWindowMenu(0);
    app->removeDocumentFromWindowMenu(2);
    EXPECT_FALSE(item("WinDoc", 0)->isVisible());
    // Once the last visible row goes, the bar shrinks to one placeholder item and the row count
    // drops to 0. The table keeps its 101 rows, and the freed rows read {0,0}.
    app->removeDocumentFromWindowMenu(3);
    EXPECT_EQ(bar()->count("WinDoc"), 1);
    EXPECT_TRUE(item("WinDoc", 0)->isVisible());
    EXPECT_EQ(item("WinDoc", 0)->text(), QString("＜なし＞"));
    EXPECT_FALSE(item("WinDoc", 0)->isChecked());
    EXPECT_EQ(app->windowMenuRows(), 0);
    EXPECT_EQ(App::instance()->documentWindows().menuRows.size(), 101);
    EXPECT_EQ(App::instance()->documentWindows().menuRows[2], (std::array<int32_t, 2>{0, 0}));
    EXPECT_TRUE(app->defaultWindow()->isVisible());

    // The next document takes row 0 again; its window index continues.
    bar()->choose("FileNew");
    EXPECT_EQ(visibleEntries(), QStringList{"名称未設定"});
    EXPECT_EQ(App::instance()->documentWindows().menuRows[0], (std::array<int32_t, 2>{5, 2}));
}

TEST_F(AppDocumentsTest, CheckMarksFollowActivationAndTheCurrentRowSkipsHiddenOnes)
{
    EXPECT_EQ(app->checkedWindowMenuRow(), -1);
    // The rows are added straight to the menu, with no windows behind them, to test the check
    // marks alone.
    for (int i = 0; i < 3; ++i)
        app->addDocumentToWindowMenu(QString("doc %1").arg(i), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(item("WinDoc", i)->isChecked()) << i;
    app->checkDocumentInWindowMenu(1);
    EXPECT_TRUE(item("WinDoc", 1)->isChecked());
    EXPECT_EQ(app->checkedWindowMenuRow(), 1);
    // A new entry clears the marks and stays unchecked until its window is activated.
    app->addDocumentToWindowMenu("doc 3", 2);
    EXPECT_EQ(app->checkedWindowMenuRow(), -1);
    app->checkDocumentInWindowMenu(3);
    app->removeDocumentFromWindowMenu(3);
    // Row 3 keeps its mark after being hidden, but the current row skips hidden rows.
    EXPECT_EQ(app->checkedWindowMenuRow(), -1); // checked but hidden
    // Checking a row past the end clears every mark, including the one hidden row 3 still had.
    app->checkDocumentInWindowMenu(7);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(item("WinDoc", i)->isChecked()) << i;
    // An ampersand in a title shows doubled in the item text so it is not read as a shortcut mark.
    // Rows 4 and -1 do not exist, and renaming them changes nothing.
    app->renameDocumentInWindowMenu(2, "renamed & saved");
    app->renameDocumentInWindowMenu(4, "nothing");
    app->renameDocumentInWindowMenu(-1, "nothing");
    EXPECT_EQ(visibleEntries(), (QStringList{"doc 0", "doc 1", "renamed && saved"}));
}

TEST_F(AppDocumentsTest, ChoosingAnEntryChecksItAndBringsItsWindowForward)
{
    bar()->choose("FileNew");
    bar()->choose("FileNew");
    MultiLineWindow *first = App::instance()->documentWindows().multiLine[1];
    EXPECT_EQ(DocumentWindowProbe(*App::instance()->documentWindows().multiLine[2]).windowMenuRow(), 1);
    EXPECT_TRUE(bar()->item("WinDoc", 0)->isVisible());
    bar()->EnableMenuItems();
    EXPECT_TRUE(item("WinDoc", 0)->isEnabled());
    EXPECT_TRUE(item("WinDoc", 1)->isEnabled());
    // first is hidden before its entry is chosen; choosing it must show it and move the check mark
    // to row 0.
    first->hide();
    EXPECT_TRUE(bar()->choose("WinDoc", 0));
    EXPECT_TRUE(item("WinDoc", 0)->isChecked());
    EXPECT_FALSE(item("WinDoc", 1)->isChecked());
    EXPECT_TRUE(first->isVisible());
    // A minimised window comes back too, keeping its other state.
    first->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    EXPECT_TRUE(bar()->choose("WinDoc", 0));
    EXPECT_FALSE(first->isMinimized());
    EXPECT_TRUE(first->windowState() & Qt::WindowMaximized);
}

TEST_F(AppDocumentsTest, TheTableGrowsBeyondAHundredAndOneDocuments)
{
    for (int i = 0; i < 150; ++i) {
        // A null slot is appended and lastMultiLine is pointed at it, so each added row takes the
        // next window index without a real window.
        App::instance()->documentWindows().multiLine.append(nullptr);
        App::instance()->documentWindows().lastMultiLine = int32_t(App::instance()->documentWindows().multiLine.size()) - 1;
        app->addDocumentToWindowMenu(QString::number(i), 2);
    }
    EXPECT_EQ(app->windowMenuRows(), 150);
    EXPECT_EQ(bar()->count("WinDoc"), 150);
    // 150 rows grow the table past its 101 starting rows. The last row reads {150, 2}, and row 140
    // can still be checked.
    EXPECT_EQ(App::instance()->documentWindows().menuRows[149], (std::array<int32_t, 2>{150, 2}));
    app->checkDocumentInWindowMenu(140);
    EXPECT_EQ(app->checkedWindowMenuRow(), 140);
    // Removing the rows from last to first leaves only the placeholder item.
    for (int i = 149; i >= 0; --i)
        app->removeDocumentFromWindowMenu(i);
    EXPECT_EQ(app->windowMenuRows(), 0);
    EXPECT_EQ(bar()->count("WinDoc"), 1);
}
