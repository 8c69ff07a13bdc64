// Window-position texts kept in the document file's extended attributes.
#include "docfile/DocumentFileWPos.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace docfile;

TEST(DocumentFileWPos, FieldsAsText)
{
    // formatWPos joins the fields it is given with tabs, so two fields give two, with no padding
    // to four.
    EXPECT_EQ(formatWPos({40, 60, 500, 400}), QByteArray("40\t60\t500\t400"));
    EXPECT_EQ(formatWPos({-20, 0}), QByteArray("-20\t0"));
    // Each text is parsed to four fields: a missing, empty or non-numeric field ("x") comes back
    // 0, and a fifth field (11) is dropped.
    const std::pair<const char *, QList<int32_t>> cases[] = {
        {"40\t60\t500\t400", {40, 60, 500, 400}},
        {"-20\t5", {-20, 5, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"x\t7\t\t9\t11", {0, 7, 0, 9}},
    };
    for (const auto &[text, fields] : cases)
        EXPECT_EQ(parseWPos(text, 4), fields) << text;
}

TEST(DocumentFileWPos, StoredWithTheFileAndReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.qlm");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    // A fresh file has no bounds attribute yet, so the read is empty.
    EXPECT_FALSE(readWPos(path, kWPosBounds).has_value());
    // Where the file system keeps no user extended attributes, the first write returns false and
    // the test is skipped rather than failed.
    if (!writeWPos(path, kWPosBounds, "1\t2\t3\t4"))
        GTEST_SKIP() << "no user extended attributes here";
    EXPECT_EQ(readWPos(path, kWPosBounds).value_or(""), QByteArray("1\t2\t3\t4"));
    ASSERT_TRUE(writeWPos(path, kWPosBounds, "5\t6\t7\t8"));
    // Bounds and scroll are separate attributes, so writing one leaves the other as it was.
    ASSERT_TRUE(writeWPos(path, kWPosScroll, "0\t0"));
    EXPECT_EQ(readWPos(path, kWPosBounds).value_or(""), QByteArray("5\t6\t7\t8"));
    EXPECT_EQ(readWPos(path, kWPosScroll).value_or(""), QByteArray("0\t0"));
    ASSERT_TRUE(writeTypeCreator(path));
    EXPECT_EQ(readAttribute(path, "user.quelmo.type").value_or(""), QByteArray("Quel"));
    EXPECT_EQ(readAttribute(path, "user.quelmo.creator").value_or(""), QByteArray("Wvk5"));
    // The data is untouched.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("data"));
    // A file that is not there keeps nothing.
    EXPECT_FALSE(writeWPos(dir.filePath("gone.qlm"), kWPosBounds, "1\t2\t3\t4"));
    EXPECT_FALSE(readWPos(dir.filePath("gone.qlm"), kWPosBounds).has_value());
}
