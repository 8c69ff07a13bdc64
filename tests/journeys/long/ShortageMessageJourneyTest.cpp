// A command runs out of memory: the message says so first and then names the command that was not
// done, as its menu item reads, so that a person who gave several commands knows which to give
// again.
#include "journeys/Journey.h"

#include "model/AllocationFault.h"
#include "support/ShownMessages.h"

#include <QLineEdit>

using namespace journey;

namespace {

class ShortageMessageJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    void TearDown() override
    {
        model::testing::failAllocationAt(-1);
        Journey::TearDown();
    }
};

} // namespace

TEST_P(ShortageMessageJourney, TheMessageNamesTheCommandThatWasNotDone)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    start({writeDocument(QStringLiteral("表.qlm"), shape)}, GetParam().edition);
    fw::testing::pushButton(1);
    model::testing::failAllocationAt(0);
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    ASSERT_TRUE(model::testing::allocationFailed());
    model::testing::failAllocationAt(-1);
    settle();
    EXPECT_EQ(testsupport::shownMessages(),
              QStringList{QStringLiteral("メモリが足りません。|「一行生成」を実行できませんでした。")});
}

namespace {
// Runs out of memory, as a machine out of it would, where the key it watches arrives.
class ShortKey : public QObject {
public:
    explicit ShortKey(int key) : key_(key) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == key_)
            throw std::bad_alloc();
        return false;
    }

private:
    int key_;
};
} // namespace

// Memory runs out inside the save chooser as the person presses Return on the name typed: the
// chooser goes, the message names the command, the document is as it was, and the next save
// chooser offers the name that was typed.
TEST_P(ShortageMessageJourney, AShortageInsideTheSaveChooserNamesTheCommandAndKeepsTheTypedName)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    start({writeDocument(QStringLiteral("表.qlm"), shape)}, GetParam().edition);
    click(1, 0);
    type(QStringLiteral("編集"));
    pause();
    click(2, 1);
    settle();
    const QString changed = title();

    fw::testing::Answer first;
    first.expectKind = QStringLiteral("save");
    first.act = [](QWidget *chooser) {
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser, kPatience));
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("renamed"));
        ShortKey shortage(Qt::Key_Return);
        name->installEventFilter(&shortage);
        QTest::keyClick(name, Qt::Key_Return);
        name->removeEventFilter(&shortage);
    };
    fw::testing::push(first);
    fw::testing::pushButton(1); // the message
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    EXPECT_EQ(testsupport::shownMessages(),
              QStringList{QStringLiteral("メモリが足りません。|「別名で保存」を実行できませんでした。")});
    EXPECT_EQ(title(), changed);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("renamed.qlm"))));

    QString offered;
    fw::testing::Answer second;
    second.expectKind = QStringLiteral("save");
    second.text = dir.filePath(QStringLiteral("renamed.qlm"));
    second.button = 1;
    second.act = [&offered](QWidget *chooser) {
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser, kPatience));
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        offered = name->text();
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Return);
    };
    fw::testing::push(second);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    EXPECT_EQ(offered, QStringLiteral("renamed"));
    const docfile::Document saved = readDocument(dir.filePath(QStringLiteral("renamed.qlm")));
    EXPECT_TRUE(saved.cells.value(1 * shape.columns).contains(QStringLiteral("編集")))
        << qPrintable(saved.cells.value(1 * shape.columns));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShortageMessageJourney, ::testing::ValuesIn(kBothKinds), kindName);
