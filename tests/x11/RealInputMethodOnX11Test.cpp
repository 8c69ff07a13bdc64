// Japanese typed through a real input method (ibus with the Anthy engine, in hiragana) on a real
// X server, with the keys coming from the X server as a person's do: the conversion lands once,
// in the cell it was typed for, whether the engine throws its conversion away on a focus-out or
// commits it then (and so on every reset, the one after the program's commit too).
//
// The platform's input method is chosen as the program starts, so each engine setting runs in a
// program of its own: the test starts a session bus, sets the engine up, starts ibus-daemon and
// runs this executable again inside that session for the journeys proper. Where ibus, Anthy or
// xdotool are not installed, it skips.
#include "fw/PendingInput.h"
#include "journeys/Journey.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <optional>

using namespace journey;

namespace {

// Set in the program run inside the session: the engine's focus-out setting it runs with.
constexpr char kInsideSession[] = "QUELMO_IBUS_FOCUS_OUT";
// The most a wait for the session, the program or the X server may take.
constexpr int kSessionPatience = 30000;

QString missingTool()
{
    for (const char *tool : {"ibus-daemon", "ibus", "dbus-launch", "gsettings", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/bin")}).isEmpty())
            return QString::fromLatin1(tool);
    if (!QFile::exists(QStringLiteral("/usr/share/ibus/component/anthy.xml")))
        return QStringLiteral("ibus-anthy");
    return {};
}

// Runs a tool of the session to its end; its standard output, or nothing when it failed.
std::optional<QByteArray> run(const QProcessEnvironment &env, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(kSessionPatience) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// A session bus of its own with ibus-daemon running the Anthy engine, for one focus-out setting
// (0: the engine throws its conversion away, 1: it commits it); everything it started ends with it.
class IbusSession {
public:
    IbusSession(const QString &folder, int focusOut)
    {
        env_ = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"IBUS_ADDRESS", "IBUS_ADDRESS_FILE", "DBUS_SESSION_BUS_ADDRESS", "QT_IM_MODULE",
                                 "XMODIFIERS", "GTK_IM_MODULE"})
            env_.remove(QString::fromLatin1(name));
        const QString home = folder + QStringLiteral("/home");
        QDir().mkpath(home + QStringLiteral("/.config"));
        env_.insert(QStringLiteral("HOME"), home);
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env_.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env_.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        QDir().mkpath(folder + QStringLiteral("/run"));
        QFile::setPermissions(folder + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/run"));
        // The engine is a Python program that needs the system's Python.
        env_.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));

        const auto bus = run(env_, QStringLiteral("dbus-launch"), {QStringLiteral("--sh-syntax")});
        if (!bus) {
            failure_ = QStringLiteral("dbus-launch failed");
            return;
        }
        const QString said = QString::fromUtf8(*bus);
        const auto address = QRegularExpression(QStringLiteral("DBUS_SESSION_BUS_ADDRESS='([^']*)'")).match(said);
        const auto pid = QRegularExpression(QStringLiteral("DBUS_SESSION_BUS_PID=(\\d+)")).match(said);
        if (!address.hasMatch() || !pid.hasMatch()) {
            failure_ = QStringLiteral("dbus-launch said: ") + said;
            return;
        }
        busPid_ = pid.captured(1).toInt();
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address.captured(1));

        const QStringList settings[] = {
            {QStringLiteral("org.freedesktop.ibus.general"), QStringLiteral("preload-engines"), QStringLiteral("['anthy']")},
            {QStringLiteral("org.freedesktop.ibus.engine.anthy.common"), QStringLiteral("input-mode"), QStringLiteral("0")},
            {QStringLiteral("org.freedesktop.ibus.engine.anthy.common"), QStringLiteral("behavior-on-focus-out"),
             QString::number(focusOut)},
        };
        for (const QStringList &s : settings) {
            if (!run(env_, QStringLiteral("gsettings"), QStringList{QStringLiteral("set")} + s)) {
                failure_ = QStringLiteral("gsettings set failed: ") + s.join(QLatin1Char(' '));
                return;
            }
        }

        daemon_.setProcessEnvironment(env_);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.setStandardOutputFile(folder + QStringLiteral("/ibus.log"));
        daemon_.start(QStringLiteral("ibus-daemon"), {QStringLiteral("--replace"), QStringLiteral("--panel=disable")});
        if (!daemon_.waitForStarted(kSessionPatience)) {
            failure_ = QStringLiteral("ibus-daemon did not start");
            return;
        }
        // The daemon writes where it listens once it is ready, and the engine is set once known.
        const QDir busFolder(home + QStringLiteral("/.config/ibus/bus"));
        const bool ready = QTest::qWaitFor(
            [&] {
                const QStringList files = busFolder.entryList(QDir::Files);
                if (files.isEmpty())
                    return false;
                addressFile_ = busFolder.filePath(files.first());
                const auto engines = run(env_, QStringLiteral("ibus"), {QStringLiteral("list-engine")});
                if (!engines || !engines->contains("anthy"))
                    return false;
                // Setting the engine reports a failure even where it works: what counts is the
                // engine in use afterwards.
                run(env_, QStringLiteral("ibus"), {QStringLiteral("engine"), QStringLiteral("anthy")});
                const auto inUse = run(env_, QStringLiteral("ibus"), {QStringLiteral("engine")});
                return inUse && inUse->trimmed() == "anthy";
            },
            kSessionPatience);
        if (!ready) {
            failure_ = QStringLiteral("ibus-daemon never offered the Anthy engine");
            return;
        }
        env_.insert(QStringLiteral("IBUS_ADDRESS_FILE"), addressFile_);
        env_.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    }
    ~IbusSession()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(kSessionPatience))
                daemon_.kill();
        }
        if (busPid_ > 0)
            ::kill(busPid_, SIGTERM);
    }
    IbusSession(const IbusSession &) = delete;
    IbusSession &operator=(const IbusSession &) = delete;

    QString failure() const { return failure_; }
    const QProcessEnvironment &environment() const { return env_; }

private:
    QProcessEnvironment env_;
    QProcess daemon_;
    qint64 busPid_ = 0;
    QString addressFile_, failure_;
};

// ---- the session's side ----------------------------------------------------------------------

class RealInputMethodOnX11 : public Journey {
protected:
    // Keys pressed on the X server's keyboard, as a person presses them: the input method gets
    // them first.
    static void press(const QStringList &xdotoolArgs)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), xdotoolArgs);
        ASSERT_TRUE(p.waitForFinished(kSessionPatience));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    static void typeKeys(const QString &keys)
    {
        press({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), keys});
    }
    static void keys(const QString &combination) { press({QStringLiteral("key"), combination}); }
    static void clickAt(QPoint at)
    {
        press({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        press({QStringLiteral("click"), QStringLiteral("1")});
    }
    // The find window once 操作 > 検索... has shown it, else null.
    static QWidget *shownFindWindow()
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QStringLiteral("FindDialog") && t->isVisible())
                return t;
        return nullptr;
    }
    QString cellInFile(int row, int column) const { return readDocument(path).cells.value(row * 3 + column); }
    // What the open cell editor holds, the conversion under way apart.
    QString editorText() const
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor()))
            return line->text();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(editor()))
            return plain->toPlainText();
        return {};
    }

    // うみ committed in cell (1, 1), then やま typed into the find field and left unconverted; the
    // person goes back to the document by clicking cell (2, 1) or as the window is brought
    // forward, and types かわ there. Whatever the engine did with やま on the focus-out, it
    // stays in the find field and reaches no cell.
    void leaveAWordInTheFindField(bool byClick)
    {
        typeKeys(QStringLiteral("umi"));
        keys(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorText() == QStringLiteral("うみ"); }, kSessionPatience))
            << "the cell holds " << editorText().toStdString();
        choose(QStringLiteral("操作"), QStringLiteral("検索..."));
        QWidget *findWin = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (findWin = shownFindWindow()) != nullptr; }, kSessionPatience));
        findWin->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(findWin, kSessionPatience));
        auto *find = findWin->findChild<QLineEdit *>(QStringLiteral("findField"));
        auto *findButton = findWin->findChild<QWidget *>(QStringLiteral("findButton"));
        ASSERT_TRUE(find && findButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return find->hasFocus(); }, kSessionPatience));
        typeKeys(QStringLiteral("yama"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fw::pendingInput(find) == QStringLiteral("やま"); }, kSessionPatience))
            << "the input method shows " << fw::pendingInput(find).toStdString();
        EXPECT_TRUE(findButton->isEnabled()) << "検索 is not offered for the word the field shows";
        if (byClick) {
            // A real click on the cell, through the X server: it brings the window forward too.
            const QPoint at = gridSurface()->mapToGlobal(cellRect(2, 1).center());
            press({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            press({QStringLiteral("click"), QStringLiteral("1")});
            ASSERT_TRUE(QTest::qWaitFor([&] { return front()->isActiveWindow() && editor(); }, kSessionPatience));
        } else {
            // As a window manager brings the window forward (the test server has none).
            front()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(front(), kSessionPatience));
            ASSERT_TRUE(QTest::qWaitFor([&] { return editor() != nullptr; }, kSessionPatience));
        }
        // More typed after: whatever the engine sent meanwhile has come by the time this has.
        typeKeys(QStringLiteral("kawa"));
        keys(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorText().endsWith(QStringLiteral("かわ")); }, kSessionPatience))
            << "the cell holds " << editorText().toStdString();
        keys(QStringLiteral("ctrl+s"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !title().endsWith(QLatin1Char('*')); }, kSessionPatience));
        EXPECT_EQ(cellInFile(1, 1), byClick ? QStringLiteral("うみ") : QStringLiteral("うみかわ"));
        EXPECT_EQ(cellInFile(2, 1), byClick ? QStringLiteral("かわ") : QString());
        const docfile::Document saved = readDocument(path);
        for (int i = 0; i < saved.cells.size(); ++i)
            EXPECT_FALSE(saved.cells[i].contains(QStringLiteral("やま"))) << "cell " << i / 3 << "," << i % 3;
        EXPECT_EQ(find->text(), QStringLiteral("やま")) << "what the find field showed did not stay in it";
    }

    // さくら committed in cell (1, 0), a command's dialog chosen from the menu with the mouse and
    // cancelled with Escape, both through the X server; the edit goes on in the cell, and every
    // key typed after goes through the input method. (The dialog, deleted once closed, used to
    // leave the input method believing nothing had the focus; with a window manager bringing
    // the document back that struck the keys typed next.)
    void typeAfterACancelledDialog()
    {
        keys(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorText() == QStringLiteral("さくら"); }, kSessionPatience))
            << "the cell holds " << editorText().toStdString();
        DocumentWindow *doc = front();
        fw::testing::pushAct([](QWidget *d) {
            QTimer::singleShot(0, d, [d] {
                EXPECT_TRUE(QTest::qWaitForWindowActive(d, kSessionPatience)) << "the dialog never came to the front";
                keys(QStringLiteral("Escape"));
            });
            static_cast<QDialog *>(d)->exec();
        });
        // The menu opened and its item chosen with the mouse, through the X server.
        QMenuBar *bar = menuWindow()->menuBar();
        ASSERT_NE(bar, nullptr);
        QAction *table = nullptr;
        for (QAction *a : bar->actions())
            if (a->menu() && a->text().remove(QLatin1Char('&')) == QStringLiteral("表"))
                table = a;
        ASSERT_NE(table, nullptr);
        clickAt(bar->mapToGlobal(bar->actionGeometry(table).center()));
        QMenu *menu = table->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kSessionPatience));
        QAction *generate = nullptr;
        for (QAction *a : menu->actions())
            if (a->text().remove(QLatin1Char('&')) == QStringLiteral("ｎ列生成..."))
                generate = a;
        ASSERT_NE(generate, nullptr);
        // Where the menu stands once it has been laid out and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kSessionPatience));
        clickAt(menu->mapToGlobal(menu->actionGeometry(generate).center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fw::testing::pending() == 0; }, kSessionPatience)) << "ｎ列生成... asked nothing";
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->isActiveWindow() && editor(); }, kSessionPatience));
        typeKeys(QStringLiteral("kawa"));
        // Whatever way the keys went, the last one shows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fw::pendingInput(editor()).endsWith(QStringLiteral("わ")) || editorText().endsWith(QLatin1Char('a')); }, kSessionPatience))
            << "the cell holds " << editorText().toStdString() << " and the input method shows " << fw::pendingInput(editor()).toStdString();
        EXPECT_EQ(editorText(), QStringLiteral("さくら"));
        EXPECT_EQ(fw::pendingInput(editor()), QStringLiteral("かわ"));
        keys(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorText().endsWith(QStringLiteral("わ")); }, kSessionPatience))
            << "the cell holds " << editorText().toStdString();
        EXPECT_EQ(editorText(), QStringLiteral("さくらかわ"));
        keys(QStringLiteral("ctrl+s"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !title().endsWith(QLatin1Char('*')); }, kSessionPatience));
        EXPECT_EQ(cellInFile(1, 0), QStringLiteral("さくらかわ"));
    }

    QString path;
};

TEST_F(RealInputMethodOnX11, TheConversionLandsOnceInTheCellItWasTypedFor)
{
    if (qEnvironmentVariableIsEmpty(kInsideSession))
        GTEST_SKIP() << "runs inside an input method session of its own (RealInputMethodOnX11Session)";
    ASSERT_TRUE(testsupport::onRealX11());
    enum Road {
        Save,
        ClickAnotherCell,
        FindWindow,
        FindFieldThenClickACell,
        FindFieldThenWindowForward,
        CancelledDialog
    };
    const char *const roadNames[] = {", 保存", ", 別のセルをクリック", ", 検索ウインドウへ", ", 検索欄に未確定のままセルをクリック",
                                     ", 検索欄に未確定のまま書類ウインドウを前へ", ", 取り消したダイアログの後"};
    for (const Kind &kind : kBothKinds) {
        for (const Road road :
             {Save, ClickAnotherCell, FindWindow, FindFieldThenClickACell, FindFieldThenWindowForward, CancelledDialog}) {
            SCOPED_TRACE(std::string(kind.multiLine ? "MultiLine " : "SingleLine ") + roadNames[road]);
            DocShape shape;
            shape.multiLine = kind.multiLine;
            shape.cell = [](int r, int c) { return (c == 1 && (r == 1 || r == 2)) || (c == 0 && r == 1) ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c); };
            path = writeDocument(QStringLiteral("表.qlm"), shape);
            start({path}, kind.edition);
            ASSERT_TRUE(QTest::qWaitFor([this] { return front()->isActiveWindow(); }, kSessionPatience));
            // The cell of the first column: the road after a dialog went wrong there most.
            const int column = road == CancelledDialog ? 0 : 1;
            click(1, column);
            QWidget *field = editor();
            ASSERT_NE(field, nullptr);
            if (road == FindFieldThenClickACell || road == FindFieldThenWindowForward) {
                leaveAWordInTheFindField(road == FindFieldThenClickACell);
                TearDown();
                SetUp();
                continue;
            }
            typeKeys(QStringLiteral("sakura"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return fw::pendingInput(field) == QStringLiteral("さくら"); }, kSessionPatience))
                << "the input method shows " << fw::pendingInput(field).toStdString();
            if (road == CancelledDialog) {
                typeAfterACancelledDialog();
                TearDown();
                SetUp();
                continue;
            }
            if (road == Save) {
                keys(QStringLiteral("ctrl+s"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return cellInFile(1, 1) == QStringLiteral("さくら"); }, kSessionPatience))
                    << "not saved: " << cellInFile(1, 1).toStdString();
            } else if (road == ClickAnotherCell) {
                click(2, 1);
                ASSERT_NE(editor(), nullptr);
            } else {
                // The find window comes forward with the keyboard in its field; what is typed
                // there is the person's alone.
                choose(QStringLiteral("操作"), QStringLiteral("検索..."));
                QWidget *findWin = nullptr;
                ASSERT_TRUE(QTest::qWaitFor([&] { return (findWin = shownFindWindow()) != nullptr; }, kSessionPatience));
                // As a window manager brings a new window forward (the test server has none).
                findWin->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(findWin, kSessionPatience));
                auto *find = findWin->findChild<QLineEdit *>(QStringLiteral("findField"));
                ASSERT_NE(find, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([&] { return find->hasFocus(); }, kSessionPatience));
                typeKeys(QStringLiteral("umi"));
                keys(QStringLiteral("Return"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return find->text().endsWith(QStringLiteral("うみ")); }, kSessionPatience))
                    << "the find field holds " << find->text().toStdString();
                EXPECT_EQ(find->text(), QStringLiteral("うみ"));
                QPointer<QWidget> closing = findWin;
                closing->close();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !closing; }, kSessionPatience));
                ASSERT_TRUE(QTest::qWaitFor([&] { return front() && front()->isActiveWindow(); }, kSessionPatience));
                keys(QStringLiteral("ctrl+s"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return !title().endsWith(QLatin1Char('*')); }, kSessionPatience));
                EXPECT_EQ(cellInFile(1, 1), QStringLiteral("さくら"));
                TearDown();
                SetUp();
                continue;
            }
            // More typed after: whatever the engine sent meanwhile has come by the time this has.
            typeKeys(QStringLiteral("umi"));
            keys(QStringLiteral("Return"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return editorText().endsWith(QStringLiteral("うみ")); }, kSessionPatience))
                << "the cell holds " << editorText().toStdString();
            keys(QStringLiteral("ctrl+s"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !title().endsWith(QLatin1Char('*')); }, kSessionPatience));
            if (road == Save) {
                EXPECT_EQ(cellInFile(1, 1), QStringLiteral("さくらうみ"));
                EXPECT_EQ(cellInFile(2, 1), QString());
            } else {
                EXPECT_EQ(cellInFile(1, 1), QStringLiteral("さくら"));
                EXPECT_EQ(cellInFile(2, 1), QStringLiteral("うみ"));
            }
            TearDown();
            SetUp();
        }
    }
}

// ---- the session ------------------------------------------------------------------------------

class RealInputMethodOnX11Session : public ::testing::TestWithParam<int> {};

TEST_P(RealInputMethodOnX11Session, TheConversionLandsOnce)
{
    if (!qEnvironmentVariableIsEmpty(kInsideSession))
        GTEST_SKIP() << "inside the session already";
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
    if (const QString tool = missingTool(); !tool.isEmpty()) {
        // tools/bootstrap installs them: where it ran, the input method is tested for real.
        if (testsupport::toolsRequired())
            FAIL() << tool.toStdString() << " is not installed (QUELMO_REQUIRE_TOOLS is set)";
        GTEST_SKIP() << "needs " << tool.toStdString() << " (apt-get install ibus ibus-anthy dbus-x11 xdotool)";
    }
    // The session bus and the daemon listen on sockets whose paths lie in this folder and may
    // not pass 108 bytes: a short folder of its own, wherever TMPDIR is.
    const QString shortPlace = QFileInfo(QStringLiteral("/tmp")).isWritable() ? QStringLiteral("/tmp") : QDir::tempPath();
    QTemporaryDir folder(shortPlace + QStringLiteral("/qim-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    IbusSession session(folder.path(), GetParam());
    ASSERT_EQ(session.failure(), QString());
    QProcessEnvironment env = session.environment();
    env.insert(QString::fromLatin1(kInsideSession), QString::number(GetParam()));
    QProcess inside;
    inside.setProcessEnvironment(env);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=RealInputMethodOnX11.TheConversionLandsOnceInTheCellItWasTypedFor")});
    ASSERT_TRUE(inside.waitForFinished(8 * kSessionPatience)) << "the journeys inside the session did not end";
    const QByteArray said = inside.readAll();
    EXPECT_EQ(inside.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(FocusOut, RealInputMethodOnX11Session, ::testing::Values(0, 1),
                         [](const auto &info) { return info.param == 0 ? "Clears" : "Commits"; });

} // namespace
