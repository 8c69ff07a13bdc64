// Every input a fuzz run once stopped at (tests/data/fuzz/<reader>/) goes through its reader
// again: each must be read, or refused, quickly and without harm.
#include "app/App.h"
#include "support/DocumentWindowProbe.h"
#include "app/PrefFiles.h"
#include "common/CheckKeyDown.h"
#include "common/DebugConsoleModule.h"
#include "common/SettingsInUse.h"
#include "model/ValueCodes.h"
#include "docfile/DocumentFile.h"
#include "window/SingleLineWindow.h"
#include "exchange/Addons.h"
#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "fw/Testing.h"
#include "support/TestSupport.h"
// The fuzz target's reading of an input's first byte, shared so the two never part.
#include "../../fuzz/ImportOptionByte.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads each file under fuzz/<reader> in name order, so runs see the same sequence; a file that
// cannot be opened is left out, and a missing directory gives an empty list.
QList<QByteArray> findings(const char *reader)
{
    QList<QByteArray> out;
    const QDir dir(testsupport::dataPath(QStringLiteral("fuzz/") + QString::fromLatin1(reader)));
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly))
            out << f.readAll();
    }
    return out;
}

} // namespace

TEST(FuzzFindings, PreferencesKeysAndAddonDescriptions)
{
    for (const QByteArray &bytes : findings("prefs")) {
        const preffile::Prefs p = preffile::parsePrefs(bytes);
        // However long or malformed the input, the parsed preferences never hold more slots than
        // the global counts allow.
        EXPECT_LE(p.prefSlots(), Globals::kPrefCount);
        EXPECT_LE(p.textSlots(), Globals::kPrefSCount);
    }
    for (const QByteArray &bytes : findings("keys")) {
        // The limit of 8 must cap the result; each code then goes through the key-name lookup only
        // to exercise it, and its result is discarded.
        const QList<int32_t> codes = preffile::parseKeyCodes(bytes, 8);
        EXPECT_LE(codes.size(), 8);
        for (int32_t c : codes)
            (void)CheckKeyDown::gGetKeyName(Globals::readBits(c, 0, 8));
    }
    for (const QByteArray &bytes : findings("addoninfo")) {
        exchange::AddonInfoLine info;
        // Only a description that parses is checked; it must then have exactly four fields.
        if (exchange::parseDescription(bytes, info)) {
            EXPECT_EQ(info.fields().size(), 4);
        }
    }
    for (const QByteArray &bytes : findings("docfile")) {
        docfile::Document doc;
        const bool whole = bool(docfile::read(bytes, doc));
        // The two-step read every open uses agrees with the whole read.
        docfile::Document later;
        EXPECT_EQ(bool(docfile::read(bytes, later, {}, true)), whole);
        if (whole) {
            QList<QString> cells;
            // readCells hands over one row at a time with columns() texts; appended in order, they
            // must match the cells of the whole read.
            EXPECT_TRUE(docfile::readCells(later, [&](int32_t, const QStringView *texts) {
                for (int32_t c = 0; c < later.columns(); ++c)
                    cells << texts[c].toString();
            }));
            EXPECT_EQ(cells.size(), doc.cells.size());
            // Bounded by both sizes, so a size mismatch already reported cannot index past either
            // list.
            for (qsizetype i = 0; i < cells.size() && i < doc.cells.size(); ++i)
                EXPECT_EQ(cells[i], doc.cells[i]);
            docfile::Document back;
            // What was read must survive being written and read back.
            EXPECT_TRUE(docfile::read(docfile::write(doc), back));
        }
    }
}

TEST(FuzzFindings, TextImport)
{
    // The first byte chose the import options, as in the fuzz target.
    QTemporaryDir dir;
    fw::testing::setDeclineWhenEmpty(true);
    for (const QByteArray &bytes : findings("import")) {
        // An empty finding has no option byte, so there is nothing to import.
        if (bytes.isEmpty())
            continue;
        const exchange::ImportOptions options = fuzzinput::importOptionsOf(uint8_t(bytes[0]));
        const QString path = dir.filePath(QStringLiteral("in.txt"));
        {
            QFile f(path);
            // Truncate matters because the same path is reused: a shorter finding must not keep
            // the tail of the one before.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes.mid(1));
        }
        // A returned window means the import was accepted; it must show at least one column, and
        // it is deleted here.
        if (SingleLineWindow *w = exchange::openTextImport(options, path, QStringLiteral("in"))) {
            EXPECT_GE(DocumentWindowProbe(*w).gridColumnCount(), 1);
            delete w;
        }
    }
    // Resets the shared test state so the tests that run after this one start clean.
    DebugConsoleModule::Release();
    fw::testing::reset();
    fw::testing::setScripted(true);
}
