// 全クリア on a long table gives its memory back: the window holds, after the command, what a
// fresh window of the same table with empty cells holds, in both kinds of window.
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "docfile/DocumentFile.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "support/DocumentWindowProbe.h"
#include "window/WindowStorage.h"
#include "fw/Testing.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>

namespace {

struct ClearAllKind {
    const char *name;
    std::function<DocumentWindow *()> make;
};

const ClearAllKind kClearAllKinds[] = {
    {"single", [] { return static_cast<DocumentWindow *>(new SingleLineWindow); }},
    {"multi", [] { return static_cast<DocumentWindow *>(new MultiLineWindow); }},
};

// rows × 10 columns as saved by a person who set the columns' widths and put one column on the
// right: every cell holding a text, or none.
QByteArray styledTable(int rows, bool texts)
{
    constexpr int kCols = 10;
    docfile::Document d;
    d.resize(kCols, rows);
    for (int c = 0; c < kCols; ++c) {
        d.headings[c] = QStringLiteral("列%1").arg(c + 1);
        docfile::ColumnInfo ci;
        ci.width = 100;
        ci.align = c == 3 ? 2 : 0;
        d.rinfo[c] = ci.pack();
    }
    for (int r = 0; r < rows; ++r) {
        d.rowHeights[r] = 18;
        for (int c = 0; texts && c < kCols; ++c)
            d.cells[qsizetype(r) * kCols + c] = QStringLiteral("品目%1-%2").arg(r).arg(c);
    }
    return docfile::write(d);
}

QString savedTableFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.commit();
    return path;
}

// What the process holds resident once the allocator gave back what it could.
qint64 settledResident()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    malloc_trim(0);
    return testsupport::residentNow();
}

class ClearAllMemory : public testing::TestWithParam<ClearAllKind> {
protected:
    AppSettings settings;
    void SetUp() override
    {
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true); // a question nobody answers here is declined
    }
    void TearDown() override
    {
        fw::testing::reset();
    }
    DocumentWindow *opened(const QString &path)
    {
        DocumentWindow *w = GetParam().make();
        w->useAppSettings(settings);
        w->start();
        w->setSourceFile(path);
        if (!DocumentWindowProbe(*w).storage().loadFile()) {
            delete w;
            return nullptr;
        }
        return w;
    }
};

// Seconds long by its size (a table of 200000 rows, opened twice): the quick loop leaves it out.
using ClearAllMemorySlow = ClearAllMemory;

TEST_P(ClearAllMemorySlow, AClearedLongTableHoldsWhatAFreshEmptyOneHolds)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory of its own a while";
#endif
    constexpr int kRows = 200000;
    QTemporaryDir dir;
    const QString full = savedTableFile(dir, QStringLiteral("full.qlm"), styledTable(kRows, true));
    const QString empty = savedTableFile(dir, QStringLiteral("empty.qlm"), styledTable(kRows, false));

    DocumentWindow *fresh = opened(empty);
    ASSERT_TRUE(fresh);
    const qint64 freshHolds = settledResident();
    delete fresh;

    DocumentWindow *w = opened(full);
    ASSERT_TRUE(w);
    fw::testing::pushButton(Globals::CautionAction); // 実行
    w->runMenuHandler(QStringLiteral("OpClrAll"), 0);
    EXPECT_EQ(fw::testing::pending(), 0);
    const qint64 clearedHolds = settledResident();
    w->document().setSavePoint();
    delete w;

    // A few bytes a row more would be megabytes here.
    EXPECT_LT(clearedHolds - freshHolds, qint64(3) << 20)
        << "after 全クリア " << clearedHolds / 1024 << " KiB, a fresh empty window " << freshHolds / 1024 << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Both, ClearAllMemorySlow, testing::ValuesIn(kClearAllKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
