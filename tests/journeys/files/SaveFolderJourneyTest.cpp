// A document whose folder takes no new file (a read-only disk, an immutable folder, no room for
// one more file): a save cannot write the new version beside the old one, and never writes over
// the old one in place, where a crash half-way would leave neither. The person is told which
// folder refused, the file on disk stays as it was, and the change stays unsaved.
#include "journeys/Journey.h"

#include "fw/core/FilePath.h"
#include "support/ShownMessages.h"

#include <QScopeGuard>

#include <cerrno>

using namespace journey;

namespace {
using SaveFolderJourney = Journey;
} // namespace

TEST_F(SaveFolderJourney, AFolderThatTakesNoNewFileRefusesTheSaveAndKeepsTheFileWhole)
{
    DocShape shape;
    shape.rows = 5;
    const QString path = writeDocument(QStringLiteral("動かない表.qlm"), shape);
    start({path});
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    const QByteArray before = fileBytes(path);

    // The folder stands in for one on a disk mounted read-only.
    fw::refuseNewFilesIn(dir.path(), EROFS);
    const auto unlock = qScopeGuard([] { fw::refuseNewFilesIn(QString(), 0); });
    fw::testing::pushButton(0);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();

    const QStringList told = testsupport::shownMessages();
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u'\n'));
    EXPECT_TRUE(told.front().startsWith(QStringLiteral("ファイルを保存できませんでした。"))) << qPrintable(told.front());
    EXPECT_TRUE(told.front().contains(QStringLiteral("フォルダ「%1」に新しいファイルを作れません。").arg(dir.path())))
        << qPrintable(told.front());
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());

    // The folder takes files again: the same change is saved.
    fw::refuseNewFilesIn(QString(), 0);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    EXPECT_FALSE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    EXPECT_EQ(readDocument(path).rows(), 6);
}
