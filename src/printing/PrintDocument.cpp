// Printing a document: the options, the page setup, the printer and the print to the printer with
// its progress, which the window asks and shows. The document is known only by its title and its
// table.
#include "printing/PrintDocument.h"

#include "common/AppSettings.h"
#include "fw/core/SystemText.h"
#include "printing/PageSetup.h"
#include "printing/PrintJob.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QPageRanges>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

using namespace printing;

// A print to a PDF file goes to a new file beside the chosen one, which takes the chosen one's
// place only when every byte of it reached the disk: a print that fails or is stopped leaves
// what was there before, and no part of itself. The PDF writer heeds no failed write; this
// device between it and the file keeps the reason of the first one, and takes nothing after it.
class PdfFileOutput : public QIODevice {
public:
    explicit PdfFileOutput(const QString &path) : file_(path) {}

    // Opens the new file; false, with the reason, when there is none to be had.
    bool start()
    {
        const QFileInfo target(path());
        if (target.isDir()) {
            failure_ = fw::errnoReason(EISDIR);
            return false;
        }
        // A device or a pipe of that name would be replaced by a file, not written to.
        if (target.exists() && !target.isFile()) {
            failure_ = QStringLiteral("通常のファイルではありません。");
            return false;
        }
        if (!file_.open(QIODevice::WriteOnly)) {
            failure_ = fw::fileErrorReason(file_);
            // A file that may not be written is refused before the system is asked to write:
            // the system still knows why (no permission, a read-only disk).
            const QByteArray name = QFile::encodeName(path());
            if (target.exists() && ::access(name.constData(), W_OK) != 0) {
                if (const QString why = fw::errnoReason(errno); !why.isEmpty())
                    failure_ = why;
            }
            return false;
        }
        return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool failed() const { return !failure_.isEmpty(); }
    const QString &failure() const { return failure_; }
    QString path() const { return file_.fileName(); }

    // The whole print is written: onto the disk, then in the chosen file's place.
    bool finish()
    {
        if (failed())
            return false;
        if (!fw::writeFully(file_, QByteArrayView(), &failure_))
            return false;
        if (!file_.commit()) {
            failure_ = fw::fileErrorReason(file_);
            return false;
        }
        return true;
    }

    // Nothing of the print is kept, now: not even for as long as a message is read.
    void discard()
    {
        if (!file_.isOpen())
            return;
        file_.cancelWriting();
        file_.commit(); // which, cancelled, removes the new file
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed())
            return -1;
        for (qint64 done = 0; done < size;) {
            qint64 n = file_.write(data + done, size - done);
            // A write the system cut short gives no reason; a second try at the rest gets it
            // (or, the trouble gone, goes on).
            if (n <= 0 && file_.flush())
                n = file_.write(data + done, size - done);
            if (n <= 0) {
                failure_ =
                    fw::fileErrorReason(file_.error() != QFileDevice::NoError ? file_.error() : QFileDevice::WriteError,
                                        file_.errorString());
                return -1;
            }
            done += n;
        }
        return size;
    }

private:
    QSaveFile file_;
    QString failure_;
};

// The sheets of a printer or a PDF file, one unit a point.
class PrinterSink : public PageSink {
public:
    PrinterSink(
        QPagedPaintDevice &device, int resolution, QPainter &painter, PrintAsking &asking, const PdfFileOutput *file)
        : device_(device), resolution_(resolution), painter_(painter), graphics_(painter), asking_(asking), file_(file),
          progress_(asking.progress())
    {
        applyUnits();
    }

    PrintGraphics &page() override { return graphics_; }

    bool newPage() override
    {
        graphics_.flush();
        if (!device_.newPage())
            return false;
        applyUnits();
        return keepGoing();
    }

    // A print of this many rows comes next: a long table's progress stands from now on, before
    // its pages are laid out and its first sheet drawn, which on a busy machine can take past the
    // half second. False once the person has cancelled as it came up.
    bool passAhead(qint64 rows) { return progress_->passAhead(rows); }

    // The sheet being printed and how many this print puts on paper.
    void startSheet(int number, int total) override
    {
        sheet_ = number;
        sheets_ = total;
        progress_->sheet(sheet_, sheets_);
    }

    // Lets pending work run now and then, keeping the user's input away from the document while
    // its sheets are drawn; a long print offers its キャンセル. Before the first sheet there is no
    // sheet to tell of, and nothing is shown.
    bool keepGoing() override
    {
        const bool going = sheet_ == 0 || progress_->report(sheet_ - 1, std::max(1, sheets_));
        // A file that takes no more bytes ends the print: the rest would go nowhere.
        return asking_.windowStands() && going && !(file_ && file_->failed());
    }

    PainterGraphics &graphics() { return graphics_; }

private:
    void applyUnits()
    {
        painter_.resetTransform();
        const double scale = resolution_ / 72.0;
        painter_.scale(scale, scale);
    }

    QPagedPaintDevice &device_;
    const int resolution_;
    QPainter &painter_;
    PainterGraphics graphics_;
    PrintAsking &asking_;
    const PdfFileOutput *file_;
    std::unique_ptr<PrintProgress> progress_;
    int sheet_ = 0;
    int sheets_ = 0;
};

// The paper leaves no room for the headings and one row: the print is refused, with the reason.
PrintTrouble noRoom()
{
    return {QStringLiteral("用紙にプリントできる範囲がありません。"),
            QStringLiteral("余白が大きすぎるか用紙が小さすぎます。ページ設定で用紙の大きさか余白を変えてください。")};
}

// What the print dialog asked for beyond the paper: the range of sheets, and the copies and
// their order where the printer does not make them itself (a PDF file, for one).
SheetRun runOf(const QPrinter &printer)
{
    SheetRun run;
    if (printer.printRange() == QPrinter::PageRange) {
        const QPageRanges ranges = printer.pageRanges();
        if (!ranges.isEmpty())
            run.wanted = [ranges](int n) { return ranges.contains(n); };
    }
    if (!printer.supportsMultipleCopies()) {
        run.copies = std::clamp(printer.copyCount(), 1, 999);
        run.collate = printer.collateCopies();
    }
    run.reverse = printer.outputFormat() != QPrinter::NativeFormat
                  && printer.pageOrder() == QPrinter::LastPageFirst;
    return run;
}

// Prints to the PDF file the print dialog chose, as the printer would have: its paper, its
// title, its greys. What the user learns is that the file was written, or why it was not.
std::optional<PrintTrouble> printToFile(PrintAsking &asking, const QPrinter &printer, const PrintSource &src,
                                        const PrintOptions &opt, const SheetText &sheet, const SheetRun &run)
{
    PdfFileOutput file(printer.outputFileName());
    const auto failed = [&] {
        return PrintTrouble{QStringLiteral("ファイルにプリントできませんでした。"),
                            file.path() + QStringLiteral("\n") + file.failure()};
    };
    if (!file.start())
        return failed();
    bool done = false;
    {
        QPdfWriter pdf(&file);
        pdf.setPdfVersion(printer.pdfVersion());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        QPainter painter;
        if (!painter.begin(&pdf)) {
            qWarning("printing: the PDF file could not be started");
            file.discard();
            return std::nullopt;
        }
        {
            PrinterSink sink(pdf, pdf.resolution(), painter, asking, &file);
            sink.graphics().setGrayscale(printer.colorMode() == QPrinter::GrayScale);
            done = sink.passAhead(src.rowCount) && printSheets(src, opt, sheet, sink, run);
        }
        painter.end();
    }
    if (done && file.finish())
        return std::nullopt;
    file.discard();
    // Stopped by the user, or its window went away: nothing is said.
    if (file.failed())
        return failed();
    return std::nullopt;
}

// The options asked, preset from the preferences; false when the user cancelled, else opt holds
// the choices.
bool optionsChosen(PrintAsking &asking, const AppSettings &app, PrintOptions &opt)
{
    // The boxes take any digit above 0, which the print without the dialog would not.
    const HeaderFooterDigits d = headerFooterDigits(app.printHeaderFooter());
    PrintOptions preset;
    preset.name = d.name >= 1;
    preset.date = d.date >= 1;
    preset.page = d.page >= 1;
    preset.frames = app.printGridLines() >= 1;
    preset.quality = app.printRenderer() != 0;
    const std::optional<PrintOptions> chosen = asking.chooseOptions(preset);
    if (!chosen)
        return false;
    opt = *chosen;
    return true;
}

// Prints to the printer the print dialog chose; a print that was stopped keeps nothing.
void printToPrinter(PrintAsking &asking, QPrinter &printer, const PrintSource &src, const PrintOptions &opt,
                    const SheetText &sheet, const SheetRun &run)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        qWarning("printing: the printer could not be started");
        return;
    }
    bool done = false;
    {
        PrinterSink sink(printer, printer.resolution(), painter, asking, nullptr);
        done = sink.passAhead(src.rowCount) && printSheets(src, opt, sheet, sink, run);
    }
    if (done) {
        if (!painter.end())
            qWarning("printing: the printer did not complete the print");
        return;
    }
    printer.abort();
    painter.end();
}

} // namespace

namespace printing {

std::optional<PrintTrouble> printDocument(PrintAsking &asking, const QString &title,
                                          const model::TableDocument &document, const PrintMetrics &metrics,
                                          const AppSettings &app)
{
    // 1. The options as the preferences give them.
    PrintOptions opt =
        optionsFromPrefs(app.printHeaderFooter(), app.printGridLines(), app.printRenderer());

    // 2. The options asked, when the preferences say so.
    if (app.printOptionsDialog() == 1 && (!optionsChosen(asking, app, opt) || !asking.windowStands()))
        return std::nullopt;

    // 3. The page size comes from the page setup of the run, taken before the print dialog.
    QPrinter printer(QPrinter::HighResolution);
    SheetText sheet;
    const QString pageSetup = PageSetup::current();
    if (!pageSetup.isEmpty()) {
        if (const auto layout = PageSetup::fromSetupString(pageSetup)) {
            printer.setPageLayout(*layout);
            const QRectF paint = layout->paintRect(QPageLayout::Point);
            sheet.pageWidth = qRound(paint.width());
            sheet.pageHeight = qRound(paint.height());
        }
    }
    // A page with no room for rows or columns cannot be printed: the user learns why.
    if (sheet.pageWidth - 60 <= 0 || sheet.pageHeight - 100 <= 0)
        return noRoom();
    // The table as it stands now; the user cannot change it until the print ends (the dialogs
    // are modal, and the print keeps the user's input away).
    const PrintSource src(document, metrics);
    // The print carries the document's name: a print to a file proposes "<name>.pdf", and the
    // file's title is the document's.
    printer.setDocName(title);
    // The printer is asked for with any page numbers: a dialog that bounded them to the document's sheets would
    // drop a number typed beyond them and print its own choice instead; the pages asked for that
    // the document does not have are told below.
    if (!asking.choosePrinter(printer, pageSetup) || !asking.windowStands())
        return std::nullopt;
    // Whatever paper and margins the print dialog chose, nothing is laid out past the part of
    // the sheet the printer prints on.
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    if (printable.width() > 0 && printable.height() > 0) {
        sheet.pageWidth = std::min(sheet.pageWidth, int(printable.width()));
        sheet.pageHeight = std::min(sheet.pageHeight, int(printable.height()));
    }
    if (printable.width() <= 0 || printable.height() <= 0 || sheet.pageWidth - 60 <= 0
        || sheet.pageHeight - 100 <= 0)
        return noRoom();
    const SheetRun run = runOf(printer);
    if (const int sheets = sheetCount(src, opt, sheet); runSheetCount(sheets, run) == 0)
        return PrintTrouble{QStringLiteral("指定されたページはありません。"),
                            QStringLiteral("この書類のページは 1 から %1 までです。").arg(sheets)};
    sheet.title = title;
    sheet.date = QLocale(QLocale::Japanese, QLocale::Japan)
                     .toString(QDate::currentDate(), QLocale::ShortFormat);

    printer.setFullPage(false);
    printer.setResolution(72);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printToFile(asking, printer, src, opt, sheet, run);
    printToPrinter(asking, printer, src, opt, sheet, run);
    return std::nullopt;
}

} // namespace printing
