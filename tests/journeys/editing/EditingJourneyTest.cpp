// A person opens a document named on the command line, clicks a cell, types and saves.
#include "journeys/Journey.h"

using namespace journey;

namespace {

// Fixture parameterised by window kind, so each of its tests runs once per entry of kBothKinds.
class EditingJourney : public Journey, public ::testing::WithParamInterface<Kind> {};

} // namespace

TEST_P(EditingJourney, TypingIntoAClickedCellOfAnOpenedDocumentIsSaved)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    // Only cell (1,1) starts empty, so after saving it must hold exactly what was typed; every
    // other cell holds its own "r<row>c<col>".
    shape.cell = [](int r, int c) { return r == 1 && c == 1 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path}, GetParam().edition);
    EXPECT_EQ(title(), QStringLiteral("表.qlm"));

    click(1, 1);
    ASSERT_NE(editor(), nullptr) << "the first click on a cell opens no editor";
    type(QStringLiteral("こんにちは"));
    // The edit is stored as the editor leaves the cell, before Ctrl+S saves.
    click(3, 0); // leaving the cell keeps what was typed
    key(Qt::Key_S, Qt::ControlModifier);

    const docfile::Document saved = readDocument(path);
    ASSERT_EQ(saved.columns(), 3);
    // Cells are stored row by row, three per row: cell (1,1) is at index 1*3+1 = 4.
    EXPECT_EQ(saved.cells.value(1 * 3 + 1), QStringLiteral("こんにちは"));
    EXPECT_EQ(saved.cells.value(0), QStringLiteral("r0c0"));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, EditingJourney,
                         ::testing::ValuesIn(kBothKinds), kindName);

TEST_P(EditingJourney, TypingIntoANewDocumentRightAwayIsSavedUnderTheChosenName)
{
    start({}, GetParam().edition);
    choose(QStringLiteral("ファイル"), QStringLiteral("新規"));
    ASSERT_NE(front(), nullptr);
    choose(QStringLiteral("表"), QStringLiteral("一列生成"));
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    // The table commands above run before this click, which needs a cell at (0,0) and later one at
    // (1,0).
    click(0, 0);
    ASSERT_NE(editor(), nullptr) << "the first click on a new document's cell opens no editor";
    type(QStringLiteral("abc"));
    click(1, 0); // leaving the cell keeps what was typed
    const QString path = dir.filePath(QStringLiteral("新しい表.qlm"));
    // The name is queued before the save-as command runs, so it is waiting when that command asks
    // for one.
    fw::testing::pushText(path);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    const docfile::Document saved = readDocument(path);
    // Only lower bounds are checked, since the test does not fix the new document's size.
    ASSERT_GE(saved.columns(), 1);
    ASSERT_GE(saved.rows(), 1);
    EXPECT_EQ(saved.cells.value(0), QStringLiteral("abc"));
}
