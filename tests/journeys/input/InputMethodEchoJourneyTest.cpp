// Japanese typed through an input method lands once, in the cell it was typed for, whatever the
// engine does when the program commits its conversion: many engines are set to commit what they
// show on focus-out, and take the reset that follows the program's commit for one, sending the
// same text again, a moment later, to whatever has the keyboard focus by then.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"
#include "fw/PendingInput.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTextCharFormat>
#include <QTimer>

using namespace journey;

namespace {

// An input method as the platform's ibus plugin serves one: it shows its conversion in the field
// with the keyboard focus; asked to commit, it lands what it shows there itself and tells its
// engine to start afresh. The platform asks it to commit whenever the keyboard focus moves from
// an edit field to another widget of the window. Its engine either forgets what it showed when
// reset or when the focus leaves the window, or (set to commit on focus-out) commits it then,
// asynchronously: the text arrives later, as a commit to whatever has the focus by then.
class FakeInputMethod : public QObject, public fw::testing::InputMethodStandIn {
public:
    enum Engine {
        ClearsOnReset,
        CommitsOnReset
    };

    explicit FakeInputMethod(Engine engine) : engine_(engine)
    {
        fw::testing::setInputMethod(this);
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QGuiApplication::focusObjectChanged, this, [this](QObject *to) {
            auto *from = qobject_cast<QWidget *>(served_.data());
            auto *next = qobject_cast<QWidget *>(to);
            if (to != served_ && (!from || !next || from->window() != next->window()))
                engineReset(); // the engine's focus-out
        });
    }
    ~FakeInputMethod() override { fw::testing::setInputMethod(nullptr); }

    // The platform's commit as the focus moves on from the field: it reaches the field just
    // before the field hears that its focus is about to go.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::FocusAboutToChange && watched == served_) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason && reason != Qt::ActiveWindowFocusReason)
                commit();
        }
        return false;
    }

    // The person types: the engine shows its conversion, underlined, in the focused field.
    void show(const QString &text)
    {
        served_ = QGuiApplication::focusObject();
        pluginShows_ = engineShows_ = text;
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        QInputMethodEvent e(text, {{QInputMethodEvent::TextFormat, 0, int(text.size()), underline},
                                   {QInputMethodEvent::Cursor, int(text.size()), 1, QVariant()}});
        sendToFocus(e);
    }
    // The engine commits text of its own accord (the person confirmed a conversion, or the engine
    // commits as it is typed).
    void commitNow(const QString &text)
    {
        pluginShows_.clear();
        engineShows_.clear();
        sendCommit(text);
    }
    // Commits the engine sent after a reset or a focus-out, delivered so far.
    int echoes() const { return echoes_; }
    // The engine's answers wait until released: the bus is slower than what the person does
    // meanwhile (a click on a cell of another window lands before the engine has answered).
    void holdAnswers() { holding_ = true; }
    void releaseAnswers()
    {
        holding_ = false;
        for (const QString &text : std::exchange(held_, {})) {
            ++echoes_;
            sendCommit(text);
        }
    }

    // The plugin lands what it knows to be shown, then resets the engine.
    void commit() override
    {
        const QString landing = std::exchange(pluginShows_, QString());
        if (!landing.isEmpty())
            sendCommit(landing);
        engineReset();
    }
    void reset() override
    {
        pluginShows_.clear();
        engineReset();
    }

private:
    // A reset, or the focus leaving the field the engine serves.
    void engineReset()
    {
        const QString left = std::exchange(engineShows_, QString());
        if (engine_ != CommitsOnReset || left.isEmpty())
            return;
        if (holding_) {
            held_ << left;
            return;
        }
        // The engine's answer comes over the bus, after whatever the program is doing now.
        QTimer::singleShot(0, this, [this, left] {
            ++echoes_;
            sendCommit(left);
        });
    }
    void sendCommit(const QString &text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        sendToFocus(e);
    }
    static void sendToFocus(QInputMethodEvent &e)
    {
        if (QObject *target = QGuiApplication::focusObject())
            QCoreApplication::sendEvent(target, &e);
    }

    Engine engine_;
    QPointer<QObject> served_;
    QString pluginShows_, engineShows_;
    int echoes_ = 0;
    bool holding_ = false;
    QStringList held_;
};

const FakeInputMethod::Engine kEngines[] = {FakeInputMethod::ClearsOnReset, FakeInputMethod::CommitsOnReset};
const char *engineName(FakeInputMethod::Engine e)
{
    return e == FakeInputMethod::ClearsOnReset ? "消去する変換エンジン" : "確定する変換エンジン";
}

class InputMethodEchoJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // A document of 3 columns and 5 rows whose cells (1, 1), (1, 2) and (2, 1) are empty,
    // opened from its file.
    void open()
    {
        DocShape shape;
        shape.multiLine = GetParam().multiLine;
        shape.cell = [](int r, int c) {
            return (r == 1 && c >= 1) || (r == 2 && c == 1) ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c);
        };
        path = writeDocument(QStringLiteral("表.qlm"), shape);
        start({path}, GetParam().edition);
        ASSERT_EQ(title(), QStringLiteral("表.qlm"));
    }
    QString saved(int row, int column) const { return readDocument(path).cells.value(row * 3 + column); }
    QWidget *findWindow() const
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QStringLiteral("FindDialog") && t->isVisible())
                return t;
        return nullptr;
    }

    QString path;
};

} // namespace

TEST_P(InputMethodEchoJourney, TheConversionLandsOnceWhateverTheEngineDoesOnAReset)
{
    enum Road {
        Save,
        ClickAnotherCell,
        Tab,
        FindWindow,
        CloseAnsweringSave
    };
    struct Case {
        const char *name;
        Road road;
    };
    const Case roads[] = {
        {"保存", Save},
        {"別のセルをクリック", ClickAnotherCell},
        {"タブで次のセルへ", Tab},
        {"検索ウインドウへ", FindWindow},
        {"閉じる, 保存する", CloseAnsweringSave},
    };
    const QString sakura = QStringLiteral("さくら");
    for (const FakeInputMethod::Engine engine : kEngines) {
        for (const Case &c : roads) {
            SCOPED_TRACE(std::string(engineName(engine)) + ", " + c.name);
            open();
            FakeInputMethod im(engine);
            click(1, 1);
            ASSERT_NE(editor(), nullptr) << "the click on a cell opens no editor";
            im.show(sakura);

            switch (c.road) {
            case Save:
                key(Qt::Key_S, Qt::ControlModifier);
                settle();
                EXPECT_EQ(title(), QStringLiteral("表.qlm")) << "the document changed after the save";
                break;
            case ClickAnotherCell:
                click(2, 1);
                settle();
                key(Qt::Key_S, Qt::ControlModifier);
                break;
            case Tab:
                key(Qt::Key_Tab);
                settle();
                key(Qt::Key_S, Qt::ControlModifier);
                break;
            case FindWindow: {
                choose(QStringLiteral("操作"), QStringLiteral("検索..."));
                ASSERT_TRUE(QTest::qWaitFor([&] { return findWindow() != nullptr; }, kPatience));
                QWidget *findWin = findWindow();
                findWin->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(findWin, kPatience));
                settle();
                auto *field = findWin->findChild<QLineEdit *>(QStringLiteral("findField"));
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field->text(), QString()) << "the conversion went on into the find field";
                QPointer<QWidget> closing = findWin;
                findWin->close();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !closing; }, kPatience));
                ASSERT_TRUE(QTest::qWaitFor([&] { return front() && front()->isActiveWindow(); }, kPatience));
                settle();
                key(Qt::Key_S, Qt::ControlModifier);
                break;
            }
            case CloseAnsweringSave:
                fw::testing::pushButton(Globals::CautionAction);
                key(Qt::Key_W, Qt::ControlModifier);
                EXPECT_EQ(fw::testing::pending(), 0) << "closing asked nothing";
                break;
            }
            settle();
            EXPECT_EQ(saved(1, 1), sakura);
            EXPECT_EQ(saved(1, 2), QString()) << "the conversion went on into the next cell";
            EXPECT_EQ(saved(2, 1), QString()) << "the conversion went on into the cell below";
            if (c.road != CloseAnsweringSave) {
                EXPECT_EQ(title(), QStringLiteral("表.qlm")) << "something changed the document after the save";
            }
            if (engine == FakeInputMethod::CommitsOnReset) {
                EXPECT_GT(im.echoes(), 0) << "the engine never answered";
            }
            EXPECT_EQ(fw::testing::unanswered(), 0);
            // The next case starts the program afresh.
            TearDown();
            SetUp();
        }
    }
}

TEST_P(InputMethodEchoJourney, TheSameTextCommittedAgainByThePersonLands)
{
    enum Then {
        KeyThenCommit,
        ConvertAgain
    };
    struct Case {
        const char *name;
        Then then;
    };
    const Case cases[] = {
        {"キーの後の確定", KeyThenCommit},
        {"もう一度変換して確定", ConvertAgain},
    };
    const QString sakura = QStringLiteral("さくら");
    for (const FakeInputMethod::Engine engine : kEngines) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(engineName(engine)) + ", " + c.name);
            open();
            FakeInputMethod im(engine);
            click(1, 1);
            im.show(sakura);
            key(Qt::Key_S, Qt::ControlModifier);
            settle();
            ASSERT_EQ(im.echoes(), engine == FakeInputMethod::CommitsOnReset ? 1 : 0);
            ASSERT_EQ(title(), QStringLiteral("表.qlm"));
            switch (c.then) {
            case KeyThenCommit:
                // The caret moves to the end (where it is), then the engine commits as it is typed.
                key(Qt::Key_End);
                im.commitNow(sakura);
                break;
            case ConvertAgain:
                im.show(sakura);
                im.commitNow(sakura);
                break;
            }
            settle();
            EXPECT_EQ(title(), QStringLiteral("表.qlm*"));
            key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(saved(1, 1), sakura + sakura);
            TearDown();
            SetUp();
        }
    }
}

TEST_P(InputMethodEchoJourney, TextLeftUnconvertedInAFieldOutsideTheGridLandsInNoCell)
{
    enum Road {
        FindFieldThenClickACell,
        FindFieldThenWindowForward,
        CountFieldThenOk,
    };
    struct Case {
        const char *name;
        Road road;
    };
    const Case roads[] = {
        {"検索欄からセルをクリック", FindFieldThenClickACell},
        {"検索欄から書類ウインドウを前へ", FindFieldThenWindowForward},
        {"ｎ行生成の欄から設定", CountFieldThenOk},
    };
    const QString umi = QStringLiteral("うみ");
    for (const FakeInputMethod::Engine engine : kEngines) {
        for (const Case &c : roads) {
            SCOPED_TRACE(std::string(engineName(engine)) + ", " + c.name);
            open();
            FakeInputMethod im(engine);
            click(1, 1);
            ASSERT_NE(editor(), nullptr);
            im.commitNow(umi);
            settle();
            QString typed;
            if (c.road == CountFieldThenOk) {
                typed = QStringLiteral("２");
                fw::testing::pushAct([&](QWidget *d) {
                    d->activateWindow();
                    ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, kPatience));
                    auto *count = d->findChild<QLineEdit *>(QStringLiteral("countField"));
                    auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("okButton"));
                    ASSERT_TRUE(count && ok);
                    ASSERT_TRUE(count->hasFocus());
                    im.show(typed);
                    QTest::mouseClick(ok, Qt::LeftButton);
                });
                choose(QStringLiteral("表"), QStringLiteral("ｎ行生成..."));
                ASSERT_EQ(fw::testing::pending(), 0);
                ASSERT_TRUE(QTest::qWaitFor([&] { return front() && front()->isActiveWindow(); }, kPatience));
            } else {
                typed = QStringLiteral("やま");
                choose(QStringLiteral("操作"), QStringLiteral("検索..."));
                ASSERT_TRUE(QTest::qWaitFor([&] { return findWindow() != nullptr; }, kPatience));
                QWidget *findWin = findWindow();
                findWin->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(findWin, kPatience));
                settle();
                auto *field = findWin->findChild<QLineEdit *>(QStringLiteral("findField"));
                auto *findButton = findWin->findChild<QAbstractButton *>(QStringLiteral("findButton"));
                ASSERT_TRUE(field && findButton);
                ASSERT_TRUE(field->hasFocus());
                im.show(typed);
                settle();
                EXPECT_TRUE(findButton->isEnabled()) << "検索 is not offered for the word the field shows";
                // Back to the document: the engine answers the focus-out over the bus, after
                // the window has come forward (and after the click has landed on a cell).
                im.holdAnswers();
                front()->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(front(), kPatience));
                if (c.road == FindFieldThenClickACell)
                    click(2, 2);
                im.releaseAnswers();
                settle();

                EXPECT_EQ(field->text(), typed) << "what the find field showed did not stay in it";
            }
            settle();
            // The person saves by the menu (an editor open or not) and reads the file.
            choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
            settle();
            EXPECT_EQ(title(), QStringLiteral("表.qlm"));
            const docfile::Document saved = readDocument(path);
            EXPECT_EQ(saved.cells.value(1 * 3 + 1), umi);
            for (int i = 0; i < saved.cells.size(); ++i)
                EXPECT_FALSE(saved.cells[i].contains(typed)) << "cell " << i / 3 << "," << i % 3 << " holds " << saved.cells[i].toStdString();
            if (engine == FakeInputMethod::CommitsOnReset) {
                EXPECT_GT(im.echoes(), 0) << "the engine never answered";
            }
            EXPECT_EQ(fw::testing::unanswered(), 0);
            TearDown();
            SetUp();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, InputMethodEchoJourney, ::testing::ValuesIn(kBothKinds), kindName);
