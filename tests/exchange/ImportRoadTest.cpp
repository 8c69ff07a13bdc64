// File > text import: the options dialog, the file, the column scan and the loaded window.
#include "app/App.h"
#include "support/DocumentWindowProbe.h"
#include "ExchangeFixture.h"

#include "dialogs/ExchangeDialogs.h"
#include "exchange/ImportLoad.h"
#include "fw/core/FileRead.h"
#include "fw/LongTask.h"
#include "grid/ColumnHeader.h"
#include "model/RowTable.h"
#include "support/DialogHands.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sys/stat.h>

using exchange::ImportOptionsDialog;

namespace {

// The scripted person confirms the import dialog after setting it up.
void answerImport(const QString &encoding, std::function<void(QWidget *)> more = {})
{
    // The act is queued before the dialog exists; when the dialog comes up it picks the encoding
    // first, then runs `more`, and clicks OK only after both, so every option the caller sets is
    // in place when the dialog returns.
    fw::testing::pushAct([encoding, more](QWidget *d) {
        hands::choose(d, "encodingPopup", encoding);
        if (more)
            more(d);
        hands::click(d, "okButton");
    });
}

} // namespace

// Every test starts the app in SetUp. Some tests change the file-read limit and the progress
// window's delay, so TearDown puts both back before the base fixture tears down, and later tests
// see the defaults.
class ImportRoad : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        start();
    }
    void TearDown() override
    {
        // Put back here as well as in the tests, so a test that fails part-way still leaves the
        // default limit and delay.
        fw::setFileReadLimit(fw::kDefaultFileReadLimit);
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        ExchangeFixture::TearDown();
    }
    static void pressCancel(QProgressDialog *d)
    {
        // Clicks every push button captioned キャンセル; a dialog with no such caption is left as it
        // is.
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("キャンセル"))
                QTest::mouseClick(b, Qt::LeftButton);
    }
    // Imports the file at path with the progress window up from the start; act plays the person
    // in front of it when it first shows.
    void importWithProgress(const QString &path, std::function<void(QProgressDialog *)> act)
    {
        // With a delay of 0 the progress window shows at once. The answers are queued in the order
        // the import asks for them: the options dialog, the file's path, then the progress window.
        fw::LongTask::setShowAfter(0);
        answerImport(QStringLiteral("UTF-8"));
        fw::testing::pushText(path);
        // This answer acts only on a window of kind "progress", and hands it to act as a
        // QProgressDialog.
        fw::testing::Answer a;
        a.expectKind = QStringLiteral("progress");
        a.act = [act](QWidget *w) { act(static_cast<QProgressDialog *>(w)); };
        fw::testing::push(a);
        app->showImportDialog();
        // Put back right after the import returns, so the imports that follow wait the usual time
        // before showing progress.
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    }
    // Imports a file of these bytes under this name; the window it made, if any.
    SingleLineWindow *import(const QString &name, const QByteArray &bytes, const QString &encoding = QStringLiteral("UTF-8"),
                             std::function<void(QWidget *)> more = {}, bool answersMessage = false)
    {
        // Writes the bytes into the fixture's folder first, so the path answered to the open
        // dialog names a real file.
        const QString path = files.filePath(name);
        writeFile(path, bytes);
        // The count of single-line windows before the import tells afterwards whether it made one:
        // a refused or empty import leaves the count as it was, and then nullptr is returned.
        const int before = int(App::instance()->documentWindows().singleLine.size());
        answerImport(encoding, more);
        fw::testing::pushText(path);
        // Queued only when the import is expected to show a message (too many columns, unreadable
        // bytes, a refused file), so that message gets an answer.
        if (answersMessage)
            fw::testing::pushButton(2);
        app->showImportDialog();
        return App::instance()->documentWindows().singleLine.size() > before ? lastImport() : nullptr;
    }
};

TEST_F(ImportRoad, ACommaFileOpensAsAChangedSingleLineDocument)
{
    const int rowsBefore = app->windowMenuRows();
    // CR LF line breaks and a quoted "10": the heading line becomes the column names, and two rows
    // remain.
    SingleLineWindow *w = import(QStringLiteral("list.txt"), "名前,数\r\nりんご,3\r\nみかん,\"10\"\r\n");
    ASSERT_NE(w, nullptr);
    // The title is the file name without ".txt"; the case table below shows that a ".csv" name
    // keeps its ending.
    EXPECT_EQ(w->documentTitle(), QStringLiteral("list"));
    // The new window is the last single-line one, and the window menu gains one row that points at
    // it by its index.
    EXPECT_EQ(App::instance()->documentWindows().lastSingleLine, App::instance()->documentWindows().singleLine.size() - 1);
    EXPECT_EQ(app->windowMenuRows(), rowsBefore + 1);
    EXPECT_EQ(App::instance()->documentWindows().menuRows[rowsBefore][0], App::instance()->documentWindows().lastSingleLine);
    // The row's second entry is 1 for this window.
    EXPECT_EQ(App::instance()->documentWindows().menuRows[rowsBefore][1], 1);
    EXPECT_EQ(DocumentWindowProbe(*w).windowMenuRow(), rowsBefore);
    SingleLineGridWidget *g = w->grid();
    ASSERT_EQ(g->geometry().columnCount(), 2);
    ASSERT_EQ(g->cells().rowCount(), 2);
    EXPECT_EQ(g->cells().heading(0), QStringLiteral("名前"));
    EXPECT_EQ(g->cells().heading(1), QStringLiteral("数"));
    EXPECT_EQ(g->shownCellText(0, 0), QStringLiteral("りんご"));
    EXPECT_EQ(g->shownCellText(1, 1), QStringLiteral("10")); // quotes stripped by default
    EXPECT_EQ(w->document().settings().columnCount(), 2);
    EXPECT_EQ(w->document().settings().rowCount(), 2);
    // The status line reads the cursor place [0,0], then 2 columns by 2 rows; the heading line is
    // not counted among the rows.
    EXPECT_EQ(DocumentWindowProbe(*w).statusText(), QStringLiteral("[0,0] 2列 x 2行"));
    // An import leaves an unsaved document with no path, so saving it has to ask where.
    EXPECT_TRUE(w->document().isModified());
    EXPECT_TRUE(w->document().path().isEmpty());
    EXPECT_TRUE(w->header()->showsColumns());
    // Each column gets width 100, so two columns give a total width of 200 and the width text
    // "100,100".
    EXPECT_EQ(g->columnLayout().looks().width, (QList<int32_t>{100, 100}));
    EXPECT_EQ(g->columnLayout().totalWidth(), 200);
    EXPECT_EQ(g->geometry().columnWidths(), QStringLiteral("100,100"));
    EXPECT_EQ(g->columnLayout().looks().kind, (QList<model::ColumnKind>{model::ColumnKind::Text, model::ColumnKind::Text}));
    // -1: no column is selected after the import.
    EXPECT_EQ(g->columnLayout().selectedColumn(), -1);
    // The debug log gets one line for the import, out of sight; the file's lines stay out of it.
    ASSERT_TRUE(DebugConsoleModule::gDebugConsole);
    EXPECT_FALSE(DebugConsoleModule::gDebugConsole->isVisible());
    const QStringList log = DebugConsoleModule::gDebugConsole->logView()->lines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("テキスト読み込み: "))) << log.last().toStdString();
    EXPECT_TRUE(log.last().endsWith(QStringLiteral("(2行 x 2列)"))) << log.last().toStdString();
    // The log line gives the name and the shape; a row of the file, such as "りんご,3", must not show
    // up in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("りんご,3")));
}

TEST_F(ImportRoad, TitlesShapesAndOptions)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        std::function<void(QWidget *)> setup;
        const char *title;
        QStringList headings;
        QList<QStringList> rows;
    };
    // The setups run after the encoding is chosen and before OK; most of them untick the header
    // box so that the first line is read as data.
    const auto noHeader = [](QWidget *d) { hands::tick(d, "headerBox", false); };
    const auto tab = [](QWidget *d) {
        hands::click(d, "tabButton");
        hands::tick(d, "headerBox", false);
    };
    const auto spaces = [](QWidget *d) {
        hands::click(d, "mixedButton");
        hands::tick(d, "mixedSpaceBox", true);
        hands::tick(d, "headerBox", false);
    };
    const auto zeros = [](QWidget *d) {
        hands::tick(d, "removeZerosBox", true);
        hands::tick(d, "headerBox", false);
    };
    // Cases: "list.csv" keeps its title whole while "a.b.txt" loses only its last ".txt"; a file
    // without a final line break still gives its last row; a tab separator keeps "b,c" in one
    // cell; mixed spaces turn "  a   b " into two cells; removing zeros gives 007→7 and 1.50→1.5;
    // a backslash before a comma makes "a\,b" one cell "a,b".
    const Case cases[] = {
        {"list.csv", "a,b\n1,2\n", {}, "list.csv", {"a", "b"}, {{"1", "2"}}},
        {"a.b.txt", "a,b\n1,2", {}, "a.b", {"a", "b"}, {{"1", "2"}}},
        // A heading line alone still gets one empty row.
        {"h.txt", "x,y\n", {}, "h", {"x", "y"}, {{"", ""}}},
        // Short lines leave cells empty, an empty line is a row, the widest line sets the columns.
        {"w.txt", "a,b\n,\n\n1,2,3,4\n", noHeader, "w", {}, {{"a", "b", "", ""}, {"", "", "", ""}, {"", "", "", ""}, {"1", "2", "3", "4"}}},
        {"t.txt", "a\tb,c\n", tab, "t", {}, {{"a", "b,c"}}},
        {"s.txt", "  a   b \n", spaces, "s", {}, {{"a", "b"}}},
        {"z.txt", "007,1.50\n", zeros, "z", {}, {{"7", "1.5"}}},
        {"e.txt", "a\\,b,c\n", noHeader, "e", {}, {{"a,b", "c"}}},
    };
    for (const Case &k : cases) {
        SingleLineWindow *w = import(QString::fromUtf8(k.name), k.bytes, QStringLiteral("UTF-8"), k.setup);
        ASSERT_NE(w, nullptr) << k.name;
        EXPECT_EQ(w->documentTitle(), QString::fromUtf8(k.title));
        SingleLineGridWidget *g = w->grid();
        // The column count is the width of the first expected row; every row in a case is written
        // out to that full width, empty cells included.
        const int cols = k.rows.isEmpty() ? 0 : int(k.rows.first().size());
        ASSERT_EQ(g->geometry().columnCount(), cols) << k.name;
        ASSERT_EQ(g->cells().rowCount(), k.rows.size()) << k.name;
        for (int c = 0; c < k.headings.size(); ++c)
            EXPECT_EQ(g->cells().heading(c), k.headings[c]) << k.name;
        for (int r = 0; r < k.rows.size(); ++r)
            for (int c = 0; c < cols; ++c)
                EXPECT_EQ(g->shownCellText(r, c), k.rows[r][c]) << k.name << " " << r << "," << c;
    }
}

TEST_F(ImportRoad, AWideFileKeepsTheFirst64ColumnsSaysSoAndSaves)
{
    // 65 is one field over the limit, 70 a few more, and 100000 a line far wider; each keeps 64
    // columns and names its own count in the message.
    for (const int fields : {65, 70, 100000}) {
        SCOPED_TRACE(fields);
        QStringList f;
        for (int i = 0; i < fields; ++i)
            f << QString::number(i);
        const qsizetype before = messages().size();
        SingleLineWindow *w = import(
            QStringLiteral("wide.txt"), (f.join(u',') + QStringLiteral("\n1,2\n")).toUtf8(),
            QStringLiteral("UTF-8"), [](QWidget *d) { hands::tick(d, "headerBox", false); }, true);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->grid()->geometry().columnCount(), 64);
        // Column 63 is the 64th, the last one kept; its cell holds the field "63".
        EXPECT_EQ(w->grid()->shownCellText(0, 63), QStringLiteral("63"));
        EXPECT_EQ(w->grid()->shownCellText(1, 1), QStringLiteral("2"));
        // Exactly one message per wide import; its answer was queued by passing true as the last
        // argument of import.
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().last(),
                  QStringLiteral("作成できる列は最大６４列迄です。|このファイルには%1列の行があります。先頭の６４列だけを読み込み、残りの列は読み込みませんでした。")
                      .arg(fields));
        // What was kept can be saved as it stands.
        const QString doc = files.filePath(QStringLiteral("wide%1.qlm").arg(fields));
        // The path is queued for the save dialog that FileSave opens for a document without a
        // path.
        fw::testing::pushText(doc);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileSave"));
        // Only the first eight bytes of the saved file are compared: the save wrote a document,
        // not text.
        EXPECT_EQ(readFile(doc).left(8), QByteArray("\x07quelm:1"));
        // The save adds no message to the one the import gave.
        EXPECT_EQ(messages().size(), before + 1);
    }
    // 64 fields are no news.
    QStringList f;
    // Exactly 64 fields fit, so the import opens with no message and leaves no queued answer
    // unused.
    for (int i = 0; i < 64; ++i)
        f << QString::number(i);
    const qsizetype before = messages().size();
    SingleLineWindow *w = import(QStringLiteral("w64.txt"), f.join(u',').toUtf8());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->geometry().columnCount(), 64);
    EXPECT_EQ(messages().size(), before);
    EXPECT_EQ(fw::testing::unanswered(), 0);
}

TEST_F(ImportRoad, WhatIsNoRegularFileIsRefusedAtOnce)
{
    // A pipe would hold the program in its open for good, a device would never end.
    const QString fifo = files.filePath(QStringLiteral("pipe.csv"));
    // A named pipe (mode 0600) in the test folder, a device that never ends, and a folder: none is
    // a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = files.filePath(QStringLiteral("folder.csv"));
    QDir().mkpath(folder);
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), folder}) {
        SCOPED_TRACE(path.toStdString());
        const int windows = int(App::instance()->documentWindows().singleLine.size());
        answerImport(QStringLiteral("UTF-8"));
        fw::testing::pushText(path);
        // Answers the refusal message, which names the path and why it is refused; no window is
        // made.
        fw::testing::pushButton(2);
        app->showImportDialog();
        EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), windows);
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().last(), QStringLiteral("ファイルを開けませんでした。|") + path +
                                         QStringLiteral("\n通常のファイルではありません（デバイスやパイプなどは読み込めません）。"));
    }
    EXPECT_EQ(fw::testing::unanswered(), 0);
}

TEST_F(ImportRoad, AFileOverTheReadLimitIsRefusedNamingTheLimit)
{
    // The limit is 64 KiB = 65536 bytes. 4096 lines of 16 bytes are exactly 65536 bytes, and the
    // extra "x" makes 65537, one byte over.
    fw::setFileReadLimit(64 * 1024);
    const QByteArray line("0123456,abcdefg\n"); // 16 bytes
    const int windows = int(App::instance()->documentWindows().singleLine.size());
    EXPECT_EQ(import(QStringLiteral("over.csv"), line.repeated(4096) + "x", QStringLiteral("UTF-8"), {}, true), nullptr);
    EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), windows);
    // The refusal is the only message, and it states the limit in KB.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ファイルを開けませんでした。|") + files.filePath(QStringLiteral("over.csv")) +
                                      QStringLiteral("\nファイルが大きすぎます（読み込めるのは 64 KB までです）。")});
    // Up to the limit is fine.
    SingleLineWindow *w = import(QStringLiteral("at.csv"), line.repeated(4096));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->cells().rowCount(), 4095);
}

TEST_F(ImportRoad, TheProgressWindowStandsBeforeTheFileIsRead)
{
    if (testsupport::kSanitized)
        GTEST_SKIP() << "no memory figures under a sanitizer";
    // 18 bytes × 1048576 lines = 18 MiB, big enough that reading it before the progress window
    // shows would show up in resident memory.
    const QByteArray bytes = QByteArray("12345678,abcdefgh\n").repeated(1 << 20); // 18 MB
    const QString path = files.filePath(QStringLiteral("big.csv"));
    writeFile(path, bytes);
    // A small import first makes what every import shares (dialogs, fonts).
    ASSERT_NE(import(QStringLiteral("small.csv"), "a,b\n1,2\n"), nullptr);
    const int windows = int(App::instance()->documentWindows().singleLine.size());
    // Stays -1 if the progress window never came up and the act never ran; the ASSERT below tells
    // that case apart.
    qint64 grown = -1;
    QString label;
    const qint64 before = testsupport::residentNow();
    importWithProgress(path, [&](QProgressDialog *d) {
        // Taken when the progress window first shows; growth under a quarter of the file (about
        // 4.5 MiB) means the file had not yet been read.
        grown = testsupport::residentNow() - before;
        label = d->labelText();
        pressCancel(d);
    });
    EXPECT_EQ(label, QStringLiteral("「big.csv」を読み込んでいます…"));
    ASSERT_GE(grown, 0) << "no progress window came up";
    EXPECT_LT(grown, bytes.size() / 4) << "the file was read before the progress window stood";
    // A cancelled import may have made a window, but it must be gone again: each entry added since
    // the start is null.
    for (int i = windows; i < App::instance()->documentWindows().singleLine.size(); ++i)
        EXPECT_TRUE(App::instance()->documentWindows().singleLine[i].isNull()) << "a window of the cancelled import is left";
    EXPECT_TRUE(messages().isEmpty());
}

// Seconds long by their size (a million rows, lines of megabytes): the quick loop leaves them out.
using ImportRoadSlow = ImportRoad;

TEST_F(ImportRoadSlow, ACancelledImportGivesItsMemoryBack)
{
    QByteArray bytes;
    // A million short rows, each with one three-byte UTF-8 character in its middle field.
    for (int r = 0; r < 1000000; ++r)
        bytes += QByteArray::number(r) + ",\xE6\x9D\xB1,x\n";
    const QString path = files.filePath(QStringLiteral("rows.csv"));
    writeFile(path, bytes);
    // The person cancels once rows are going into the grid (the second half of the progress).
    const auto cancelLate = [](QProgressDialog *d) {
        // The timer belongs to the dialog and goes with it. Interval 0 polls at every pass of the
        // event loop, and the cancel comes once the value passes 500, the second half of the
        // progress.
        auto *watch = new QTimer(d);
        QObject::connect(watch, &QTimer::timeout, d, [d, watch] {
            if (d->value() > 500) {
                watch->stop();
                pressCancel(d);
            }
        });
        watch->start(0);
    };
    const auto cycle = [&] {
        importWithProgress(path, cancelLate);
        // Deletes the objects left for deferred deletion, so freed windows and dialogs are out of
        // the figures taken after a cycle.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The window is looked at every time the import tells its progress, so that the cancel comes
    // however fast the import runs.
    fw::LongTask::setYieldEvery(0);
    // The guard puts the usual yield count back even when an ASSERT leaves the test early.
    const auto yieldAsUsual = qScopeGuard([] { fw::LongTask::setYieldEvery(fw::LongTask::kYieldEvery); });
    cycle(); // the first import makes what every later one shares (fonts, caches)
    // The baselines come after the warm-up cycle, so only what three more cycles keep counts.
    const qint64 heap0 = testsupport::heapInUse(), resident0 = testsupport::residentNow();
    for (int i = 0; i < 3; ++i)
        cycle();
    const qint64 heap = testsupport::heapInUse() - heap0, resident = testsupport::residentNow() - resident0;

    // 5 << 20 = 5 MiB of heap growth across three cancelled imports of a million rows each.
    EXPECT_LT(heap, 5 << 20) << heap;
    // A sanitizer keeps freed blocks in quarantine, so only a plain build's pages tell.
    if (!testsupport::kSanitized) {
        EXPECT_LT(resident, 5 << 20) << resident;
    }
    for (const auto &w : App::instance()->documentWindows().singleLine)
        EXPECT_FALSE(w && w->sourceFile() == QFileInfo(path).absoluteFilePath()) << "a window of a cancelled import is left";
    // Every queued answer was used: each cycle asked for the options, the path and the progress
    // window.
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ImportRoadSlow, ALongLineCostsASmallMultipleOfItsText)
{
    if (testsupport::kSanitized)
        GTEST_SKIP() << "no memory figures under a sanitizer";
    // 8 << 20 = 8 MiB of line; each unit is 8 bytes, so the line is one unit repeated 1048576
    // times, followed by a short second line "x".
    constexpr qsizetype kLine = 8 << 20;
    const struct {
        const char *name;
        QByteArray unit;
        std::function<void(QWidget *)> setup;
        // Set where the line holds separators: a million fields are far more than 64 columns, so a
        // message comes and needs an answer; the line without separators is one field.
        bool wide;
    } cases[] = {
        {"no separator", "abcdefgh", {}, false},
        {"commas", "1234567,", {}, true},
        {"escaped commas", "12\\,456,", {}, true},
        {"spaces", "12  567 ",
         [](QWidget *d) {
             hands::click(d, "mixedButton");
             hands::tick(d, "mixedSpaceBox", true);
         },
         true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const QByteArray bytes = k.unit.repeated(kLine / k.unit.size()) + "\nx\n";
        // The peak is reset before the base is read, so the difference counts only this case's
        // import and painting.
        testsupport::resetPeakResident();
        const qint64 base = testsupport::residentNow();
        SingleLineWindow *w = import(QStringLiteral("long.txt"), bytes, QStringLiteral("UTF-8"), k.setup, k.wide);
        ASSERT_NE(w, nullptr);
        ASSERT_GE(w->grid()->geometry().columnCount(), 1);
        (void)testsupport::grab(w); // painted as the user sees it
        const qint64 peak = testsupport::peakResident() - base;
        // A margin, not the figure: the process carries what the tests before it left, and the
        // peak came to 10.0 times the file once in a shuffled order where it is 7.5–8.1 times
        // alone. The benchmark keeps a tight bound, 8 times, on one 50 MB line without
        // separators (bench_importmemory).
        EXPECT_LT(peak, 12 * bytes.size()) << peak / 1048576 << " MB at the peak";
        // Deleted so the next case's peak does not carry this window.
        delete w;
    }
}

TEST_F(ImportRoad, ShiftJisAndUtf16FilesReadAlike)
{
    // UTF-16 little-endian with its byte-order mark FF FE, each character written low byte first.
    QByteArray utf16("\xFF\xFE");
    for (const QChar ch : QStringLiteral("名,b\nりんご,2\n"))
        utf16 += char(ch.unicode() & 0xFF), utf16 += char(ch.unicode() >> 8);
    // The same two lines in two encodings must give the same heading and the same first cell.
    for (const auto &[enc, bytes] : {std::pair{QStringLiteral("Shift-JIS"), QByteArray("\x96\xBC,b\n\x82\xE8\x82\xF1\x82\xB2,2\n")},
                                     std::pair{QStringLiteral("UTF-16"), utf16}}) {
        SingleLineWindow *w = import(QStringLiteral("j.txt"), bytes, enc);
        ASSERT_NE(w, nullptr) << enc.toStdString();
        EXPECT_EQ(w->grid()->geometry().columnCount(), 2);
        EXPECT_EQ(w->grid()->cells().heading(0), QStringLiteral("名"));
        EXPECT_EQ(w->grid()->shownCellText(0, 0), QStringLiteral("りんご"));
    }
}

TEST_F(ImportRoad, TextWithoutFieldsOpensNothing)
{
    const auto mixedNone = [](QWidget *d) { hands::click(d, "mixedButton"); };
    // An empty file, a file of line breaks only, and a comma file read as mixed with no box
    // ticked: each is refused with one message, with no window and no new menu row.
    const std::pair<QByteArray, std::function<void(QWidget *)>> cases[] = {
        {"", {}}, {"\n\n\n", {}}, {"a,b\n", mixedNone}};
    for (const auto &[bytes, setup] : cases) {
        const int windows = int(App::instance()->documentWindows().singleLine.size());
        const int rows = app->windowMenuRows();
        EXPECT_EQ(import(QStringLiteral("e.txt"), bytes, QStringLiteral("UTF-8"), setup, true), nullptr);
        EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), windows);
        EXPECT_EQ(app->windowMenuRows(), rows);
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().last(), QStringLiteral("列のないデータは開けません。|"));
    }
}

TEST_F(ImportRoad, BytesTheChosenEncodingCannotReadAreReportedAndTheTableStillOpens)
{
    // Shift-JIS bytes read as UTF-8: the user hears of it once, and sees what was read.
    SingleLineWindow *w = import(QStringLiteral("sj.txt"), "\x96\xBC,b\nx,y\n", QStringLiteral("UTF-8"), {}, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->grid()->geometry().columnCount(), 2);
    EXPECT_TRUE(w->grid()->cells().heading(0).contains(QChar(0xFFFD)));
    EXPECT_EQ(w->grid()->shownCellText(0, 1), QStringLiteral("y"));
    const QString told = QStringLiteral("読めない文字がありました。|文字コード「UTF-8」として読めない部分は「\uFFFD」に置き換えました。文字コードを確かめてください。\n");
    // The message counts 2 bad bytes and names the place as the heading (見出し) of column 1, with
    // the bytes in hex.
    EXPECT_EQ(messages(), QStringList{told + QStringLiteral("読めなかったバイトは全部で2個です。\n見出し・1列目のバイト 96 BC")});
    // The first places are named, in the rows too, with the column's heading, each once with
    // its bytes: those that came one after another as one run.
    import(QStringLiteral("sj3.txt"), "a,b\nx,\x96\xBC\xE3\x81\x82\xE3\x81\n", QStringLiteral("UTF-8"), {}, true);
    EXPECT_EQ(messages().value(1), told + QStringLiteral("読めなかったバイトは全部で4個です。\n"
                                                         "1行目・2列目「b」のバイト 96 BC、E3 81"));
    // A file that holds a real U+FFFD of its own before the bad byte: the place named is the bad
    // byte's, not the first mark's.
    import(QStringLiteral("fffd.txt"), "a,b\n\xEF\xBF\xBD,y\nx,\xEF\xBF\xBDz\xFF\n", QStringLiteral("UTF-8"), {}, true);
    EXPECT_EQ(messages().value(2), told + QStringLiteral("読めなかったバイトは全部で1個です。\n2行目・2列目「b」のバイト FF"));
    // Many bad bytes in many cells: all of them counted, the first three cells named, a cell's
    // long run cut short.
    import(QStringLiteral("many.txt"),
           "a,b\n\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF,\xFE\nx,\xFF\n\xFF,y\nz," + QByteArray(40, '\xFF') + "\n",
           QStringLiteral("UTF-8"), {}, true);
    EXPECT_EQ(messages().value(3), told + QStringLiteral("読めなかったバイトは全部で51個です。\n"
                                                         "1行目・1列目「a」のバイト FF FF FF FF FF FF…\n"
                                                         "1行目・2列目「b」のバイト FE\n"
                                                         "2行目・2列目「b」のバイト FF"));
    // The same bytes in their own encoding read cleanly and say nothing.
    ASSERT_NE(import(QStringLiteral("sj2.txt"), "\x96\xBC,b\nx,y\n", QStringLiteral("Shift-JIS")), nullptr);
    // Still 4: the Shift-JIS read added no message.
    EXPECT_EQ(messages().size(), 4);
    EXPECT_EQ(fw::testing::unanswered(), 0);
}

TEST_F(ImportRoad, AFileThatCannotBeReadIsReportedAndNoWindowMade)
{
    const int windows = int(App::instance()->documentWindows().singleLine.size());
    answerImport(QStringLiteral("UTF-8"));
    const QString missing = files.filePath(QStringLiteral("gone.txt"));
    fw::testing::pushText(missing);
    // A missing file gets the bare refusal naming its path, with no reason line, and no window.
    fw::testing::pushButton(2);
    app->showImportDialog();
    EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), windows);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ファイルを開けませんでした。|") + missing});
}

TEST_F(ImportRoad, CancellingEitherDialogDoesNothing)
{
    const int windows = int(App::instance()->documentWindows().singleLine.size());
    // Button 0 cancels the options dialog, so the open dialog is never asked for.
    fw::testing::pushButton(0); // the options dialog: キャンセル
    app->showImportDialog();
    answerImport(QStringLiteral("UTF-8"));
    // An empty path answers the open dialog as cancelled.
    fw::testing::pushText(QString()); // the Open dialog: cancelled
    app->showImportDialog();
    EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), windows);
    EXPECT_TRUE(messages().isEmpty());
    QStringList kinds;
    for (const auto &r : fw::testing::asked())
        kinds << r.kind;
    // Asked in order: the options dialog, the options dialog again, then the open dialog once;
    // neither cancel led any further.
    EXPECT_EQ(kinds, (QStringList{"dialog:ImportOptionsDialog", "dialog:ImportOptionsDialog", "open"}));
}

TEST_F(ImportRoad, CancellingALongImportInItsProgressWindowLeavesNoWindow)
{
    // 3000 rows under a heading line: short work, so the window comes only because the delay is 0.
    QByteArray text = "a,b,c\n";
    for (int i = 0; i < 3000; ++i)
        text += QByteArray::number(i) + ",x,y\n";
    const QString path = files.filePath(QStringLiteral("long.csv"));
    writeFile(path, text);
    const int windows = int(App::instance()->documentWindows().singleLine.size());
    fw::LongTask::setShowAfter(0); // short work here: the window comes up at the first look at the clock
    answerImport(QStringLiteral("UTF-8"));
    fw::testing::pushText(path);
    bool shown = false;
    fw::testing::Answer cancel;
    cancel.expectKind = QStringLiteral("progress");
    cancel.act = [&shown](QWidget *w) {
        // Records whether the progress window was visible when it was handed over, before
        // cancelling it.
        shown = w->isVisible();
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("キャンセル"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    fw::testing::push(cancel);
    app->showImportDialog();
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    // Deferred deletions run first, so the checks below see the cancelled import's windows already
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(shown);
    EXPECT_EQ(fw::testing::pending(), 0);
    for (int i = windows; i < App::instance()->documentWindows().singleLine.size(); ++i)
        EXPECT_TRUE(App::instance()->documentWindows().singleLine[i].isNull()) << "a window of the cancelled import is left";
    // No visible document window or progress dialog may remain after the cancel.
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t->isVisible() && (qobject_cast<DocumentWindow *>(t) || qobject_cast<QProgressDialog *>(t)));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ImportRoad, TheSameFileTwiceMakesTwoWindows)
{
    // The counts before the imports, to show that two imports of one file add two windows and two
    // menu rows.
    const int s = App::instance()->documentWindows().lastSingleLine;
    const int rows = app->windowMenuRows();
    SingleLineWindow *a = import(QStringLiteral("x.txt"), "a,b\n1,2\n");
    SingleLineWindow *b = import(QStringLiteral("x.txt"), "a,b\n1,2\n");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // lastSingleLine moved on twice: the second import made its own window rather than reusing the
    // first.
    EXPECT_EQ(App::instance()->documentWindows().lastSingleLine, s + 2);
    EXPECT_EQ(app->windowMenuRows(), rows + 2);
}

namespace {

// The import dialog answered by a person's act; the options it gave back.
std::optional<exchange::ImportOptions> askImport(std::function<void(QWidget *)> act)
{
    fw::testing::pushAct(std::move(act));
    // ask() returns nullopt when the dialog is cancelled, as EscapeCancels shows.
    return ImportOptionsDialog().ask();
}

} // namespace

TEST(ImportDialog, DefaultsAndSeparatorControls)
{
    const auto o = askImport([](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("読み込み設定"));
        EXPECT_EQ(d->size(), QSize(380, 340));
        for (const char *box : {"mixedCommaBox", "mixedTabBox", "mixedSpaceBox"})
            EXPECT_FALSE(hands::control(d, box)->isEnabled()) << box;
        // The separator line of the encoding list cannot be chosen.
        auto *popup = hands::control<QComboBox>(d, "encodingPopup");
        QStringList items;
        for (int i = 0; i < popup->count(); ++i)
            items << popup->itemText(i);
        EXPECT_EQ(items, (QStringList{"Shift-JIS", "UTF-8", "UTF-16", "", "JIS", "EUC"}));
        auto *model = qobject_cast<QStandardItemModel *>(popup->model());
        ASSERT_NE(model, nullptr);
        // Item 3 is the empty separator line between the two groups of encodings; its item is
        // disabled so it cannot be picked.
        EXPECT_FALSE(model->item(3)->isEnabled());
        hands::click(d, "okButton");
    });
    ASSERT_TRUE(o.has_value());
    // The defaults: comma (-1), a heading line, Shift-JIS, quotes cut, zeros kept, and a backslash
    // before a comma not a separator.
    EXPECT_EQ(o->sepCode, -1);
    EXPECT_TRUE(o->header);
    EXPECT_EQ(o->encoding, QStringLiteral("Shift-JIS"));
    EXPECT_TRUE(o->cutQuotes);
    EXPECT_FALSE(o->cutZeros);
    EXPECT_TRUE(o->backslashComma);

    // Tab, and mixed: the boxes count 100, 10 and 1.
    struct Case {
        const char *separator;
        bool c, t, s;
        int code;
    };
    // Tab gives -2; mixed gives 100 for comma, 10 for tab and 1 for space, summed: comma and space
    // give 101, all three 111, none 0.
    for (const Case &k : {Case{"tabButton", 0, 0, 0, -2}, Case{"mixedButton", 0, 0, 0, 0},
                          Case{"mixedButton", 1, 0, 0, 100}, Case{"mixedButton", 0, 1, 1, 11},
                          Case{"mixedButton", 1, 1, 1, 111}, Case{"mixedButton", 1, 0, 1, 101}}) {
        const auto chosen = askImport([&k](QWidget *d) {
            hands::click(d, k.separator);
            // Compared as strings: k.separator is a const char *, and pointer equality with a
            // literal is not guaranteed.
            if (k.separator == std::string("mixedButton")) {
                hands::tick(d, "mixedCommaBox", k.c);
                hands::tick(d, "mixedTabBox", k.t);
                hands::tick(d, "mixedSpaceBox", k.s);
            }
            hands::click(d, "okButton");
        });
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->sepCode, k.code) << k.separator << k.c << k.t << k.s;
    }

    // Leaving the mixed choice unticks and disables the boxes; coming back enables them unticked.
    const auto back = askImport([](QWidget *d) {
        hands::click(d, "mixedButton");
        for (const char *box : {"mixedCommaBox", "mixedTabBox", "mixedSpaceBox"})
            hands::tick(d, box, true);
        hands::click(d, "tabButton");
        for (const char *box : {"mixedCommaBox", "mixedTabBox", "mixedSpaceBox"}) {
            auto *b = hands::control<QCheckBox>(d, box);
            EXPECT_FALSE(b->isEnabled() || b->isChecked()) << box;
        }
        hands::click(d, "mixedButton");
        for (const char *box : {"mixedCommaBox", "mixedTabBox", "mixedSpaceBox"}) {
            auto *b = hands::control<QCheckBox>(d, box);
            EXPECT_TRUE(b->isEnabled() && !b->isChecked()) << box;
        }
        hands::click(d, "commaButton");
        hands::click(d, "okButton");
    });
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->sepCode, -1);
}

TEST(ImportDialog, CaptionsAndPlaces)
{
    ImportOptionsDialog d;
    // Each control's object name, caption and four figures of its place in the dialog.
    expectLayout(&d, {{"cancelButton", "キャンセル", 192, 300, 82, 20},
                      {"okButton", "実行", 286, 300, 70, 20},
                      {"separatorGroup", "区切り", 30, 45, 280, 130},
                      {"commaButton", "カンマ", 50, 70, 80, 20},
                      {"tabButton", "タブ", 50, 95, 80, 20},
                      {"mixedButton", "複合", 50, 120, 80, 20},
                      {"mixedCommaBox", "カンマ", 70, 145, 70, 20},
                      {"mixedTabBox", "タブ", 145, 145, 60, 20},
                      {"mixedSpaceBox", "スペース", 210, 145, 70, 20},
                      {"headerBox", "先頭行をヘッダにする", 40, 180, 150, 20},
                      {"encodingLabel", "テキストエンコーディング", 30, 17, 150, 20},
                      {"encodingPopup", "", 195, 15, 110, 20},
                      {"removeQuotesBox", "ダブルクォーテーションを削除する（CSV時）", 40, 210, 290, 20},
                      {"removeZerosBox", "数値の余分な0を削除する（CSV時）", 40, 235, 240, 20},
                      {"backslashCommaBox", "バックスラッシュ＋カンマは区切り記号としない", 40, 265, 300, 20}});
    // OK is the dialog's default button, so Return accepts it.
    EXPECT_TRUE(hands::control<QPushButton>(&d, "okButton")->isDefault());
}

TEST(ImportDialog, EscapeCancels)
{
    EXPECT_EQ(askImport([](QWidget *d) {
                  hands::tick(d, "headerBox", false);
                  // Escape closes the dialog and gives nullopt even after the header box was
                  // changed.
                  QTest::keyClick(d, Qt::Key_Escape);
                  EXPECT_FALSE(d->isVisible());
              }),
              std::nullopt);
}

TEST_F(ImportRoad, AMultiLineWindowMadeForAnImportLoadsLikeASingleLineOne)
{
    const QString path = files.filePath(QStringLiteral("m.txt"));
    // A heading line, one full row and one short row: the short row's second cell stays empty.
    writeFile(path, "a,b\n1,2\n3\n");
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("UTF-8");
    fw::LongTask task(QStringLiteral("読み込んでいます…"));
    // Read without any dialog; the table is then moved into the window, which takes it over.
    exchange::ImportRead read = exchange::readImport(path, o, task);
    ASSERT_TRUE(read.ok() && read.table);
    auto *m = new MultiLineWindow();
    // Added to the multi-line list by hand, as the import dialog would add a single-line window.
    App::instance()->documentWindows().multiLine.append(m);
    m->setSourceFile(path);
    m->startImported(std::move(read.table));
    MultiLineGridWidget *g = m->grid();
    ASSERT_EQ(g->columnLayout().tableModel().columns(), 2);
    ASSERT_EQ(g->columnLayout().tableModel().rows(), 2);
    EXPECT_EQ(g->columnLayout().tableModel().heading(1), QStringLiteral("b"));
    EXPECT_EQ(g->columnLayout().grid().shownCellText(0, 1), QStringLiteral("2"));
    EXPECT_EQ(g->columnLayout().grid().shownCellText(1, 0), QStringLiteral("3"));
    // The short row "3" gives an empty second cell, not a missing one.
    EXPECT_EQ(g->columnLayout().grid().shownCellText(1, 1), QString());
    EXPECT_EQ(DocumentWindowProbe(*m).statusText(), QStringLiteral("[0,0] 2列 x 2行"));
    // An imported table is a changed document in this window kind too.
    EXPECT_TRUE(m->document().isModified());
}

// Latin-1 texts come in a byte a character: the rows the import reads keep them so, and a
// multi-line window takes them from those rows as they are; every text reads as the file has it,
// Japanese ones beside them in the same rows.
TEST_F(ImportRoad, Latin1TextsComeInAByteACharacterInBothWindowKinds)
{
    // Mixes Latin-1 texts (café, naïve, ÿ), Japanese ones, an empty cell and digits, so that each
    // column holds more than one kind.
    const QList<QStringList> rows = {{QStringLiteral("10000001"), QStringLiteral("山田　太郎"), QStringLiteral("café")},
                                     {QStringLiteral("10000002"), QString(), QStringLiteral("naïve")},
                                     {QStringLiteral("x"), QStringLiteral("東京都"), QStringLiteral("ÿ")}};
    QString text = QStringLiteral("ID,氏名,備考\n");
    for (const QStringList &row : rows)
        text += row.join(u',') + u'\n';
    const QString path = files.filePath(QStringLiteral("latin1.txt"));
    writeFile(path, text.toUtf8());
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("UTF-8");
    const auto expectCells = [&](const model::TableModel &t, const char *kind) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(t.rows(), int(rows.size()));
        ASSERT_EQ(t.columns(), 3);
        for (int r = 0; r < t.rows(); ++r)
            for (int c = 0; c < 3; ++c) {
                const model::CellView v = t.textView(r, c);
                EXPECT_EQ(v.toString(), rows[r][c]) << r << "," << c;
                // A cell counts as Latin-1 only if it is not empty and each of its characters is
                // below 0x100; the empty cell must not come in Latin-1 form.
                const bool latin1 = !rows[r][c].isEmpty() && std::all_of(rows[r][c].begin(), rows[r][c].end(), [](QChar ch) { return ch.unicode() < 0x100; });
                EXPECT_EQ(v.form() == model::CellView::Form::Latin1, latin1) << r << "," << c;
            }
    };
    {
        fw::LongTask task(QStringLiteral("読み込んでいます…"));
        exchange::ImportRead read = exchange::readImport(path, o, task);
        ASSERT_TRUE(read.ok() && read.table);
        expectCells(*read.table, "the rows read");
    }
    fw::LongTask task(QStringLiteral("読み込んでいます…"));
    exchange::ImportRead read = exchange::readImport(path, o, task);
    ASSERT_TRUE(read.ok() && read.table);
    // The window takes the second table as it is and must keep the same texts and forms.
    auto *m = new MultiLineWindow();
    App::instance()->documentWindows().multiLine.append(m);
    m->setSourceFile(path);
    m->startImported(std::move(read.table));
    // The multi-line store keeps a column narrow while all its texts are Latin-1: every column
    // here but the names'.
    expectCells(m->grid()->columnLayout().tableModel(), "a multi-line window");
}

TEST_F(ImportRoad, BytesOfEveryEncodingComeInAsTheirText)
{
    // One file per sample: a heading line "h,i" and one row of two cells.
    auto le16 = [](const QString &s) {
        // Little-endian UTF-16 written without a byte-order mark, unlike the UTF-16 file in
        // ShiftJisAndUtf16FilesReadAlike.
        QByteArray b;
        for (QChar c : s)
            b += char(c.unicode() & 0xFF), b += char(c.unicode() >> 8);
        return b;
    };
    const struct {
        const char *encoding;
        QByteArray bytes;
        const char16_t *cell0, *cell1;
        // False where some bytes cannot be read and the expected cell holds U+FFFD: those imports
        // show a message, and import is told to answer it.
        bool whole;
    } samples[] = {
        {"Shift-JIS", "h,i\n\x81\x60,\x5C\x31\n", u"\uFF5E", u"\\1", true},
        {"Shift-JIS", QByteArray("h,i\nx\x1Ay,\x7F\x1C\n"), u"x\u001Ay", u"\u007F\u001C", true},
        {"Shift-JIS", "h,i\na,\x82\n", u"a", u"\uFFFD", false},
        {"Shift-JIS", "h,i\nb,\xFF\xFE\n", u"b", u"\uFFFD\uFFFD", false},
        {"EUC", "h,i\n\xA4\xA2\xA4\xA4\xA4\xA6,\x8E\xB1\n", u"あいう", u"ｱ", true},
        {"JIS", "h,i\n\x1B$B$\"\x1B(B,\x1B(J\\\x1B(B\n", u"あ", u"¥", true},
        {"UTF-16", le16(QStringLiteral("h,i\n表,a\n")), u"表", u"a", true},
        {"UTF-8", "h,i\n\xE3\x80\x9C,\xC2\xA5\n", u"〜", u"¥", true},
    };
    for (const auto &s : samples) {
        SCOPED_TRACE(s.encoding);
        const qsizetype before = messages().size();
        // !s.whole queues the message answer only for the samples with unreadable bytes.
        SingleLineWindow *w = import(QStringLiteral("s.txt"), s.bytes, QString::fromUtf8(s.encoding), {}, !s.whole);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->grid()->geometry().columnCount(), 2);
        EXPECT_EQ(w->grid()->cells().heading(0), QStringLiteral("h"));
        EXPECT_EQ(w->grid()->shownCellText(0, 0), QString::fromUtf16(s.cell0));
        EXPECT_EQ(w->grid()->shownCellText(0, 1), QString::fromUtf16(s.cell1));
        // A message comes exactly when the sample is not whole, and never for a sample that reads
        // cleanly.
        EXPECT_EQ(messages().size() > before, !s.whole);
    }
}
