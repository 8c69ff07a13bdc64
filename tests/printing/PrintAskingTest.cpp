// The print's questions and progress through its asking, without a window: what it asks in which
// order, where an answer stops it, and what it reports of its sheets.
#include "commands/ColumnCommands.h"
#include "common/AppSettings.h"
#include "model/ColumnTable.h"
#include "model/TableDocument.h"
#include "printing/PageSetup.h"
#include "printing/PrintDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace {

// Answers as told and records each question and report.
struct ScriptedAsking : printing::PrintAsking {
    // Progress writes each ahead count and each sheet number into its asking's log, in the order
    // the print reports them. Its passAhead and report always answer true, and the printed cases
    // expect to reach their "sheet 1/1" entry.
    struct Progress : printing::PrintProgress {
        explicit Progress(QStringList &log) : log(log) {}
        bool passAhead(qint64 rows) override
        {
            log << QStringLiteral("ahead %1").arg(rows);
            return true;
        }
        void sheet(int number, int total) override { log << QStringLiteral("sheet %1/%2").arg(number).arg(total); }
        bool report(qint64, qint64) override { return true; }
        // A reference to the owning ScriptedAsking's log, so a Progress must not outlive the
        // asking that made it.
        QStringList &log;
    };

    // standing is set before the answer is given, so with goneAfterOptions windowStands turns
    // false only from this question on. A confirmed answer hands the preset back unchanged.
    std::optional<printing::PrintOptions> chooseOptions(const printing::PrintOptions &preset) override
    {
        log << QStringLiteral("options");
        standing = !goneAfterOptions;
        return cancelOptions ? std::nullopt : std::optional(preset);
    }
    // The printer is pointed at the PDF file at pdf even when the answer is a cancel, so whether
    // that file exists afterwards shows whether any sheet was printed.
    bool choosePrinter(QPrinter &printer, const QString &) override
    {
        log << QStringLiteral("printer");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return !cancelPrinter;
    }
    bool windowStands() const override { return standing; }
    // Each call logs "progress" and returns a new Progress that shares this log, so its entries
    // follow the questions in one list.
    std::unique_ptr<printing::PrintProgress> progress() override
    {
        log << QStringLiteral("progress");
        return std::make_unique<Progress>(log);
    }

    QString pdf;
    bool cancelOptions = false;
    bool goneAfterOptions = false;
    bool cancelPrinter = false;
    // Starts true, so the window stands until chooseOptions is told to drop it.
    bool standing = true;
    QStringList log;
};

} // namespace

TEST(PrintAsking, ThePrintAsksInOrderAndStopsWhereAnAnswerSays)
{
    // An empty page setup, then one column 100 wide and three rows: the print's expected entries
    // are "ahead 3" and a single sheet, "sheet 1/1".
    PageSetup::setCurrent(QString());
    auto table = std::make_unique<model::ColumnTable>();
    commands::addColumns(*table, 1, 100);
    table->insertRows(0, 3, 0);
    const model::TableDocument document(std::move(table));
    // Rows without a stored height take 17 as their height.
    printing::PrintMetrics metrics;
    metrics.defaultRowHeight = 17;
    metrics.defaultForUnsetRows = true;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    struct Case {
        const char *name;
        bool askOptions, cancelOptions, goneAfterOptions, cancelPrinter;
        QStringList log;
        bool printed;
    };
    // The entries of a print that goes through: the printer question, the progress, the three rows
    // ahead, then the one sheet.
    const QStringList printedLog{"printer", "progress", "ahead 3", "sheet 1/1"};
    // Without askOptions the options are never asked and the log starts at the printer. In the
    // "window gone" case the options are confirmed, yet nothing more is asked and no file is
    // written.
    const Case cases[] = {
        {"options cancelled", true, true, false, false, {"options"}, false},
        {"window gone while the options were asked", true, false, true, false, {"options"}, false},
        {"printer cancelled", false, false, false, true, {"printer"}, false},
        {"printed without options", false, false, false, false, printedLog, true},
        {"printed with options", true, false, false, false, QStringList{"options"} + printedLog, true},
    };
    for (const Case &k : cases) {
        AppSettings settings;
        // 1 has the options asked and 0 skips them, as the first log entry of each case shows.
        settings.setPrintOptionsDialog(k.askOptions ? 1 : 0);
        ScriptedAsking asking;
        asking.pdf = dir.filePath(QString::fromLatin1(k.name) + QStringLiteral(".pdf"));
        asking.cancelOptions = k.cancelOptions;
        asking.goneAfterOptions = k.goneAfterOptions;
        asking.cancelPrinter = k.cancelPrinter;
        // No trouble is expected in any case, not even a cancelled one: a cancel is not a failure
        // of the print.
        const auto trouble = printing::printDocument(asking, QStringLiteral("doc"), document, metrics, settings);
        EXPECT_FALSE(trouble) << k.name;
        EXPECT_EQ(asking.log, k.log) << k.name;
        EXPECT_EQ(QFile::exists(asking.pdf), k.printed) << k.name;
    }
}
