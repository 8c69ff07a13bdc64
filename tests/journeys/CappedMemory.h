#pragma once
// Journeys on a machine that runs out of memory. The shortage is real: the journey runs in a
// process of its own (the same test executable again, asked for this one test) whose address
// space is capped (RLIMIT_AS) a little above what it holds when the person acts, so that the
// program's own allocations fail, on every thread it or Qt started.
#include "journeys/Journey.h"
#include "model/CellView.h"
#include "support/AddressSpace.h"

#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/resource.h>

namespace journey::capped {

inline constexpr char kChildVariable[] = "QUELMO_MEMORY_SHORTAGE_CHILD";

// Whether this process is the child that does the journey.
inline bool inChild()
{
    return !qEnvironmentVariableIsEmpty(kChildVariable);
}

// A document of `rows` rows of `columns` cells, each holding `text`, written straight from its
// counts.
inline QByteArray uniformDocument(int columns, int rows, const QString &text, bool multiLine, bool checked = false)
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

using testsupport::addressSpace;
using testsupport::capAddressSpace;
using testsupport::liftCap;

// Runs the current test again in a child process, where it does the journey (inChild()), and
// passes when the child did: the child ends by itself, alive, within the time given.
inline void runInAChild(int patienceMs = 180000)
{
#ifdef QUELMO_TEST_ASAN
    // The address sanitizer reserves terabytes of shadow memory up front: no process of it can
    // run under an address-space cap.
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space cap (RLIMIT_AS)";
#endif
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))});
    const bool ended = child.waitForFinished(patienceMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray out = child.readAll();
    EXPECT_TRUE(ended) << "the program hangs:\n"
                       << out.constData();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the program died:\n"
                                                        << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

// The save chooser used as a person uses it: it comes up and is drawn (showing, when asked, at
// least `listed` entries of the folder it opens on), the whole path is typed into its name field
// (its completion coming up on the way) and Return pressed.
inline void typeIntoTheSaveChooser(QWidget *chooser, const QString &path, int listed = 0)
{
    chooser->show();
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser, 30000));
    chooser->repaint();
    if (listed > 0) {
        auto *list = chooser->findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= listed; }, 30000))
            << list->model()->rowCount(list->rootIndex()) << " entries listed";
    }
    auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier); // the name it offers goes
    for (const QChar ch : path) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(name, char(ch.unicode()));
        else // a character the keyboard has no key for arrives with its text alone
            QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(name, Qt::Key_Return);
}

// The save chooser answered that way.
inline void answerTheSaveChooserWith(const QString &path, int listed = 0)
{
    fw::testing::Answer a;
    a.expectKind = QStringLiteral("save");
    a.text = path;
    a.button = 1;
    a.act = [path, listed](QWidget *chooser) { typeIntoTheSaveChooser(chooser, path, listed); };
    fw::testing::push(a);
}

// A cell of "あいう" with "編集" typed in wherever the click put the caret.
inline bool typedInto(QString cell)
{
    return cell.size() == 5 && cell.remove(QStringLiteral("編集")) == QStringLiteral("あいう");
}

// A saved table of two columns of "あいう" whose third cell was typed into: every cell is there.
inline void expectEveryCellAndTheEdit(const docfile::Document &saved, int rows)
{
    ASSERT_EQ(saved.columns(), 2);
    ASSERT_EQ(saved.rows(), rows);
    int plain = 0;
    for (const QString &cell : saved.cells)
        plain += cell == QStringLiteral("あいう");
    EXPECT_EQ(plain, 2 * rows - 1);
    EXPECT_TRUE(typedInto(saved.cells.value(2))) << qPrintable(saved.cells.value(2));
}

} // namespace journey::capped
