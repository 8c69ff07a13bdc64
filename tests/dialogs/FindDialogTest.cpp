// The find window over documents of both kinds: enabling, the walk from match to match, the
// messages, the resume position across documents and across the window's own life.
#include "common/Globals.h"
#include "support/DocumentWindowProbe.h"
#include "commands/ColumnCommands.h"
#include "common/AppMenuBar.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FindState.h"
#include "window/SettingsCommands.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "support/OwnSettings.h"
#include "support/TableRows.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kNotFound = QStringLiteral("検索文字列は、見つかりませんでした。");
const QString kNoWindow = QStringLiteral("対象ウィンドウがみつかりません。");

// The find window's controls, by their names.
QLineEdit *findField(const QWidget *f)
{
    return f->findChild<QLineEdit *>(QStringLiteral("findField"));
}

QPushButton *findButton(const QWidget *f)
{
    return f->findChild<QPushButton *>(QStringLiteral("findButton"));
}

QPushButton *findNextButton(const QWidget *f)
{
    return f->findChild<QPushButton *>(QStringLiteral("findNextButton"));
}

// Replaces the search text as a person does: all of it selected, then the new text committed by
// the input method (typed keys reach ASCII letters only), or deleted.
void retype(QWidget *f, const QString &text)
{
    QLineEdit *field = findField(f);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

struct KindCase {
    const char *name;
    std::function<DocumentWindow *()> make;
};

const KindCase kKinds[] = {
    {"single", [] { return static_cast<DocumentWindow *>(new SingleLineWindow); }},
    {"multi", [] { return static_cast<DocumentWindow *>(new MultiLineWindow); }},
};

using Cell = std::pair<int, int>;

class Find : public testing::TestWithParam<KindCase> {
protected:
    testsupport::OwnSettings settings;
    // The find state of this test's run, as the application keeps one.
    FindState findState;
    void SetUp() override
    {
        settings.initPalette();
        settings.setDefaultHorizontalBorder(2);
        settings.setDefaultVerticalBorder(2);
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
    }
    void TearDown() override
    {
        if (FindDialog *f = FindDialog::Existing())
            delete f;
        for (auto &w : wins)
            if (w) {
                w->document().setSavePoint();
                w->close();
                delete w;
            }
        AppMenuBar::instance()->setFrontmostOverride(nullptr);
    }
    // A shown document of the kind under test holding the rows given (every row as wide as
    // the first).
    DocumentWindow *document(const QList<QStringList> &rows)
    {
        DocumentWindow *w = GetParam().make();
        w->useAppSettings(settings);
        w->start();
        wins << w;
        ColumnLayout *g = w->columns();
        const int cols = rows.isEmpty() ? 2 : int(rows[0].size());
        commands::addColumns(g->tableModel(), 1, 100);
        for (int c = 1; c < cols; ++c)
            commands::addColumns(g->tableModel(), 1, 100);
        for (int r = 0; r < rows.size(); ++r) {
            if (auto *m = qobject_cast<MultiLineWindow *>(w))
                tablerows::addRow(*m->grid(), QString());
            else
                tablerows::addRow(*static_cast<SingleLineWindow *>(w)->grid(), QString());
            for (int c = 0; c < cols; ++c)
                g->tableModel().setText(r, c, rows[r][c]);
        }
        w->show();
        return w;
    }
    static Cell editing(DocumentWindow *w)
    {
        if (auto *m = qobject_cast<MultiLineWindow *>(w))
            return {static_cast<const GridView *>(m->grid())->editRow(), static_cast<const GridView *>(m->grid())->editColumn()};
        auto *s = static_cast<SingleLineWindow *>(w);
        return {s->grid()->editRow(), s->grid()->editColumn()};
    }
    // Opens the find window from the document as its "検索..." does, and types the text.
    FindDialog *findFrom(DocumentWindow *w, const QString &text)
    {
        DocumentWindowProbe(*w).openFindDialog();
        FindDialog *f = FindDialog::Existing();
        EXPECT_NE(f, nullptr);
        // The find window is now in front; its buttons act on the document behind it.
        AppMenuBar::instance()->setFrontmostOverride(f);
        QTest::keyClicks(findField(f), text);
        return f;
    }
    // Presses a button of the find window; a message expected answers the not-found case.
    void press(QPushButton *b, int messages = 0)
    {
        for (int i = 0; i < messages; ++i)
            fw::testing::pushButton(1);
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &r : fw::testing::asked())
            out << r.message;
        return out;
    }
    QList<QPointer<DocumentWindow>> wins;
};

INSTANTIATE_TEST_SUITE_P(Both, Find, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

TEST(FindDialogLayout, ControlsAndWindow)
{
    FindDialog *f = FindDialog::Instance();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "検索");
    EXPECT_EQ(f->size(), QSize(450, 100));
    EXPECT_EQ(f->minimumSize(), f->maximumSize()) << "not resizable";
    EXPECT_EQ(findField(f)->geometry(), QRect(90, 15, 330, 21));
    auto *label = f->findChild<QLabel *>(QStringLiteral("findLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), QRect(7, 17, 75, 21));
    EXPECT_EQ(label->text(), "検索文字列");
    EXPECT_EQ(findButton(f)->geometry(), QRect(274, 60, 70, 20));
    EXPECT_EQ(findNextButton(f)->geometry(), QRect(356, 60, 70, 20));
    EXPECT_EQ(findButton(f)->text(), "検索");
    EXPECT_EQ(findNextButton(f)->text(), "次を検索");
    EXPECT_TRUE(findButton(f)->isDefault());
    EXPECT_FALSE(findButton(f)->isEnabled());
    EXPECT_FALSE(findNextButton(f)->isEnabled());
    EXPECT_TRUE(findField(f)->text().isEmpty());
    EXPECT_EQ(FindDialog::Instance(), f) << "at most one";
    delete f;
    EXPECT_EQ(FindDialog::Existing(), nullptr);
}

TEST(FindDialogLayout, ContainsIgnoresCaseAndEmptyMatchesNothing)
{
    struct Case {
        const char *cell, *search;
        bool found;
    };
    const Case cases[] = {{"abc", "bc", true}, {"ABC", "bc", true}, {"abc", "ABC", true},
                          {"ab", "abc", false}, {"abc", "", false}, {"", "", false},
                          {"行列", "列", true}, {"a\rb", "b", true}};
    for (const Case &c : cases)
        EXPECT_EQ(FindDialog::Contains(QString::fromUtf8(c.cell), QString::fromUtf8(c.search)), c.found)
            << c.cell << " / " << c.search;
}

TEST_P(Find, TextChangeSetsButtons)
{
    DocumentWindow *w = document({{"a", "ab"}, {"x", ""}});
    FindDialog *f = findFrom(w, QString());
    struct Step {
        QString text;
        bool find;
    };
    const Step steps[] = {{"a", true}, {"ab", true}, {"", false}, {"x", true}};
    for (const Step &s : steps) {
        // A match first, which offers "次を検索".
        retype(f, QStringLiteral("b"));
        press(findButton(f));
        ASSERT_TRUE(findNextButton(f)->isEnabled());
        ASSERT_TRUE(findState.lastStepFoundMatch());
        retype(f, s.text);
        EXPECT_EQ(findButton(f)->isEnabled(), s.find) << s.text.toStdString();
        EXPECT_FALSE(findNextButton(f)->isEnabled());
        EXPECT_TRUE(findState.lastStepFoundMatch()) << "the flag is the steps' alone";
    }
}

TEST_P(Find, WalksMatchesToTheEndThenStartsOver)
{
    DocumentWindow *w = document({{"abc", "xbcx"}, {"bc", "q"}});
    FindDialog *f = findFrom(w, "bc");
    press(findButton(f));
    EXPECT_EQ(editing(w), Cell(0, 0));
    EXPECT_TRUE(findNextButton(f)->isEnabled());
    EXPECT_TRUE(findState.lastStepFoundMatch());
    press(findNextButton(f));
    EXPECT_EQ(editing(w), Cell(0, 1));
    press(findNextButton(f));
    EXPECT_EQ(editing(w), Cell(1, 0));
    press(findNextButton(f), 1); // examines (1, 1)
    EXPECT_EQ(messages(), QStringList{kNotFound});
    EXPECT_FALSE(findNextButton(f)->isEnabled());
    EXPECT_FALSE(findState.lastStepFoundMatch());
    // The resume position stays: the find window's own "次を検索..." (Ctrl+G) finds nothing
    // after (1, 0) again rather than starting over.
    fw::testing::pushButton(1);
    AppMenuBar::instance()->dispatch(QStringLiteral("OpFindNext"));
    EXPECT_EQ(messages(), QStringList({kNotFound, kNotFound}));
    EXPECT_EQ(editing(w), Cell(1, 0));
    press(findButton(f));
    EXPECT_EQ(editing(w), Cell(0, 0));
    EXPECT_EQ(FindDialog::Existing(), f) << "the find window stays open";
}

TEST_P(Find, MatchInLastCellLeavesNextEnabled)
{
    DocumentWindow *w = document({{"a", "bc"}});
    FindDialog *f = findFrom(w, "bc");
    press(findButton(f));
    EXPECT_EQ(editing(w), Cell(0, 1));
    for (int i = 0; i < 2; ++i) {
        // The document's own "次を検索..." gives the same message each time.
        fw::testing::pushButton(1);
        AppMenuBar::instance()->setFrontmostOverride(w);
        DocumentWindowProbe(*w).findNext();
        EXPECT_TRUE(findNextButton(f)->isEnabled());
        EXPECT_TRUE(findState.lastStepFoundMatch());
    }
    EXPECT_EQ(messages(), QStringList({kNotFound, kNotFound}));
}

TEST_P(Find, TwiceInOneCellIsOneMatch)
{
    DocumentWindow *w = document({{"bcbc", "a"}, {"x", "bc"}});
    FindDialog *f = findFrom(w, "BC");
    press(findButton(f));
    EXPECT_EQ(editing(w), Cell(0, 0));
    EXPECT_TRUE(messages().isEmpty());
    press(findNextButton(f));
    EXPECT_EQ(editing(w), Cell(1, 1));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(Find, LettersEqualOnlyWhenCaseIsIgnoredAreFoundInEveryForm)
{
    // Forms whose case-folded letter is the searched one (the Kelvin sign is a k, the long s an
    // s, the Deseret capital its small letter, the Greek mu the micro sign, the capital sharp s
    // ß, the Ångström sign å), among rows holding none of them and a wide letter that is a
    // different one; cells of Latin-1 letters alone are kept a byte a character. The last
    // case's match follows a long run of rows that hold its first characters but no match.
    struct Case {
        QString search;
        QList<QStringList> rows;
        QList<Cell> found;
    };
    QList<QStringList> longRun(300, QStringList{"17999990", QStringLiteral("東京都1-17999-3")});
    longRun << QStringList{"x", QStringLiteral("番号17999993")};
    const Case cases[] = {
        {QStringLiteral("\u212A"),
         {{"abc", "xyz"}, {"k", QStringLiteral("温度")}, {"", "K"}, {QStringLiteral("\u212A"), QStringLiteral("ｋ")}},
         {{1, 0}, {2, 1}, {3, 0}}},
        {QStringLiteral("\u03BC"), {{QStringLiteral("5µm"), "m"}, {QStringLiteral("\u039C"), "u"}}, {{0, 0}, {1, 0}}},
        {QStringLiteral("\u1E9E"), {{"STRASSE", QStringLiteral("Straße")}}, {{0, 1}}},
        {QStringLiteral("\u212B"), {{"A", QStringLiteral("Å")}, {QStringLiteral("å"), "a"}}, {{0, 1}, {1, 0}}},
        {QStringLiteral("17999993"), longRun, {{300, 1}}},
        {QStringLiteral("k"),
         {{"abc", "xyz"}, {"", QStringLiteral("温度 \u212A")}, {"K", ""}, {QStringLiteral("ｋ"), "q"}, {"", ""}, {"abck", "k"}},
         {{1, 1}, {2, 0}, {5, 0}, {5, 1}}},
        {QStringLiteral("SS"), {{QStringLiteral("\u017Fs"), "s"}, {"s s", QStringLiteral("大ss")}}, {{0, 0}, {1, 1}}},
        {QString::fromUtf8("\xF0\x90\x90\xA8x"), // U+10428 then x
         {{"x", QString::fromUtf8("a\xF0\x90\x90\x80X")}, {QString::fromUtf8("\xF0\x90\x90\xA8"), "x"}},
         {{0, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        DocumentWindow *w = document(c.rows);
        FindDialog *f = findFrom(w, QString());
        retype(f, c.search);
        fw::testing::reset();
        for (qsizetype i = 0; i < c.found.size(); ++i) {
            press(i ? findNextButton(f) : findButton(f));
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(editing(w), c.found[i]);
        }
        press(findNextButton(f), 1);
        EXPECT_EQ(messages(), QStringList{kNotFound}) << "nothing more";
        delete f;
        w->document().setSavePoint();
        w->close();
    }
}

TEST_P(Find, DocumentWithoutRowsChangesNothing)
{
    // A match in another document first, which offers "次を検索".
    DocumentWindow *other = document({{"a"}});
    DocumentWindow *w = document({});
    FindDialog *f = findFrom(other, "a");
    press(findButton(f));
    ASSERT_TRUE(findNextButton(f)->isEnabled());
    AppMenuBar::instance()->setFrontmostOverride(w);
    press(findButton(f), 1);
    EXPECT_EQ(messages(), QStringList{kNotFound});
    EXPECT_TRUE(findNextButton(f)->isEnabled());
    EXPECT_TRUE(findState.lastStepFoundMatch());
}

TEST_P(Find, ChangedTextKeepsResumePosition)
{
    DocumentWindow *w = document({{"abc", "xyz"}, {"y", "abc"}});
    FindDialog *f = findFrom(w, "abc");
    press(findButton(f));
    EXPECT_EQ(editing(w), Cell(0, 0));
    retype(f, QStringLiteral("y"));
    EXPECT_FALSE(findNextButton(f)->isEnabled());
    // The find window's own "次を検索..." (Ctrl+G while it is in front).
    EXPECT_TRUE(AppMenuBar::instance()->dispatch(QStringLiteral("OpFindNext")) == false);
    EXPECT_EQ(editing(w), Cell(0, 1));
    press(findNextButton(f));
    EXPECT_EQ(editing(w), Cell(1, 0)) << "on from (0, 1)";
}

TEST_P(Find, AnotherDocumentContinuesFromTheSamePlace)
{
    DocumentWindow *a = document({{"k", "k"}, {"k", "k"}});
    DocumentWindow *b = document({{"k", "k"}, {"k", "k"}});
    FindDialog *f = findFrom(a, "k");
    press(findButton(f));
    press(findNextButton(f));
    EXPECT_EQ(editing(a), Cell(0, 1));
    // b comes to the front and its "次を検索..." goes on at (1, 0).
    AppMenuBar::instance()->setFrontmostOverride(b);
    DocumentWindowProbe(*b).findNext();
    EXPECT_EQ(editing(b), Cell(1, 0));
    EXPECT_EQ(f->target(), b);
}

TEST_P(Find, ClosedFindWindowStartsAfreshFromTheDocument)
{
    DocumentWindow *w = document({{"a", "b"}});
    FindDialog *f = findFrom(w, "b");
    press(findButton(f));
    EXPECT_TRUE(findState.lastStepFoundMatch());
    QPointer<FindDialog> old = f;
    // Ctrl+W while the find window is in front.
    AppMenuBar::instance()->dispatch(QStringLiteral("FileClose"));
    EXPECT_EQ(FindDialog::Existing(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(findState.lastStepFoundMatch()) << "outlives the find window";
    AppMenuBar::instance()->setFrontmostOverride(w);
    fw::testing::pushButton(1);
    DocumentWindowProbe(*w).findNext(); // a fresh, empty window: the empty text matches no cell
    FindDialog *fresh = FindDialog::Existing();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(findField(fresh)->text().isEmpty());
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(messages(), QStringList{kNotFound});
    EXPECT_FALSE(findState.lastStepFoundMatch());
}

TEST_P(Find, SearchTextOpenedAgainWhenShownAgain)
{
    DocumentWindow *w = document({{"a", "b"}});
    FindDialog *f = findFrom(w, "b");
    press(findButton(f));
    DocumentWindowProbe(*w).openFindDialog();
    EXPECT_EQ(FindDialog::Existing(), f);
    EXPECT_EQ(findField(f)->text(), "b");
    // On from the match, not from the start: nothing more.
    press(findNextButton(f), 1);
    EXPECT_EQ(messages(), QStringList{kNotFound});
}

TEST_P(Find, FindWindowEnablesItsTwoMenuItems)
{
    document({{"a"}});
    FindDialog *f = FindDialog::Instance();
    AppMenuBar::instance()->setFrontmostOverride(f);
    AppMenuBar::instance()->EnableMenuItems();
    for (const char *name : {"FileClose", "OpFindNext"}) {
        QAction *a = AppMenuBar::instance()->item(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
}

TEST_P(Find, GoesWithTheLastDocument)
{
    // Documents that earlier tests of this program left shown are no part of this one.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (qobject_cast<DocumentWindow *>(t))
            t->hide();
    DocumentWindow *a = document({{"a"}});
    DocumentWindow *b = document({{"b"}});
    QPointer<FindDialog> f = findFrom(a, "zzz");
    for (DocumentWindow *w : {a, b}) {
        EXPECT_EQ(FindDialog::Existing(), f.data());
        w->document().setSavePoint();
        w->close();
        delete w;
    }
    EXPECT_EQ(FindDialog::Existing(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

TEST(FindDialogNoDocument, BothMessagesInOrder)
{
    FindState findState;
    FindDialog *f = FindDialog::Instance();
    AppMenuBar::instance()->setFrontmostOverride(f);
    QTest::keyClicks(findField(f), "a");
    fw::testing::pushButton(1);
    fw::testing::pushButton(1);
    QTest::mouseClick(findButton(f), Qt::LeftButton);
    QStringList seen;
    for (const auto &r : fw::testing::asked())
        seen << r.message;
    EXPECT_EQ(seen, QStringList({kNoWindow, kNotFound}));
    EXPECT_FALSE(findState.lastStepFoundMatch());
    AppMenuBar::instance()->setFrontmostOverride(nullptr);
    delete f;
}

TEST_P(Find, DocumentMenuCommandsReachTheFindWindow)
{
    DocumentWindow *w = document({{"x", "find me"}});
    AppMenuBar::instance()->setFrontmostOverride(w);
    AppMenuBar::instance()->dispatch(QStringLiteral("OpFind"));
    FindDialog *f = FindDialog::Existing();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    AppMenuBar::instance()->setFrontmostOverride(f);
    QTest::keyClicks(findField(f), "FIND");
    QTest::keyClick(findField(f), Qt::Key_Return); // "検索" is the default button
    EXPECT_EQ(editing(w), Cell(0, 1));
    EXPECT_TRUE(findState.lastStepFoundMatch());
    // A second "検索..." only brings the same window forward.
    AppMenuBar::instance()->setFrontmostOverride(w);
    AppMenuBar::instance()->dispatch(QStringLiteral("OpFind"));
    EXPECT_EQ(FindDialog::Existing(), f);
    EXPECT_EQ(findField(f)->text(), "FIND");
    // The close box ends the window.
    f->close();
    EXPECT_EQ(FindDialog::Existing(), nullptr);
}

TEST_P(Find, TargetClosedDuringAStepEndsItQuietly)
{
    QList<QStringList> rows;
    for (int r = 0; r < 400; ++r)
        rows << QStringList{"a", "b"};
    document({{"other"}}); // still open when the target goes, so the find window stays
    DocumentWindow *w = document(rows);
    FindDialog *f = findFrom(w, "zzz");
    // The document goes away at the first pause of the step.
    QPointer<DocumentWindow> doc = w;
    QTimer::singleShot(0, qApp, [doc] {
        if (doc) {
            doc->document().setSavePoint();
            delete doc.data();
        }
    });
    fw::testing::pushButton(1);
    QTest::mouseClick(findButton(f), Qt::LeftButton);
    EXPECT_TRUE(doc.isNull());
    EXPECT_EQ(f->target(), nullptr);
    EXPECT_EQ(messages(), QStringList{kNotFound});
    EXPECT_EQ(FindDialog::Existing(), f);
}

TEST_P(Find, FindWindowClosedDuringAStepEndsItQuietly)
{
    QList<QStringList> rows;
    for (int r = 0; r < 400; ++r)
        rows << QStringList{"a", "b"};
    DocumentWindow *w = document(rows);
    FindDialog *f = findFrom(w, "zzz");
    // The find window goes away at the first pause of the step.
    QPointer<FindDialog> win = f;
    QTimer::singleShot(0, qApp, [win] {
        if (win)
            win->close();
    });
    QTest::mouseClick(findButton(f), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    EXPECT_EQ(FindDialog::Existing(), nullptr);
    EXPECT_TRUE(messages().isEmpty());
}
