// The edit goes on across a command's dialog: a person typing in a cell who opens a dialog and
// cancels it (or confirms it unchanged) types on where the caret was, in both window kinds. The
// status line names the cell the keys go to. A column removed under the edit hands it to the cell
// that came into its place, or to the new last column when the rightmost one went.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"

#include <QDialog>
#include <QPushButton>

using namespace journey;

namespace {

class EditAcrossDialogsJourney : public Journey {
protected:
    void open(bool multiLine)
    {
        DocShape shape;
        shape.multiLine = multiLine;
        path = writeDocument(QStringLiteral("表.qlm"), shape);
        start({path}, multiLine ? Edition::MultiLine : Edition::SingleLine);
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    QPoint heading(int column) const
    {
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), cellRect(0, column).center()));
        return {at.x(), head()->height() / 2};
    }
    static QString place(int row, int column) { return QStringLiteral("[%1,%2] ").arg(column + 1).arg(row + 1); }
    docfile::Document saved()
    {
        key(Qt::Key_S, Qt::ControlModifier);
        return readDocument(path);
    }

    QString path;
};

enum class Answer { Escape, CancelButton, OkButton, DeclineQuestion };

struct DialogRoad {
    const char *name;
    const char *menu;
    const char *item;
    bool onColumn; // the edited cell's column chosen in the header first
    Answer answer;
};

// Every road through a dialog or a question of the menus that leaves the table as it was.
const DialogRoad kRoads[] = {
    {"GenerateColumnsEscaped", "表", "ｎ列生成...", false, Answer::Escape},
    {"GenerateRowsEscaped", "表", "ｎ行生成...", false, Answer::Escape},
    {"ColumnSettingsCancelled", "操作", "列設定...", true, Answer::CancelButton},
    {"ColumnSettingsUnchanged", "操作", "列設定...", true, Answer::OkButton},
    {"AutoInsertCancelled", "操作", "自動挿入...", true, Answer::CancelButton},
    {"DocumentSettingsCancelled", "操作", "文書設定...", false, Answer::CancelButton},
    {"ColumnWidthsCancelled", "操作", "列幅をリセット...", false, Answer::CancelButton},
    {"ClearAllDeclined", "操作", "全クリア", false, Answer::DeclineQuestion},
    {"ClearColumnDeclined", "操作", "列クリア", true, Answer::DeclineQuestion},
    {"RemoveAllRowsDeclined", "表", "全行削除", false, Answer::DeclineQuestion},
    {"RemoveAllDeclined", "表", "全削除", false, Answer::DeclineQuestion},
};

struct RoadCase {
    DialogRoad road;
    Kind kind;
};

std::vector<RoadCase> roadCases()
{
    std::vector<RoadCase> out;
    for (const DialogRoad &r : kRoads)
        for (const Kind &k : kBothKinds)
            out.push_back({r, k});
    return out;
}

void PrintTo(const RoadCase &c, std::ostream *os)
{
    *os << c.road.name << (c.kind.multiLine ? "MultiLine" : "SingleLine");
}

class DialogRoadJourney : public EditAcrossDialogsJourney, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(DialogRoadJourney, TypingGoesOnWhereTheCaretWas)
{
    const DialogRoad &r = GetParam().road;
    open(GetParam().kind.multiLine);
    click(3, 1);
    // The caret inside the cell's text, not at an end: "r3c" + "abc" + "1".
    key(Qt::Key_End);
    key(Qt::Key_Left);
    type(QStringLiteral("abc"));
    if (r.onColumn) {
        pause();
        clickAt(head(), heading(1));
    }
    // The person answers the dialog once it is in front, as it comes up for them.
    switch (r.answer) {
    case Answer::Escape:
        fw::testing::pushAct([](QWidget *d) {
            if (d->isVisible()) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(d, kPatience));
            }
            QTest::keyClick(d, Qt::Key_Escape);
        });
        break;
    case Answer::CancelButton:
    case Answer::OkButton: {
        const QString button = r.answer == Answer::OkButton ? QStringLiteral("okButton") : QStringLiteral("cancelButton");
        fw::testing::pushAct([button](QWidget *d) {
            if (d->isVisible()) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(d, kPatience));
            }
            auto *b = d->findChild<QPushButton *>(button);
            ASSERT_TRUE(b) << "no " << button.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        });
        break;
    }
    case Answer::DeclineQuestion: fw::testing::pushButton(Globals::CautionCancel); break;
    }
    choose(QString::fromUtf8(r.menu), QString::fromUtf8(r.item));
    EXPECT_EQ(fw::testing::pending(), 0) << "nothing was asked";
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";
    EXPECT_TRUE(statusLine().startsWith(place(3, 1))) << statusLine().toStdString();
    type(QStringLiteral("kawa"));
    const docfile::Document d = saved();
    ASSERT_EQ(d.columns(), 3);
    ASSERT_EQ(d.rows(), 5);
    EXPECT_EQ(d.cells.value(3 * 3 + 1), QStringLiteral("r3cabckawa1"));
    // No other cell changed.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row != 3 || column != 1) {
                EXPECT_EQ(d.cells.value(row * 3 + column), QStringLiteral("r%1c%2").arg(row).arg(column));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, DialogRoadJourney, ::testing::ValuesIn(roadCases()), [](const auto &info) {
    return std::string(info.param.road.name) + (info.param.kind.multiLine ? "MultiLine" : "SingleLine");
});

// ---- the edited column removed ----------------------------------------------------------------

class RemovedColumnJourney : public EditAcrossDialogsJourney, public ::testing::WithParamInterface<Kind> {};

// The rightmost column removed while one of its cells is edited: the edit goes on in the cell of
// the new last column, the caret at the end of its text, and what is typed lands there.
TEST_P(RemovedColumnJourney, RemovingTheRightmostEditedColumnGoesOnInTheNewLastColumn)
{
    open(GetParam().multiLine);
    click(3, 2);
    type(QStringLiteral("A"));
    pause();
    clickAt(head(), heading(2));
    choose(QStringLiteral("表"), QStringLiteral("一列削除"));
    EXPECT_EQ(fw::testing::unanswered(), 0) << "a message came up";
    EXPECT_NE(editor(), nullptr) << "no editor is open";
    EXPECT_TRUE(statusLine().startsWith(place(3, 1))) << statusLine().toStdString();
    type(QStringLiteral("B"));
    const docfile::Document d = saved();
    ASSERT_EQ(d.columns(), 2);
    EXPECT_EQ(d.cells.value(3 * 2 + 1), QStringLiteral("r3c1B"));
    EXPECT_EQ(d.cells.value(3 * 2 + 0), QStringLiteral("r3c0"));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, RemovedColumnJourney, ::testing::ValuesIn(kBothKinds), kindName);

} // namespace
