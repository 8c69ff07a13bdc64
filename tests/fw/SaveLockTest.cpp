// The lock two copies of the program take in turns to put a new version of one file in place.
#include "fw/core/SaveLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Whatever name a copy reaches the file by (its own or a symbolic link to it), one holder at a
// time; let go, it leaves nothing beside the file.
TEST(SaveLock, OneHolderAtATimeByAnyNameOfTheFileAndNothingLeftBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("表.qlm"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString link = dir.filePath(QStringLiteral("リンク.qlm"));
    ASSERT_TRUE(QFile::link(file, link));
    const QStringList before = everythingIn(dir.path());
    using State = fw::SaveLock::State;
    for (const QString &other : {file, link}) {
        SCOPED_TRACE(other.toStdString());
        {
            const fw::SaveLock first(file, fw::SaveLock::Wait::No);
            ASSERT_EQ(first.state(), State::Held);
            EXPECT_EQ(fw::SaveLock(other, fw::SaveLock::Wait::No).state(), State::Busy);
        }
        EXPECT_EQ(fw::SaveLock(other, fw::SaveLock::Wait::No).state(), State::Held);
        EXPECT_EQ(everythingIn(dir.path()), before);
    }
    // Another file of the folder is another lock.
    const fw::SaveLock first(file, fw::SaveLock::Wait::No);
    EXPECT_EQ(fw::SaveLock(dir.filePath(QStringLiteral("別.qlm")), fw::SaveLock::Wait::No).state(), State::Held);
}
