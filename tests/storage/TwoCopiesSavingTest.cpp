// Two copies of the program with one document open, saving it at the same moment. However their
// saves interleave, one of the two is told that the file holds another version (and so asks its
// person), the file holds the edit of the one that wrote, and the other's stays unsaved.
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "storage/DocumentStorage.h"
#include "fw/core/SaveLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

namespace {

using Status = DocumentStorage::SaveStatus;

std::unique_ptr<model::TableModel> emptyTable(bool multi)
{
    if (multi)
        return std::make_unique<model::ColumnTable>();
    return std::make_unique<model::RowTable>();
}

StorageView copyView()
{
    StorageView v;
    v.defaultRowHeight = 16;
    return v;
}

// A copy of the program's document: the file as it read it.
std::unique_ptr<model::TableDocument> opened(const QString &path, bool multi)
{
    auto doc = std::make_unique<model::TableDocument>(emptyTable(multi));
    DocumentStorage s(*doc, copyView());
    DocumentStorage::Reading reading = s.read(path, {}, {});
    if (reading.status != DocumentStorage::Reading::Read)
        return nullptr;
    auto table = s.decode(reading, multi, 16, {});
    if (!table)
        return nullptr;
    s.adopt(reading, std::move(table), false);
    return doc;
}

QString firstCellIn(const QString &path, bool multi)
{
    const auto doc = opened(path, multi);
    return doc ? doc->table().text(0, 0) : QStringLiteral("(does not read)");
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char kHolderFile[] = "QUELMO_TEST_SAVE_LOCK_HOLDER";

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

class TwoCopiesSaving : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("共有.qlm"));
        model::TableDocument made(emptyTable(GetParam()));
        made.table().setColumnCount(2);
        made.table().setColumnLooks(model::ColumnLooks::defaults(2, 100));
        made.table().beginLoad({16});
        const QStringView row[] = {u"元", u"二"};
        made.table().loadRow(0, row, 2);
        DocumentStorage::SaveOptions newFile;
        newFile.newFile = true;
        ASSERT_EQ(DocumentStorage(made, copyView()).saveTo(file, newFile).status, Status::Saved);
        first = opened(file, GetParam());
        second = opened(file, GetParam());
        ASSERT_TRUE(first && second);
        first->table().setText(0, 0, u"一つ目の変更");
        second->table().setText(0, 0, u"二つ目の変更");
    }
    // What the folder holds: the document alone, whatever a save made beside it on the way.
    QStringList folder() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<model::TableDocument> first, second;
};

} // namespace

// The second copy's whole save happens while the first copy's is on its way (it had found the
// file unchanged and was making the new one).
TEST_P(TwoCopiesSaving, ASaveThatEndsAfterAnotherCopysAsksAndWritesNothing)
{
    std::optional<DocumentStorage::SaveResult> secondSaved;
    DocumentStorage::SaveOptions o;
    o.goOn = [&](qint64, qint64) {
        if (!secondSaved)
            secondSaved = DocumentStorage(*second, copyView()).save({});
        return true;
    };
    const DocumentStorage::SaveResult firstSaved = DocumentStorage(*first, copyView()).save(o);
    ASSERT_TRUE(secondSaved);
    EXPECT_EQ(secondSaved->status, Status::Saved);
    EXPECT_EQ(firstSaved.status, Status::ChangedOnDisk) << "the first copy wrote over the second's save";
    EXPECT_EQ(firstCellIn(file, GetParam()), QStringLiteral("二つ目の変更"));
    EXPECT_TRUE(first->isModified());
    EXPECT_FALSE(second->isModified());
    EXPECT_EQ(folder(), QStringList{QStringLiteral("共有.qlm")});

    // Agreed, the first copy's version goes in; then the second copy is the one asked.
    DocumentStorage::SaveOptions agreed;
    agreed.overwriteChanged = true;
    EXPECT_EQ(DocumentStorage(*first, copyView()).save(agreed).status, Status::Saved);
    EXPECT_EQ(firstCellIn(file, GetParam()), QStringLiteral("一つ目の変更"));
    second->table().setText(0, 1, u"また");
    EXPECT_EQ(DocumentStorage(*second, copyView()).save({}).status, Status::ChangedOnDisk);
    EXPECT_EQ(folder(), QStringList{QStringLiteral("共有.qlm")});
}

// Both copies save as one new name, chosen while nothing had it, at the same moment: the one
// whose file is made second finds the other's there and is told (so its person is asked), never
// writing over it; agreed, it writes.
TEST_P(TwoCopiesSaving, TwoSavesAsOneNewNameAtOnceLeaveTheSecondToAsk)
{
    const QString newName = dir.filePath(QStringLiteral("新しい名前.qlm"));
    DocumentStorage::SaveOptions asNew;
    asNew.newFile = true;
    asNew.mustBeNew = true;
    std::optional<DocumentStorage::SaveResult> secondSaved;
    DocumentStorage::SaveOptions o = asNew;
    o.goOn = [&](qint64, qint64) {
        if (!secondSaved)
            secondSaved = DocumentStorage(*second, copyView()).saveTo(newName, asNew);
        return true;
    };
    const DocumentStorage::SaveResult firstSaved = DocumentStorage(*first, copyView()).saveTo(newName, o);
    ASSERT_TRUE(secondSaved);
    EXPECT_EQ(secondSaved->status, Status::Saved);
    EXPECT_EQ(firstSaved.status, Status::ChangedOnDisk) << "the first copy wrote over the second's new file";
    EXPECT_EQ(firstCellIn(newName, GetParam()), QStringLiteral("二つ目の変更"));
    EXPECT_TRUE(first->isModified());
    EXPECT_EQ(first->path(), file);
    EXPECT_EQ(sorted(folder()), sorted({QStringLiteral("共有.qlm"), QStringLiteral("新しい名前.qlm")}));

    // Asked again as new, it is told at once; agreed, the first copy's version goes in.
    EXPECT_EQ(DocumentStorage(*first, copyView()).saveTo(newName, asNew).status, Status::ChangedOnDisk);
    DocumentStorage::SaveOptions agreed = asNew;
    agreed.overwriteChanged = true;
    EXPECT_EQ(DocumentStorage(*first, copyView()).saveTo(newName, agreed).status, Status::Saved);
    EXPECT_EQ(firstCellIn(newName, GetParam()), QStringLiteral("一つ目の変更"));
    EXPECT_EQ(sorted(folder()), sorted({QStringLiteral("共有.qlm"), QStringLiteral("新しい名前.qlm")}));
}

// Another copy is putting its version in place right now (it holds the lock beside the file): a
// save asks at once, without waiting for it, and writes nothing.
TEST_P(TwoCopiesSaving, ASaveWhileAnotherCopyReplacesTheFileAsksAtOnce)
{
    const QByteArray before = fileBytes(file);
    {
        const fw::SaveLock otherCopys(file, fw::SaveLock::Wait::No);
        ASSERT_EQ(otherCopys.state(), fw::SaveLock::State::Held);
        EXPECT_EQ(DocumentStorage(*first, copyView()).save({}).status, Status::ChangedOnDisk);
        EXPECT_EQ(fileBytes(file), before);
        EXPECT_TRUE(first->isModified());
    }
    EXPECT_EQ(DocumentStorage(*first, copyView()).save({}).status, Status::Saved);
    EXPECT_EQ(firstCellIn(file, GetParam()), QStringLiteral("一つ目の変更"));
    EXPECT_EQ(folder(), QStringList{QStringLiteral("共有.qlm")});
}

// Run only as the copy that crashes while holding the lock, by the test below.
TEST(TwoCopiesSavingHolder, TakesTheLockAndCrashes)
{
    const QString path = qEnvironmentVariable(kHolderFile);
    if (path.isEmpty())
        GTEST_SKIP() << "the crashing copy of the test below";
    const fw::SaveLock held(path, fw::SaveLock::Wait::No);
    if (held.state() == fw::SaveLock::State::Held)
        std::raise(SIGKILL);
    FAIL() << "the lock was not taken";
}

// A copy that died in the middle of its save leaves no lock behind that keeps others waiting or
// asking; the next save takes it, and leaves the folder as it found it but for the document.
TEST_P(TwoCopiesSaving, ACopyThatCrashedWhileSavingBlocksNoOne)
{
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHolderFile), file);
    holder.setProcessEnvironment(env);
    holder.setProcessChannelMode(QProcess::MergedChannels);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=TwoCopiesSavingHolder.TakesTheLockAndCrashes")});
    ASSERT_TRUE(holder.waitForFinished(120000)) << "the crashing copy did not end";
    ASSERT_EQ(holder.exitStatus(), QProcess::CrashExit) << holder.readAll().constData();
    EXPECT_EQ(DocumentStorage(*first, copyView()).save({}).status, Status::Saved);
    EXPECT_EQ(firstCellIn(file, GetParam()), QStringLiteral("一つ目の変更"));
    EXPECT_EQ(folder(), QStringList{QStringLiteral("共有.qlm")});
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoCopiesSaving, testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "multi" : "single"); });
