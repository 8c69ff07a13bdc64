// A person answers the program's dialogs: numbers typed with the input method on count, and a
// field without a usable number is refused while the dialog stays open.
#include "journeys/Journey.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QLineEdit>

using namespace journey;

namespace {

class DialogJourney : public Journey, public ::testing::WithParamInterface<Kind> {};

// What the input method hands over when a person confirms what they typed.
void commit(QWidget *field, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(field, &e);
}

} // namespace

TEST_P(DialogJourney, AWidthTypedInFullWidthSetsEveryColumnAfterOneWithoutANumberIsRefused)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    start({writeDocument(QStringLiteral("幅.qlm"), shape)}, GetParam().edition);
    ASSERT_EQ(cellRect(0, 1).left() - cellRect(0, 0).left(), 100);

    fw::testing::pushAct([](QWidget *d) {
        auto *field = d->findChild<QLineEdit *>(QStringLiteral("widthField"));
        auto *change = d->findChild<QAbstractButton *>(QStringLiteral("okButton"));
        ASSERT_TRUE(field && change);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::mouseClick(change, Qt::LeftButton);
        // Told, the person types over the selected field and tries again.
        commit(field, QStringLiteral("８０"));
        QTest::mouseClick(change, Qt::LeftButton);
    });
    fw::testing::pushButton(1); // the message's OK
    choose(QStringLiteral("操作"), QStringLiteral("列幅をリセット..."));

    QStringList messages;
    for (const auto &r : fw::testing::asked())
        if (r.kind == QStringLiteral("message"))
            messages << r.message;
    EXPECT_EQ(messages, QStringList{QStringLiteral("列幅には1〜32767の数を入力して下さい。")});
    settle();
    EXPECT_EQ(cellRect(0, 1).left() - cellRect(0, 0).left(), 80);
    EXPECT_EQ(cellRect(0, 2).left() - cellRect(0, 1).left(), 80);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, DialogJourney,
                         ::testing::ValuesIn(kBothKinds), kindName);
