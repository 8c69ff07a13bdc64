// Every test executable starts here: an offscreen QApplication, a private home folder so that
// no test touches the real preferences, the fonts of tests/fonts.conf whatever the machine has
// installed, and scripted dialogs whose queue is checked after each test.
#include "fw/Application.h"
#include "fw/Memory.h"
#include "fw/core/SystemText.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>

namespace {
// The platform plugins' warnings that carry no category ("This plugin does not support raise()")
// say nothing about the program; everything else passes.
QtMessageHandler g_nextHandler = nullptr;
void quietPlatform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_nextHandler(type, context, message);
}

class DialogQueueCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { fw::testing::reset(); }
    void OnTestEnd(const testing::TestInfo &) override
    {
        EXPECT_EQ(fw::testing::unanswered(), 0) << "a dialog was shown that the test did not answer";
        EXPECT_EQ(fw::testing::pending(), 0) << "an answer was scripted that no dialog took";
        fw::testing::reset();
    }
};
} // namespace

namespace testsupport {
// What an executable's tests need before any runs and after the application object exists: the
// executables of the windows and the application hand the menu bar its tables
// (support/MenuTablesStartUp.cpp); the others need nothing.
__attribute__((weak)) void startUp() {}
} // namespace testsupport

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests made for a real X server run offscreen (and skip) where there is none, unless the
    // caller promised one.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (!qEnvironmentVariableIsEmpty("QUELMO_REQUIRE_X11")) {
            fprintf(stderr, "no X server (DISPLAY is empty) for a test that needs one\n");
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Text measures the same on every machine: only the fonts the bootstrap installs are seen
    // (tools/test names the same file).
#ifdef QUELMO_TEST_FONTS
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", QUELMO_TEST_FONTS);
#endif
    // The platform plugins' chatter (the offscreen platform has no window manager, no
    // clipboard owner, no size hints) would bury a failure's report; their warnings stay off
    // unless asked for.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
        g_nextHandler = qInstallMessageHandler(quietPlatform);
    }
    // The private home. A process this executable starts (a death test's child, a copy a test
    // runs) makes its own inside its parent's and keeps its temporary files there too: a child
    // that leaves through _Exit removes nothing, and whatever it left goes when its parent's
    // home does. Qt's runtime folder, when the session names none, lies inside as well (Qt
    // would make one in the temporary folder), so a run leaves nothing in TMPDIR.
    const QString parentHome = qEnvironmentVariable("QUELMO_TEST_HOME");
    const bool child = !parentHome.isEmpty() && QFileInfo(parentHome).isDir();
    QTemporaryDir home(child ? parentHome + QStringLiteral("/child-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/quelmo-test-home-XXXXXX"));
    if (!home.isValid()) {
        fprintf(stderr, "no private home folder: %s\n", qPrintable(home.errorString()));
        return 1;
    }
    qputenv("QUELMO_TEST_HOME", home.path().toUtf8());
    if (child) {
        QDir(home.path()).mkdir(QStringLiteral("tmp"));
        qputenv("TMPDIR", (home.path() + "/tmp").toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = home.path() + QStringLiteral("/runtime");
        // Qt takes it only as its user's and closed to everyone else.
        QDir(home.path()).mkdir(QStringLiteral("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    QStandardPaths::setTestModeEnabled(true);

    // As the program starts: every thread allocates from one arena.
    fw::allocateEveryThreadFromOneArena();
    fw::Application app(argc, argv);
    // As the program starts: Qt's own texts in Japanese.
    fw::installQtTranslation();
    fw::testing::setScripted(true);
    testsupport::startUp();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new DialogQueueCheck);
    return RUN_ALL_TESTS();
}
