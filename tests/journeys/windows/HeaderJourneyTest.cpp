// The column header and the status placard as a person uses them, the same in both window kinds:
// a heading dragged onto another column's place takes its column there, a chosen heading stays
// chosen for the column that takes a removed one's place, and a click on the placard ends the
// edit and leaves nothing chosen for the row commands.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"

using namespace journey;

namespace {

class HeaderJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // A document of 3 columns and 3 rows opened from its file; cell (0, 0) is empty.
    void open()
    {
        DocShape shape;
        shape.rows = 3;
        shape.multiLine = GetParam().multiLine;
        shape.cell = [](int r, int c) {
            return r == 0 && c == 0 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c);
        };
        path = writeDocument(QStringLiteral("列.qlm"), shape);
        start({path}, GetParam().edition);
    }
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }
    // The middle of a column's heading, in the header's coordinates.
    QPoint heading(int column) const
    {
        const QPoint inGrid = cellRect(0, column).center();
        const QPoint at = head()->mapFrom(front(), gridSurface()->mapTo(front(), inGrid));
        return {at.x(), head()->height() / 2};
    }
    QWidget *placard() const { return front()->findChild<QWidget *>(QStringLiteral("statusPlacard")); }
    QStringList savedRow(int row)
    {
        const docfile::Document doc = readDocument(path);
        QStringList cells;
        for (int c = 0; c < doc.columns(); ++c)
            cells << doc.cells.value(row * doc.columns() + c);
        return cells;
    }

    QString path;
};

TEST_P(HeaderJourney, AHeadingDraggedOntoAnotherColumnTakesItsColumnThere)
{
    open();
    ASSERT_NE(head(), nullptr);
    drag(head(), heading(0), heading(2));
    EXPECT_EQ(title(), QStringLiteral("列.qlm*"));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    EXPECT_EQ(savedRow(1), QStringList({"r1c1", "r1c2", "r1c0"}));
}

TEST_P(HeaderJourney, APlacardClickStoresTheEditAndLeavesNoRowForTheRowCommands)
{
    open();
    fw::testing::setDeclineWhenEmpty(true);
    // A click on a cell of the middle row, then on the placard away from its button.
    click(0, 0);
    ASSERT_NE(editor(), nullptr);
    type(QStringLiteral("typed"));
    pause();
    click(1, 1);
    pause();
    clickAt(placard(), QPoint(placard()->width() / 2, placard()->height() / 2));
    EXPECT_EQ(editor(), nullptr);
    const qsizetype before = fw::testing::asked().size();
    choose(QStringLiteral("表"), QStringLiteral("一行削除"));
    ASSERT_GT(fw::testing::asked().size(), before);
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("削除したい行を選択して下さい。"));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    EXPECT_EQ(readDocument(path).rows(), 3);
    EXPECT_EQ(savedRow(0).value(0), QStringLiteral("typed"));
}

TEST_P(HeaderJourney, AChosenHeadingStaysChosenForTheColumnThatTakesARemovedOnesPlace)
{
    open();
    ASSERT_NE(head(), nullptr);
    pause();
    clickAt(head(), heading(0));
    pause();
    const qsizetype before = fw::testing::asked().size();
    // Each removal leaves the heading at the same place chosen, the column that moved into it.
    choose(QStringLiteral("表"), QStringLiteral("一列削除"));
    choose(QStringLiteral("表"), QStringLiteral("一列削除"));
    EXPECT_EQ(fw::testing::asked().size(), before);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    EXPECT_EQ(savedRow(1), QStringList({"r1c2"}));
    // The last column goes too: a table without columns, as a new window has it.
    choose(QStringLiteral("表"), QStringLiteral("一列削除"));
    EXPECT_EQ(fw::testing::asked().size(), before);
    EXPECT_EQ(statusLine(), QStringLiteral("[0,0] 0列 x 0行"));
}

// A table emptied of its columns is a change like any other: it can be saved.
TEST_P(HeaderJourney, ADocumentWhoseLastColumnWasRemovedIsSaved)
{
    open();
    pause();
    clickAt(head(), heading(0));
    for (int i = 0; i < 3; ++i)
        choose(QStringLiteral("表"), QStringLiteral("一列削除"));
    EXPECT_EQ(title(), QStringLiteral("列.qlm*"));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(title(), QStringLiteral("列.qlm"));
    docfile::Document saved;
    ASSERT_TRUE(bool(docfile::read(fileBytes(path), saved)));
    EXPECT_EQ(saved.columns(), 0);
    EXPECT_EQ(saved.rows(), 0);
}

TEST_P(HeaderJourney, ADocumentEmptiedByDeletingEverythingIsSavedUnderAnotherName)
{
    open();
    fw::testing::pushButton(Globals::CautionAction);
    choose(QStringLiteral("表"), QStringLiteral("全削除"));
    EXPECT_EQ(title(), QStringLiteral("列.qlm*"));
    const QString other = dir.filePath(QStringLiteral("空.qlm"));
    fw::testing::pushText(other);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    EXPECT_EQ(title(), QStringLiteral("空.qlm"));
    docfile::Document saved;
    ASSERT_TRUE(bool(docfile::read(fileBytes(other), saved)));
    EXPECT_EQ(saved.columns(), 0);
    EXPECT_EQ(readDocument(path).columns(), 3);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, HeaderJourney,
                         ::testing::ValuesIn(kBothKinds),
                         [](const auto &info) {
                             return std::string(info.param.multiLine ? "multi" : "single");
                         });

} // namespace
