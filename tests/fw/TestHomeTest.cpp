// A test executable run by hand, outside tools/test, leaves nothing in the temporary folder: not
// its private home, not Qt's runtime folder where the session names none, not what a child that
// left through _Exit (a death test's) had made.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

const char kInsideCopy[] = "QUELMO_TEST_HOME_COPY";

// The copy the test below runs: it asks Qt for its runtime folder and has a child that makes a
// temporary folder and file, then leaves through _Exit without removing them.
TEST(TestHome, InsideTheCopy)
{
    if (qEnvironmentVariableIsEmpty(kInsideCopy))
        GTEST_SKIP() << "the copy of TestHome.ARunByHandLeavesNothingInTheTemporaryFolder";
    const QString home = QDir::homePath();
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).startsWith(home + u'/'));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir folder;
            QTemporaryFile file;
            std::_Exit(folder.isValid() && file.open() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TestHome, ARunByHandLeavesNothingInTheTemporaryFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    // Started as by hand: not as this run's child, and in a session that names no runtime folder.
    env.remove(QStringLiteral("QUELMO_TEST_HOME"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QString::fromLatin1(kInsideCopy), QStringLiteral("1"));
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TestHome.InsideTheCopy")});
    ASSERT_TRUE(copy.waitForFinished(120000)) << "the copy did not end";
    const QByteArray out = copy.readAll();
    EXPECT_EQ(copy.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
