// A dialog or a question shown over a document on a real X server without a window manager:
// once it closes, the document is the active window again, so its menus and shortcuts work
// without a click on it.
#include "journeys/Journey.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QDialog>

namespace {

class DialogReturnOnX11 : public journey::Journey {
protected:
    // The dialog comes up and takes the keyboard, as it does for a person; then fin closes it.
    static std::function<void(QWidget *)> shownThen(std::function<void(QWidget *)> fin)
    {
        return [fin](QWidget *d) {
            d->show();
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, 30000)) << "the dialog never came to the front";
            fin(d);
            settle();
        };
    }
    static void press(QWidget *d, const QString &caption)
    {
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->text().remove(QLatin1Char('&')) == caption) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    // Ctrl+S as a person presses it: it saves only while the document is the active window.
    void typeAndSave(int row, const QString &text)
    {
        click(row, 0);
        type(text);
        key(Qt::Key_S, Qt::ControlModifier);
        settle();
    }
};

TEST_F(DialogReturnOnX11, AfterSaveAsTheDocumentTakesItsShortcutsAgain)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
    start({writeDocument(QStringLiteral("a.qlm"), journey::DocShape{})});
    DocumentWindow *doc = front();
    const QString path = dir.filePath(QStringLiteral("b.qlm"));
    fw::testing::Answer a;
    a.text = path;
    a.act = shownThen([](QWidget *d) { static_cast<QDialog *>(d)->done(QDialog::Accepted); });
    fw::testing::push(a);
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(fw::testing::pending(), 0) << "別名で保存 asked nothing";
    ASSERT_TRUE(QFile::exists(path));

    EXPECT_TRUE(QTest::qWaitFor([doc] { return doc->isActiveWindow(); }, 30000));
    typeAndSave(2, QStringLiteral("x"));
    EXPECT_EQ(journey::readDocument(path).cells.value(2 * 3), QStringLiteral("r2c0x"));
}

TEST_F(DialogReturnOnX11, AfterTheCloseQuestionIsCancelledTheDocumentTakesItsShortcutsAgain)
{
    if (!testsupport::onRealX11())
        GTEST_SKIP() << "needs an X server";
    const QString path = writeDocument(QStringLiteral("a.qlm"), journey::DocShape{});
    start({path});
    DocumentWindow *doc = front();
    click(1, 1);
    type(QStringLiteral("y"));
    fw::testing::pushAct(shownThen([](QWidget *d) { press(d, QStringLiteral("キャンセル")); }));
    key(Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(fw::testing::pending(), 0) << "closing a changed document asked nothing";
    ASSERT_TRUE(doc->isVisible());

    EXPECT_TRUE(QTest::qWaitFor([doc] { return doc->isActiveWindow(); }, 30000));
    typeAndSave(3, QStringLiteral("z"));
    const docfile::Document saved = journey::readDocument(path);
    EXPECT_EQ(saved.cells.value(1 * 3 + 1), QStringLiteral("r1c1y"));
    EXPECT_EQ(saved.cells.value(3 * 3), QStringLiteral("r3c0z"));
}

} // namespace
