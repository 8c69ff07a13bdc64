// Text typed into a cell and not yet left is the document's: the window shows it as a change,
// saving writes it, closing asks about it, and the commands that read the cells see it.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"

#include <QLineEdit>
#include <QPushButton>

using namespace journey;

namespace {

class EditorTextJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // A document of 3 columns and 5 rows whose cell (1, 1) is empty, opened from its file; the
    // file's bytes as they were before anything was done.
    void open()
    {
        DocShape shape;
        shape.multiLine = GetParam().multiLine;
        shape.cell = [](int r, int c) {
            return r == 1 && c == 1 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c);
        };
        path = writeDocument(QStringLiteral("表.qlm"), shape);
        before = fileBytes(path);
        start({path}, GetParam().edition);
        ASSERT_EQ(title(), QStringLiteral("表.qlm"));
    }
    // Clicks the empty cell (1, 1) and types into it, staying in the cell.
    void typeIntoEmptyCell(const QString &text)
    {
        click(1, 1);
        ASSERT_NE(editor(), nullptr) << "the click on a cell opens no editor";
        type(text);
    }
    // Whether a dialog showed this message, after the first `since` dialogs of the test.
    static bool asked(const QString &message, qsizetype since = 0)
    {
        const QList<fw::testing::Request> &all = fw::testing::asked();
        for (qsizetype i = since; i < all.size(); ++i)
            if (all[i].message == message)
                return true;
        return false;
    }
    static QString closeQuestion()
    {
        return QStringLiteral("「表.qlm」は内容が変更されています。保存しますか？");
    }
    bool windowOpen() const
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<DocumentWindow *>(t) && t->isVisible())
                return true;
        return false;
    }

    QString path;
    QByteArray before;
};

} // namespace

TEST_P(EditorTextJourney, TypingShowsTheChangeMarkAtOnce)
{
    open();
    // Going from cell to cell without typing changes nothing, by clicks or by keys.
    click(0, 0);
    click(2, 2);
    click(0, 0);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(title(), QStringLiteral("表.qlm"));
    typeIntoEmptyCell(QStringLiteral("zzz"));
    EXPECT_EQ(title(), QStringLiteral("表.qlm*"));
}

TEST_P(EditorTextJourney, TypingBackTheCellsOwnTextDropsTheMarkAndLeavesNothingToSave)
{
    open();
    click(0, 0); // the cell holds r0c0
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("x"));
    EXPECT_EQ(title(), QStringLiteral("表.qlm*"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(title(), QStringLiteral("表.qlm"));
    // Leaving the cell stores nothing, and closing asks nothing.
    key(Qt::Key_Tab);
    EXPECT_EQ(title(), QStringLiteral("表.qlm"));
    const qsizetype since = fw::testing::asked().size();
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(asked(closeQuestion(), since)) << "closing asked about an unchanged document";
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(fileBytes(path), before);
}

TEST_P(EditorTextJourney, SavingWithTheEditorOpenWritesWhatWasTyped)
{
    open();
    typeIntoEmptyCell(QStringLiteral("zzz"));
    key(Qt::Key_S, Qt::ControlModifier);

    EXPECT_TRUE(fileBytes(path).contains("zzz")) << "the typed text is not in the file";
    EXPECT_EQ(readDocument(path).cells.value(1 * 3 + 1), QStringLiteral("zzz"));
    EXPECT_EQ(title(), QStringLiteral("表.qlm")) << "the saved document still shows a change";
    // Typing on in the same cell is a change again.
    type(QStringLiteral("y"));
    EXPECT_EQ(title(), QStringLiteral("表.qlm*"));
}

TEST_P(EditorTextJourney, ClosingOrQuittingWithTheEditorOpenAsksAndDoesAsAnswered)
{
    struct Case {
        const char *name;
        Qt::Key key; // with Ctrl
        int answer;
        bool written;
    };
    const Case cases[] = {
        {"閉じる, 保存する", Qt::Key_W, Globals::CautionAction, true},
        {"閉じる, 保存しない", Qt::Key_W, Globals::CautionAlternate, false},
        {"終了, 保存する", Qt::Key_Q, Globals::CautionAction, true},
        {"終了, 保存しない", Qt::Key_Q, Globals::CautionAlternate, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        typeIntoEmptyCell(QStringLiteral("zzz"));
        fw::testing::pushButton(c.answer);
        const qsizetype since = fw::testing::asked().size();
        key(c.key, Qt::ControlModifier);

        EXPECT_TRUE(asked(closeQuestion(), since)) << "nothing is asked about the typed text";
        EXPECT_FALSE(windowOpen());
        if (c.written)
            EXPECT_EQ(readDocument(path).cells.value(1 * 3 + 1), QStringLiteral("zzz"));
        else
            EXPECT_EQ(fileBytes(path), before) << "保存しない changed the file";
        // The next case starts the program afresh.
        TearDown();
        SetUp();
    }
}

TEST_P(EditorTextJourney, TheColumnSumCountsTheNumberBeingTyped)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.columns = 2;
    shape.rows = 3;
    shape.cell = [](int r, int c) { return c == 0 && r < 2 ? QString::number(r + 1) : QString(); };
    const QString file = writeDocument(QStringLiteral("数.qlm"), shape);
    start({file}, GetParam().edition);
    fw::testing::setDeclineWhenEmpty(true); // the message that shows the sum

    // The first column holds 1 and 2; its last cell gets 30 typed into it.
    click(2, 0);
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("30"));
    // The column is chosen in the header, the editor staying where it is.
    QWidget *head = front()->findChild<QWidget *>(QStringLiteral("head"));
    ASSERT_NE(head, nullptr);
    pause();
    clickAt(head, QPoint(cellRect(0, 0).center().x(), head->height() / 2));
    choose(QStringLiteral("操作"), QStringLiteral("列の値を合計"));
    EXPECT_EQ(clipboard(), QStringLiteral("33"));
}

TEST_P(EditorTextJourney, FindNextSeesTheTextBeingTyped)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    shape.cell = [](int r, int c) {
        return r == 0 && c == 0 ? QStringLiteral("qqq") : r == 1 && c == 1 ? QString() : QStringLiteral("x");
    };
    start({writeDocument(QStringLiteral("探す.qlm"), shape)}, GetParam().edition);
    fw::testing::setDeclineWhenEmpty(true); // a not-found message, if one comes

    // qqq is found in the first cell through the find window.
    choose(QStringLiteral("操作"), QStringLiteral("検索..."));
    QWidget *find = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowTitle() == QStringLiteral("検索"))
            find = t;
    ASSERT_NE(find, nullptr) << "no find window";
    find->activateWindow(); // the person turns to it
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    QWidget *field = find->findChild<QWidget *>(QStringLiteral("findField"));
    ASSERT_NE(field, nullptr);
    clickAt(field, field->rect().center());
    type(QStringLiteral("qqq"));
    auto *button = find->findChild<QPushButton *>(QStringLiteral("findButton"));
    ASSERT_NE(button, nullptr);
    clickAt(button, button->rect().center());
    ASSERT_TRUE(QTest::qWaitForWindowActive(front()));
    ASSERT_FALSE(asked(QStringLiteral("検索文字列は、見つかりませんでした。")));

    // Back in the document, qqq is typed into a later cell, and 次を検索 goes on from the match.
    click(1, 1);
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("qqq"));
    key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(asked(QStringLiteral("検索文字列は、見つかりませんでした。")))
        << "次を検索 does not see the text typed into the open cell";
    find->close();
    settle();
}

TEST_P(EditorTextJourney, APastedBlockIsSavedWholeWithItsCornerStillInTheEditor)
{
    open();
    // A block of two by two cells from another program, pasted as a block with Option held at
    // the empty cell (1, 1), and saved at once.
    QApplication::clipboard()->setText(QStringLiteral("a1\tb1\ra2\tb2\r"));
    click(1, 1);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    EXPECT_EQ(saved.cells.value(1 * 3 + 1), QStringLiteral("a1")) << "the corner's value is lost";
    EXPECT_EQ(saved.cells.value(1 * 3 + 2), QStringLiteral("b1"));
    EXPECT_EQ(saved.cells.value(2 * 3 + 1), QStringLiteral("a2"));
    EXPECT_EQ(saved.cells.value(2 * 3 + 2), QStringLiteral("b2"));
    EXPECT_EQ(title(), QStringLiteral("表.qlm"));
}

TEST_P(EditorTextJourney, AutomaticInsertionWithTheEditorOpenFillsEveryRowOfTheColumn)
{
    open();
    // Text is typed into the last row of the first column and the cell is not left.
    click(4, 0);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_End);
    type(QStringLiteral("abc"));
    if (GetParam().multiLine) {
        key(Qt::Key_Return);
        type(QStringLiteral("def"));
    }
    // The column is chosen in the header and filled with a fixed text from its first row to its
    // last.
    QWidget *head = front()->findChild<QWidget *>(QStringLiteral("head"));
    ASSERT_NE(head, nullptr);
    pause();
    clickAt(head, QPoint(cellRect(0, 0).center().x(), head->height() / 2));
    fw::testing::pushAct([](QWidget *d) {
        auto *fixed = d->findChild<QAbstractButton *>(QStringLiteral("textButton"));
        auto *text = d->findChild<QLineEdit *>(QStringLiteral("textField"));
        auto *run = d->findChild<QAbstractButton *>(QStringLiteral("okButton"));
        ASSERT_TRUE(fixed && text && run);
        QTest::mouseClick(fixed, Qt::LeftButton, {}, QPoint(4, fixed->height() / 2));
        QTest::keyClicks(text, QStringLiteral("X"));
        QTest::mouseClick(run, Qt::LeftButton);
    });
    fw::testing::pushButton(Globals::CautionCancel); // 実行 over the filled cells
    choose(QStringLiteral("操作"), QStringLiteral("自動挿入..."));
    ASSERT_EQ(fw::testing::pending(), 0) << "no automatic insertion dialog";
    // The person goes on in another column and saves.
    pause();
    click(0, 2);
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(saved.cells.value(r * 3 + 0), QStringLiteral("X")) << "row " << r + 1;
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, EditorTextJourney,
                         ::testing::ValuesIn(kBothKinds),
                         [](const auto &info) {
                             return std::string(info.param.multiLine ? "multi" : "single");
                         });
