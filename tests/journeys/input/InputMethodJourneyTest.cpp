// Japanese typed through an input method: the conversion still underlined in a cell is what the
// cell shows, so saving writes it, closing asks about it, and leaving the cell leaves it there;
// a conversion alone changes nothing until it is committed, and one cancelled is gone.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QTextCharFormat>

using namespace journey;

namespace {

class InputMethodJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // A document of 3 columns and 5 rows whose cell (1, 1) is empty, opened from its file.
    void open()
    {
        DocShape shape;
        shape.multiLine = GetParam().multiLine;
        shape.cell = [](int r, int c) { return r == 1 && c == 1 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c); };
        path = writeDocument(QStringLiteral("表.qlm"), shape);
        start({path}, GetParam().edition);
        ASSERT_EQ(title(), QStringLiteral("表.qlm"));
    }
    // What the input method sends to the field with the keyboard focus: a conversion shown
    // underlined with the caret after it (`shown` empty: the conversion cancelled), or the
    // text it commits.
    static void convert(const QString &shown)
    {
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        QList<QInputMethodEvent::Attribute> looks;
        if (!shown.isEmpty()) {
            looks << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(shown.size()), underline)
                  << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(shown.size()), 1, QVariant());
        }
        QInputMethodEvent e(shown, looks);
        send(e);
    }
    // A step of a conversion: the text shown underlined, its segment [at, at + length) in a
    // colour of its own, the caret at the segment's start.
    static void step(const QString &shown, int at, int length)
    {
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        QTextCharFormat worked;
        worked.setBackground(QColor(0, 0, 255));
        worked.setForeground(QColor(255, 255, 255));
        QList<QInputMethodEvent::Attribute> looks;
        looks << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(shown.size()), underline);
        if (length > 0)
            looks << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, at, length, worked);
        looks << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, at, length > 0 ? 0 : 1, QVariant());
        QInputMethodEvent e(shown, looks);
        send(e);
    }
    static void commit(const QString &text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        send(e);
    }
    static void send(QInputMethodEvent &e)
    {
        QObject *target = QGuiApplication::focusObject();
        ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
        QCoreApplication::sendEvent(target, &e);
        settle();
    }
    QString saved(int row, int column) const { return readDocument(path).cells.value(row * 3 + column); }
    bool windowOpen() const
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<DocumentWindow *>(t) && t->isVisible())
                return true;
        return false;
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }

    QString path;
};

} // namespace

TEST_P(InputMethodJourney, TheConversionShownInACellIsWhatTheCellKeeps)
{
    enum Then {
        Save,
        SaveAndClose,
        CloseAnsweringSave,
        ClickAnotherCell,
        ClickAHeading,
        AnotherWindow,
        Cancel,
        CommitAndSave
    };
    struct Case {
        const char *name;
        Then then;
        const char *kept; // cell (1, 1) in the file at the end
    };
    const Case cases[] = {
        {"保存", Save, "会社"},
        {"保存して閉じる", SaveAndClose, "会社"},
        {"閉じる, 保存する", CloseAnsweringSave, "会社"},
        {"別のセルをクリック", ClickAnotherCell, "会社"},
        {"見出しをクリック", ClickAHeading, "会社"},
        {"別のウインドウへ", AnotherWindow, "会社"},
        {"変換の取り消し", Cancel, ""},
        {"確定してから保存", CommitAndSave, "会社"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        click(1, 1);
        ASSERT_NE(editor(), nullptr) << "the click on a cell opens no editor";
        convert(QStringLiteral("かいしゃ"));
        convert(QStringLiteral("会社"));
        EXPECT_EQ(title(), QStringLiteral("表.qlm")) << "a conversion alone changed the document";

        switch (c.then) {
        case Save:
            key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(title(), QStringLiteral("表.qlm"));
            // Typing on in the same cell goes after the committed text.
            type(QStringLiteral("x"));
            key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(saved(1, 1), QStringLiteral("会社x"));
            break;
        case SaveAndClose:
            key(Qt::Key_S, Qt::ControlModifier);
            key(Qt::Key_W, Qt::ControlModifier); // nothing left to ask about
            EXPECT_FALSE(windowOpen());
            break;
        case CloseAnsweringSave:
            fw::testing::pushButton(Globals::CautionAction);
            key(Qt::Key_W, Qt::ControlModifier);
            EXPECT_EQ(fw::testing::pending(), 0) << "closing asked nothing";
            EXPECT_FALSE(windowOpen());
            break;
        case ClickAnotherCell:
            pause();
            click(2, 1);
            EXPECT_EQ(title(), QStringLiteral("表.qlm*"));
            type(QStringLiteral("y"));
            key(Qt::Key_S, Qt::ControlModifier);
            break;
        case ClickAHeading:
            pause();
            clickAt(head(), {cellRect(0, 0).center().x(), head()->height() / 2});
            key(Qt::Key_S, Qt::ControlModifier);
            break;
        case AnotherWindow: {
            // The person turns to another program's window and back.
            QWidget other;
            other.resize(200, 100);
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            EXPECT_EQ(title(), QStringLiteral("表.qlm*"));
            other.hide();
            front()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(front()));
            type(QStringLiteral("x"));
            key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_EQ(saved(1, 1), QStringLiteral("会社x"));
            break;
        }
        case Cancel:
            convert(QString());
            EXPECT_EQ(title(), QStringLiteral("表.qlm"));
            key(Qt::Key_S, Qt::ControlModifier);
            break;
        case CommitAndSave:
            commit(QStringLiteral("会社"));
            EXPECT_EQ(title(), QStringLiteral("表.qlm*"));
            key(Qt::Key_S, Qt::ControlModifier);
            break;
        }
        if (c.then != Save && c.then != AnotherWindow) {
            EXPECT_EQ(saved(1, 1), QString::fromUtf8(c.kept));
        }
        if (c.then == ClickAnotherCell) {
            EXPECT_EQ(saved(2, 1), QStringLiteral("r2c1y")) << "the conversion went on into the next cell";
        }
        EXPECT_EQ(fw::testing::unanswered(), 0);
        // The next case starts the program afresh.
        TearDown();
        SetUp();
    }
}

TEST_P(InputMethodJourney, TheSegmentBeingConvertedStaysInSightInANarrowCell)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.columnWidth = 60;
    shape.cell = [](int, int) { return QStringLiteral("abcdefghijklmnopqrstuvwxyz"); };
    start({writeDocument(QStringLiteral("狭.qlm"), shape)}, GetParam().edition);
    click(1, 1);
    key(Qt::Key_End);
    QWidget *field = editor();
    ASSERT_NE(field, nullptr);
    // A long reading typed at the end of the cell, then converted segment by segment from the
    // first to the last: the segment worked on is shown in a colour of its own, the caret at its
    // start (where the input method puts it).
    const QString reading = QStringLiteral("きょうはよいてんきですね");
    for (qsizetype n = 1; n <= reading.size(); ++n)
        step(reading.left(n), int(n), 0);
    const QColor segment(0, 0, 255);
    auto segmentPixels = [&] {
        settle();
        const QImage shown = field->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixelColor(x, y) == segment;
        return count;
    };
    const QString converted = QStringLiteral("今日は良い天気ですね");
    int whole = 0;
    for (int at = 0; at + 2 <= int(converted.size()); at += 2) {
        SCOPED_TRACE(at);
        step(converted, at, 2);
        const int seen = segmentPixels();
        if (at == 0)
            whole = seen;
        EXPECT_GT(whole, 0);
        EXPECT_GE(seen, whole * 9 / 10) << "the segment is not (all) in sight";
    }
}

TEST_P(InputMethodJourney, WithNoCellBeingEditedTheKeysAreNotConverted)
{
    // Keys typed while no cell is being edited go nowhere (the placard's click ends the edit):
    // the input method is not offered a field to convert into, so nothing it converts is lost.
    open();
    click(1, 1);
    QWidget *placard = front()->findChild<QWidget *>(QStringLiteral("statusPlacard"));
    ASSERT_NE(placard, nullptr);
    pause();
    clickAt(placard, {placard->width() / 2, placard->height() / 2});
    ASSERT_EQ(editor(), nullptr);
    QObject *focus = QGuiApplication::focusObject();
    ASSERT_NE(focus, nullptr);
    QInputMethodQueryEvent asked(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &asked);
    EXPECT_FALSE(asked.value(Qt::ImEnabled).toBool())
        << "the input method converts into " << focus->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, InputMethodJourney, ::testing::ValuesIn(kBothKinds), kindName);
