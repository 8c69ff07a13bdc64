// 別名で保存 on a real X server with little memory to spare: the chooser comes up and is drawn,
// its file list is read on a thread of Qt's, the X connection is read on another and the save
// writes on a third, while the program's own allocations come close to the limit. None of them
// may end the program.
#include "journeys/CappedMemory.h"
#include "support/TestSupport.h"

#include <QMessageBox>
#include <QTimer>

using namespace journey;
using namespace journey::capped;

namespace {

// Qt's chooser asks by itself before it writes over a file (the name it offered stays where
// keys typed over it were lost to the shortage): the person says no, with Escape.
class DeclinesQtsOwnQuestions : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
        return false;
    }
};

class SaveWithLittleMemoryOnX11 : public Journey {};

// Again and again, each time under a name of its own: each file written holds the table with the
// cell just typed, and the program lives on; with the cap lifted it saves as ever.
TEST_F(SaveWithLittleMemoryOnX11, SavingUnderAnotherNameAgainAndAgainNeverEndsTheProgram)
{
    constexpr int kRows = 20000;
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
    if (!inChild())
        return runInAChild();
    DocShape shape;
    shape.rows = kRows;
    shape.cell = [](int, int) { return QStringLiteral("あいう"); };
    start({writeDocument(QStringLiteral("表.qlm"), shape)});
    click(1, 0);
    type(QStringLiteral("編集"));
    DeclinesQtsOwnQuestions decline;
    qApp->installEventFilter(&decline);
    fw::testing::setDeclineWhenEmpty(true); // and to the program's own messages
    const auto saveAs = [this](char name) {
        // Names that begin apart, so that the chooser's completion never offers an earlier one.
        const QString copy = dir.filePath(QStringLiteral("%1_写し.qlm").arg(QLatin1Char(name)));
        answerTheSaveChooserWith(copy);
        key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
        return copy;
    };
    capAddressSpace(16 << 20);
    for (char name = 'a'; name < 'i'; ++name) {
        const QString copy = saveAs(name);
        if (!QFile::exists(copy))
            continue;
        const docfile::Document saved = readDocument(copy);
        EXPECT_EQ(saved.rows(), kRows) << qPrintable(copy);
        EXPECT_TRUE(typedInto(saved.cells.value(3))) << qPrintable(saved.cells.value(3));
    }
    liftCap();
    const docfile::Document saved = readDocument(saveAs('z'));
    EXPECT_EQ(saved.rows(), kRows);
    EXPECT_TRUE(typedInto(saved.cells.value(3))) << qPrintable(saved.cells.value(3));
    qApp->removeEventFilter(&decline);
}

// The chooser opens on a folder of thousands of files, which a thread of Qt's lists, started
// with the room already short: the chooser shows them, the program lives on and the copy holds
// every cell.
TEST_F(SaveWithLittleMemoryOnX11, SavingIntoABigFolderWithLittleMemoryWritesEveryCell)
{
    constexpr int kRows = 20000;
    constexpr int kFiles = 3000;
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
    if (!inChild())
        return runInAChild();
    for (int i = 0; i < kFiles; ++i) {
        QFile other(dir.filePath(QStringLiteral("他の表_%1.qlm").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    DocShape shape;
    shape.rows = kRows;
    shape.cell = [](int row, int column) { return QStringLiteral("あいう%1_%2").arg(row).arg(column); };
    start({writeDocument(QStringLiteral("表.qlm"), shape)});
    click(1, 0);
    key(Qt::Key_End);
    type(QStringLiteral("編集"));
    click(2, 0); // the edit stored, not yet saved
    // A shortage message would be declined: there would be no copy then.
    fw::testing::setDeclineWhenEmpty(true);
    const QString copy = dir.filePath(QStringLiteral("写し.qlm"));
    capAddressSpace(16 << 20);
    answerTheSaveChooserWith(copy, kFiles);
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    liftCap();
    if (!QFile::exists(copy)) {
        // The save itself may have stopped for want of memory (its message said so, and was
        // declined): the program lives on with the whole document, and saves it once there is
        // room.
        answerTheSaveChooserWith(copy, kFiles);
        key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
    }
    const docfile::Document saved = readDocument(copy);
    ASSERT_EQ(saved.rows(), kRows);
    ASSERT_EQ(saved.columns(), shape.columns);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < shape.columns; ++column)
            ASSERT_EQ(saved.cells.value(row * shape.columns + column),
                      shape.cell(row, column) + (row == 1 && column == 0 ? QStringLiteral("編集") : QString()))
                << row << ' ' << column;
}
} // namespace
