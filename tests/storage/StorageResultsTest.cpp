// What a save finds is returned as a value, with no window and no dialog: the window asks its
// questions from these. Nothing is written and the document stays as it was unless the save
// succeeded.
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "storage/DocumentStorage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

QByteArray resultsFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<model::TableModel> resultsTable(bool multi, int columns)
{
    std::unique_ptr<model::TableModel> t;
    if (multi)
        t = std::make_unique<model::ColumnTable>();
    else
        t = std::make_unique<model::RowTable>();
    t->setColumnCount(columns);
    t->setColumnLooks(model::ColumnLooks::defaults(columns, 100));
    t->beginLoad({16});
    const QStringView row[] = {u"一", u"二"};
    t->loadRow(0, row, std::min(columns, 2));
    return t;
}

StorageView resultsView()
{
    StorageView v;
    v.defaultRowHeight = 16;
    return v;
}

class StorageResults : public testing::TestWithParam<bool> {
protected:
    using Status = DocumentStorage::SaveStatus;
    // A document saved to file, then changed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("結果.qlm");
        DocumentStorage::SaveOptions first;
        first.newFile = true;
        ASSERT_EQ(storage().saveTo(file, first).status, Status::Saved);
        saved = resultsFileBytes(file);
        doc.table().setText(0, 0, u"変更");
        ASSERT_TRUE(doc.isModified());
    }
    DocumentStorage storage() { return DocumentStorage(doc, resultsView()); }

    QTemporaryDir dir;
    QString file;
    QByteArray saved;
    model::TableDocument doc{resultsTable(GetParam(), 2)};
};

TEST_P(StorageResults, AFileChangedOnDiskIsToldAndWrittenOverOnlyWhenAgreed)
{
    // Another program writes the file: another version than the one this document wrote.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write("x");
    }
    const QByteArray theirs = resultsFileBytes(file);
    EXPECT_EQ(storage().save({}).status, Status::ChangedOnDisk);
    EXPECT_EQ(resultsFileBytes(file), theirs);
    EXPECT_TRUE(doc.isModified());
    DocumentStorage::SaveOptions agreed;
    agreed.overwriteChanged = true;
    EXPECT_EQ(storage().save(agreed).status, Status::Saved);
    EXPECT_FALSE(doc.isModified());
    // What it wrote is its own version again: the next save asks nothing.
    doc.table().setText(0, 1, u"再");
    EXPECT_EQ(storage().save({}).status, Status::Saved);
}

TEST_P(StorageResults, AFileGoneIsToldAndNothingIsWritten)
{
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(storage().save({}).status, Status::FileGone);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.path(), file);
}

TEST_P(StorageResults, AGivenUpOrFailedWriteLeavesFileAndDocumentAsTheyWere)
{
    DocumentStorage::SaveOptions givenUp;
    givenUp.goOn = [](qint64 done, qint64) { return done < 1; };
    EXPECT_EQ(storage().save(givenUp).status, Status::Cancelled);
    EXPECT_EQ(resultsFileBytes(file), saved);
    EXPECT_TRUE(doc.isModified());

    const DocumentStorage::SaveResult r = storage().saveTo(dir.filePath("無い/中.qlm"), {});
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_FALSE(r.why.isEmpty());
    EXPECT_EQ(doc.path(), file);
    EXPECT_TRUE(doc.isModified());
}

TEST_P(StorageResults, ATableOfMoreColumnsThanOpenTakesIsNotWritten)
{
    model::TableDocument wide(resultsTable(GetParam(), 65));
    bool told = false;
    DocumentStorage::SaveOptions o;
    o.goOn = [&told](qint64, qint64) { return told = true; };
    EXPECT_EQ(DocumentStorage(wide, resultsView()).saveTo(dir.filePath("広い.qlm"), o).status, Status::TooManyColumns);
    EXPECT_FALSE(told); // refused before any progress
    EXPECT_FALSE(QFile::exists(dir.filePath("広い.qlm")));
}

// A long table's save tells the progress every so many cells and once at the end; a stop told at
// one of those reports gives the save up with the old file as it was.
TEST_P(StorageResults, ALongSaveReportsItsCellsAndStopsWhereTold)
{
    constexpr int kRows = 300;
    std::unique_ptr<model::TableModel> t = resultsTable(GetParam(), 2);
    t->beginLoad(std::vector<int>(size_t(kRows), 16));
    const QStringView row[] = {u"一", u"二"};
    for (int r = 0; r < kRows; ++r)
        t->loadRow(r, row, 2);
    model::TableDocument longDoc(std::move(t));
    const qint64 rows = longDoc.table().rows(), cells = 2 * rows;
    ASSERT_GE(rows, kRows);
    const QString longFile = dir.filePath("長い.qlm");
    using Told = std::vector<std::pair<qint64, qint64>>;
    Told told;
    DocumentStorage::SaveOptions o;
    o.newFile = true;
    o.goOn = [&told](qint64 done, qint64 total) {
        told.emplace_back(done, total);
        return true;
    };
    ASSERT_EQ(DocumentStorage(longDoc, resultsView()).saveTo(longFile, o).status, Status::Saved);
    EXPECT_EQ(told, (Told{{0, cells}, {256, cells}, {512, cells}, {cells, cells}}));
    const QByteArray before = resultsFileBytes(longFile);

    longDoc.table().setText(int(rows) - 1, 1, u"変更");
    told.clear();
    DocumentStorage::SaveOptions stop;
    stop.goOn = [&told](qint64 done, qint64 total) {
        told.emplace_back(done, total);
        return done < 256;
    };
    EXPECT_EQ(DocumentStorage(longDoc, resultsView()).save(stop).status, Status::Cancelled);
    EXPECT_EQ(told, (Told{{0, cells}, {256, cells}}));
    EXPECT_EQ(resultsFileBytes(longFile), before);
    EXPECT_TRUE(longDoc.isModified());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StorageResults, testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "multi" : "single"); });

} // namespace
