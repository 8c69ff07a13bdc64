// A person's machine runs out of memory in the middle of a command: opening a document that
// describes more cells than there is room for, importing a text too large for what is left, or
// making columns for a long table. The command stops with 「メモリが足りません。」, the program goes
// on, the document the command worked on is as it was and the other open document is untouched.
//
// The shortage is real: each journey runs in a process of its own (this test executable again,
// asked for this one test) whose address space is capped (RLIMIT_AS) a little above what it
// holds when the command starts, so that the command's own allocations fail.
#include "journeys/Journey.h"
#include "common/CautionDlg.h"
#include "support/ShownMessages.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <sched.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUELMO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELMO_TEST_ASAN 1
#endif
#endif

using namespace journey;

namespace {

const char kChildVariable[] = "QUELMO_MEMORY_SHORTAGE_CHILD";
const QString kShortage = QStringLiteral("メモリが足りません。");

bool inChild()
{
    return !qEnvironmentVariableIsEmpty(kChildVariable);
}

// The address space the process holds now (VmSize), in bytes.
qint64 addressSpace()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Qt paints and converts large images in pieces on its own pool of threads, started as they are
// first needed, and waits for the pieces; a thread that cannot start under the cap (its stack
// is address space too) would leave that wait for ever. The pool's thread is started here,
// before the cap: it waits idle for the next pieces.
void startPaintingThreads()
{
    QImage canvas(2048, 2048, QImage::Format_RGB32);
    QPainter p(&canvas);
    p.fillRect(canvas.rect(), Qt::white);
    p.end();
    const QImage converted = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Q_UNUSED(converted);
}

// From now on the process may hold only `room` bytes more than it does; lift() takes the cap away.
void capAddressSpace(qint64 room)
{
    startPaintingThreads();
    rlimit r{};
    getrlimit(RLIMIT_AS, &r);
    r.rlim_cur = rlim_t(addressSpace() + room);
    setrlimit(RLIMIT_AS, &r);
}

void liftCap()
{
    rlimit r{};
    getrlimit(RLIMIT_AS, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_AS, &r);
}

// A document of `rows` rows of `columns` cells, each holding `text`, written straight from its
// counts.
QByteArray uniformDocument(int columns, int rows, const QString &text, bool multiLine, bool checked = false)
{
    docfile::Document d;
    d.pref[docfile::SetRowHeightMode] = multiLine ? 2 : 0;
    d.pref[docfile::SetFontSize] = 12;
    d.prefS[0] = "osaka";
    d.cellText = [text](int32_t, int32_t) { return QStringView(text); };
    d.resize(columns, rows);
    for (int c = 0; c < columns; ++c) {
        docfile::ColumnInfo info;
        info.width = 60;
        if (checked)
            info.kind = docfile::KindCheck;
        d.rinfo[c] = info.pack();
        d.headings[c] = QStringLiteral("列%1").arg(c + 1);
    }
    for (int r = 0; r < rows; ++r)
        d.rowHeights[r] = 18;
    if (checked)
        d.checked.assign(size_t(rows) * size_t(columns), 1);
    return docfile::write(d);
}

class MemoryShortageJourney : public Journey {
protected:
    // Runs this same test in a child process, where it does the journey (inChild()), and
    // passes when the child did.
    void runInAChild()
    {
#ifdef QUELMO_TEST_ASAN
        // The address sanitizer reserves terabytes of shadow memory up front: no process of it
        // can run under an address-space cap.
        GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Qt paints large areas in pieces on a pool of threads it starts as it needs them, and
        // waits for the pieces: under the cap a thread that cannot start would leave that wait
        // for ever. The child works on one processor, so the pool holds one thread, started
        // before the cap (startPaintingThreads), and threads take small stacks.
        child.setChildProcessModifier([] {
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
                for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
                    if (CPU_ISSET(cpu, &allowed)) {
                        cpu_set_t one;
                        CPU_ZERO(&one);
                        CPU_SET(cpu, &one);
                        sched_setaffinity(0, sizeof one, &one);
                        break;
                    }
                }
            }
            rlimit stack{};
            getrlimit(RLIMIT_STACK, &stack);
            stack.rlim_cur = std::min<rlim_t>(stack.rlim_cur, rlim_t(2) << 20);
            setrlimit(RLIMIT_STACK, &stack);
        });
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2")
                         .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))});
        EXPECT_TRUE(child.waitForFinished(180000)) << "the child process did not end";
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the program died:\n"
                                                            << out.constData();
        EXPECT_EQ(child.exitCode(), 0) << out.constData();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
    }

    // The other document a person has open: its title, its status line and its cells as a save
    // writes them, before and after.
    struct Other {
        QString path;
        QString title;
        QString status;
    };
    Other openOther(bool multiLine = true)
    {
        DocShape shape;
        shape.multiLine = multiLine;
        shape.columns = 3;
        shape.rows = 4;
        Other o;
        o.path = writeDocument(QStringLiteral("ほかの書類.qlm"), shape);
        return o;
    }
    // Brings the other document's window to the front through the Window menu, and reads it.
    void lookAtOther(Other &o)
    {
        choose(QStringLiteral("ウィンドウ"), QStringLiteral("ほかの書類.qlm"));
        settle();
        o.title = title();
        o.status = statusLine();
    }
    // What the other window shows is what it showed, and saved under another name it writes
    // the cells it was opened with.
    void expectOtherUntouched(const Other &before)
    {
        Other now = before;
        lookAtOther(now);
        EXPECT_EQ(now.title, before.title);
        EXPECT_EQ(now.status, before.status);
        const QString copy = dir.filePath(QStringLiteral("写し.qlm"));
        fw::testing::pushText(copy);
        choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
        settle();
        const docfile::Document saved = readDocument(copy);
        ASSERT_EQ(saved.columns(), 3);
        ASSERT_EQ(saved.rows(), 4);
        EXPECT_EQ(saved.cells.value(3 * 3 + 2), QStringLiteral("r3c2"));
    }
    static bool shortageShown()
    {
        for (const QString &m : testsupport::shownMessages())
            if (m.startsWith(kShortage + u'|'))
                return true;
        return false;
    }
    static int documentWindows()
    {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += qobject_cast<ListWinBase *>(t) && t->isVisible();
        return n;
    }
};

} // namespace

TEST_F(MemoryShortageJourney, OpeningADocumentOfMoreCellsThanThereIsRoomForStopsThatOpenAlone)
{
    if (!inChild())
        return runInAChild();
    Other other = openOther();
    // 100 000 rows of 64 one-letter cells: 32 MB of file, three times that as a table.
    const QString big = dir.filePath(QStringLiteral("大きな表.qlm"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uniformDocument(64, 100000, QStringLiteral("a"), true));
    }
    start({other.path});
    lookAtOther(other);

    fw::testing::pushText(big); // the Open dialog
    fw::testing::pushButton(Globals::CautionAction);
    // Room to read the file, which goes by a few megabytes at a time, not to make its table (at
    // least five bytes a cell: a count of where its text lies and the text).
    capAddressSpace(QFileInfo(big).size() / 2);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();
    liftCap();

    EXPECT_TRUE(shortageShown()) << qPrintable(testsupport::shownMessages().join(u'\n'));
    EXPECT_EQ(documentWindows(), 1) << "a window of the document that did not open is left";
    expectOtherUntouched(other);
}

TEST_F(MemoryShortageJourney, ImportingATextLargerThanThereIsRoomForStopsThatImportAlone)
{
    if (!inChild())
        return runInAChild();
    Other other = openOther();
    // 64 short fields a line: each line takes several times its bytes as a row of cells.
    const QString text = dir.filePath(QStringLiteral("大きなデータ.csv"));
    {
        QByteArray line;
        for (int c = 0; c < 64; ++c)
            line += c ? ",a" : "a";
        line += '\n';
        QByteArray block;
        for (int i = 0; i < 1000; ++i)
            block += line;
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 320; ++i)
            f.write(block);
    }
    start({other.path});
    lookAtOther(other);

    fw::testing::pushButton(1); // 実行, the import options as they stand
    fw::testing::pushText(text);
    fw::testing::pushButton(Globals::CautionAction);
    // A third of what its rows take.
    capAddressSpace(96 << 20);
    choose(QStringLiteral("ファイル"), QStringLiteral("テキスト読み込み..."));
    settle();
    liftCap();

    EXPECT_TRUE(shortageShown()) << qPrintable(testsupport::shownMessages().join(u'\n'));
    EXPECT_EQ(documentWindows(), 1) << "a window of the import that failed is left";
    expectOtherUntouched(other);
}

TEST_F(MemoryShortageJourney, MakingColumnsForALongTableLeavesItAsItWas)
{
    constexpr int kLongRows = 500000;
    if (!inChild())
        return runInAChild();
    Other other = openOther();
    const QString longTable = dir.filePath(QStringLiteral("長い表.qlm"));
    {
        QFile f(longTable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uniformDocument(1, kLongRows, QStringLiteral("true"), true, true));
    }
    start({other.path, longTable});
    lookAtOther(other);
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("長い表.qlm"));
    settle();
    const QString title0 = title(), status0 = statusLine();
    ASSERT_TRUE(status0.endsWith(QStringLiteral("1列 x %1行").arg(kLongRows))) << qPrintable(status0);

    fw::testing::pushAct([](QWidget *w) {
        auto *field = w->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("63"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    fw::testing::pushButton(Globals::CautionAction);
    // A column of check boxes, all checked: 63 columns more take some 30 MB of check marks for
    // the 500 000 rows (a table without marks keeps no storage for columns that hold nothing):
    // room for a third of them.
    capAddressSpace(10 << 20);
    choose(QStringLiteral("表"), QStringLiteral("ｎ列生成..."));
    settle();
    liftCap();

    EXPECT_TRUE(shortageShown()) << qPrintable(testsupport::shownMessages().join(u'\n'));
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("長い表.qlm"));
    settle();
    EXPECT_EQ(title(), title0) << "the document is marked changed";
    EXPECT_EQ(statusLine(), status0);
    // Saved under another name, it is the table it was.
    const QString copy = dir.filePath(QStringLiteral("長い表の写し.qlm"));
    fw::testing::pushText(copy);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    const QByteArray head = fileBytes(copy);
    EXPECT_EQ(docfile::peekHeader(head).pref[docfile::SetColumns], 1);
    EXPECT_EQ(docfile::peekHeader(head).pref[docfile::SetRows], kLongRows);
    expectOtherUntouched(other);
}
