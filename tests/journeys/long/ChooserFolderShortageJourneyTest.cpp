// A person with a long table holding an unsaved edit and little memory left chooses
// 別名で保存... : the chooser comes up on a small folder, and the person moves it into a folder of
// thousands of files (its path typed into the name field, the folder double-clicked in the list,
// or the button to the folder above). There is no room to list that folder: the program lives,
// the chooser closes, 「メモリが足りません。」 names the command, nothing is saved, and the document
// keeps its edit, saved with every cell once memory is back.
//
// The shortage is real (journeys/CappedMemory.h): the room left is less than the folder's listing
// needs beside the reserve, and less than it needs with the reserve too, so that a listing let
// through takes the reserve and ends the program. QUELMO_SQUEEZE_ROWS, QUELMO_SQUEEZE_FILES and
// QUELMO_SQUEEZE_SPARE_MB run the same journey on other sizes.
#include "journeys/CappedMemory.h"
#include "support/ShownMessages.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QToolButton>

using namespace journey;
using namespace journey::capped;

namespace {

enum class Move { TypedPath, DoubleClick, Parent };

struct FolderCase {
    Kind kind;
    Move move;
};

std::string chooserFolderCaseName(const ::testing::TestParamInfo<FolderCase> &info)
{
    const std::string edition = info.param.kind.multiLine ? "MultiLine" : "SingleLine";
    switch (info.param.move) {
    case Move::TypedPath: return edition + "TypedPath";
    case Move::DoubleClick: return edition + "DoubleClick";
    case Move::Parent: break;
    }
    return edition + "Parent";
}

void PrintTo(const FolderCase &c, std::ostream *os)
{
    *os << chooserFolderCaseName(::testing::TestParamInfo<FolderCase>(c, 0));
}

int chooserFolderSetting(const char *name, int otherwise)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v >= 0 ? v : otherwise;
}

// Long names, as documents kept by date and branch often have: each entry listed costs the more,
// so that a few thousand take the room of tens of thousands with short names.
QString crowdedName(int i)
{
    return QStringLiteral("売上の記録_支店別_月次集計_確定版_%1_").arg(i, 6, 10, QLatin1Char('0'))
           + QString(120, QLatin1Char('x')) + QStringLiteral(".qlm");
}

// Moves the chooser, shown, into `folder` as the case says.
void moveInto(QWidget *chooser, const QString &folder, Move move)
{
    chooser->show();
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser, 30000));
    switch (move) {
    case Move::TypedPath:
        return typeIntoTheSaveChooser(chooser, folder + QLatin1Char('/'));
    case Move::Parent: {
        auto *up = chooser->findChild<QToolButton *>(QStringLiteral("toParentButton"));
        ASSERT_NE(up, nullptr);
        QTest::mouseClick(up, Qt::LeftButton);
        return;
    }
    case Move::DoubleClick:
        break;
    }
    auto *list = chooser->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    const QString name = QFileInfo(folder).fileName();
    QModelIndex line;
    // Memory may run short before: the chooser closes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QAbstractItemModel *m = list->model();
            line = m->match(m->index(0, 0, list->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0);
            return line.isValid() || !chooser->isVisible();
        },
        30000));
    if (!line.isValid())
        return;
    list->scrollTo(line);
    const QPoint at = list->visualRect(line).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

class ChooserFolderShortageJourney : public Journey, public ::testing::WithParamInterface<FolderCase> {};

} // namespace

TEST_P(ChooserFolderShortageJourney, MovingIntoAFolderWithoutRoomRefusesTheCommandAndKeepsTheEdit)
{
    if (!inChild())
        return runInAChild();
    const FolderCase c = GetParam();
    const int rows = chooserFolderSetting("QUELMO_SQUEEZE_ROWS", 200000);
    const int files = chooserFolderSetting("QUELMO_SQUEEZE_FILES", 7000);
    const int spare = chooserFolderSetting("QUELMO_SQUEEZE_SPARE_MB", 5);
    const QDir home(QDir::homePath());
    const QString crowded = home.filePath(QStringLiteral("書き出し"));
    ASSERT_TRUE(home.mkpath(crowded));
    for (int i = 0; i < files; ++i) {
        QFile f(QDir(crowded).filePath(crowdedName(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The save chooser opens on the document's folder: one beside the crowded folder, or inside it
    // for the way up.
    const QDir kept(c.move == Move::Parent ? crowded + QStringLiteral("/控え") : home.path());
    ASSERT_TRUE(kept.mkpath(QStringLiteral(".")));
    const QString table = kept.filePath(QStringLiteral("長い表.qlm"));
    {
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(uniformDocument(2, rows, QStringLiteral("あいう"), c.kind.multiLine));
    }
    start({table}, c.kind.edition);
    click(1, 0);
    type(QStringLiteral("編集"));
    pause();
    click(3, 1); // the edit is stored as the person moves on
    pause();
    settle();

    // The person moves the chooser and waits for it to list the crowded folder, or to close; where
    // it did list it, the person saves there under a new name.
    const QString copy = QDir(crowded).filePath(QStringLiteral("写し.qlm"));
    fw::testing::Answer a;
    a.expectKind = QStringLiteral("save");
    a.text = copy;
    a.button = 1;
    a.act = [crowded, files, move = c.move](QWidget *chooser) {
        const auto *dialog = qobject_cast<QFileDialog *>(chooser);
        ASSERT_NE(dialog, nullptr) << "the chooser did not come up";
        moveInto(chooser, crowded, move);
        const auto *list = chooser->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        const bool listedOrClosed = QTest::qWaitFor(
            [&] {
                return !chooser->isVisible()
                       || (dialog->directory().absolutePath() == crowded
                           && list->model()->rowCount(list->rootIndex()) >= files);
            },
            60000);
        EXPECT_TRUE(listedOrClosed) << "the chooser neither listed the folder nor closed";
    };
    fw::testing::push(a);
    fw::testing::setDeclineWhenEmpty(true); // the message, when one shows
    capAddressSpace(qint64(spare) << 20);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    liftCap();

    EXPECT_EQ(testsupport::shownMessages(),
              QStringList{QStringLiteral("メモリが足りません。|「別名で保存」を実行できませんでした。")});
    EXPECT_FALSE(QFileInfo::exists(copy));

    // Memory is back: the edited document is saved under another name, with every cell.
    fw::testing::reset();
    const QString saved = home.filePath(QStringLiteral("保存.qlm"));
    fw::testing::pushText(saved);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    expectEveryCellAndTheEdit(readDocument(saved), rows);
}

namespace {
std::vector<FolderCase> chooserFolderCases()
{
    std::vector<FolderCase> all;
    for (const Kind &k : kBothKinds)
        for (Move m : {Move::TypedPath, Move::DoubleClick, Move::Parent})
            all.push_back({k, m});
    return all;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, ChooserFolderShortageJourney, ::testing::ValuesIn(chooserFolderCases()),
                         chooserFolderCaseName);
