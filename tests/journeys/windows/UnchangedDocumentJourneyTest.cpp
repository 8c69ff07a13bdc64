// Settings confirmed as they were change nothing a person would save: the title shows no change
// mark and closing the window asks nothing.
#include "journeys/Journey.h"

#include <QAbstractButton>

using namespace journey;

namespace {

class UnchangedDocumentJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    bool windowOpen() const
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (qobject_cast<DocumentWindow *>(t) && t->isVisible())
                return true;
        return false;
    }
};

TEST_P(UnchangedDocumentJourney, SettingsSavedAsTheyWereLeaveNothingToSave)
{
    const char *const items[] = {"列設定...", "文書設定..."};
    for (const char *item : items) {
        SCOPED_TRACE(item);
        DocShape shape;
        shape.rows = 3;
        shape.multiLine = GetParam().multiLine;
        const QString path = writeDocument(QStringLiteral("設定.qlm"), shape);
        const QByteArray before = fileBytes(path);
        start({path}, GetParam().edition);
        ASSERT_EQ(title(), QStringLiteral("設定.qlm"));
        // The second column chosen by a click on its heading (not taken for the second click of a
        // double click).
        pause();
        auto *head = front()->findChild<QWidget *>(QStringLiteral("head"));
        ASSERT_NE(head, nullptr);
        const QPoint inGrid = cellRect(0, 1).center();
        clickAt(head, {head->mapFrom(front(), gridSurface()->mapTo(front(), inGrid)).x(), head->height() / 2});

        fw::testing::pushAct([](QWidget *d) {
            auto *save = d->findChild<QAbstractButton *>(QStringLiteral("okButton"));
            ASSERT_NE(save, nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
        });
        choose(QStringLiteral("操作"), QString::fromUtf8(item));
        EXPECT_EQ(fw::testing::unanswered(), 0);
        EXPECT_EQ(title(), QStringLiteral("設定.qlm"));

        const qsizetype asked = fw::testing::asked().size();
        choose(QStringLiteral("ファイル"), QStringLiteral("閉じる"));
        EXPECT_EQ(fw::testing::asked().size(), asked) << "closing asked about an unchanged document";
        EXPECT_FALSE(windowOpen());
        EXPECT_EQ(fileBytes(path), before);
        // The next case starts the program afresh.
        TearDown();
        SetUp();
    }
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, UnchangedDocumentJourney, ::testing::ValuesIn(kBothKinds), kindName);

} // namespace
