// Printing a document: the options, the page setup, the print dialog and the print to the printer
// with its progress window. The document is known only by its title and its table.
#include "printing/PrintDocument.h"

#include "common/Globals.h"
#include "fw/Fonts.h"
#include "fw/ModalDialog.h"
#include "fw/Testing.h"
#include "printing/PageSetup.h"
#include "printing/PrintJob.h"
#include "printing/PrintOptDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPageRanges>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <algorithm>
#include <climits>
#include <memory>

namespace {
// How long a print runs before its progress window shows.
int g_progressShowAfter = 500;
int g_progressPollEvery = 50;
} // namespace

namespace printing {
void setProgressShowAfter(int ms)
{
    g_progressShowAfter = ms;
}
void setProgressPollEvery(int ms)
{
    g_progressPollEvery = ms;
}
} // namespace printing

namespace {

using namespace printing;

// The sheets of a printer, one unit a point.
class PrinterSink : public PageSink {
public:
    PrinterSink(QPrinter &printer, QPainter &painter, QWidget *window)
        : printer_(printer), painter_(painter), graphics_(painter), window_(window)
    {
        applyUnits();
        clock_.start();
        // The print blocks the window; the progress window is the way to stop it. Tests have
        // nobody to press its button: it shows there only for a test that plays that person.
        if (!fw::testing::scripted() || fw::testing::nextExpects(QStringLiteral("progress"))) {
            progress_ = std::make_unique<QProgressDialog>(QStringLiteral("プリント中..."),
                                                          QStringLiteral("キャンセル"), 0, 0, window);
            progress_->setWindowModality(Qt::ApplicationModal);
            progress_->setWindowTitle(QStringLiteral("プリント"));
            progress_->setFont(fw::dialogFont());
            progress_->setAutoReset(false);
            progress_->setAutoClose(false);
            progress_->setMinimumDuration(INT_MAX); // shown by keepGoing, not by a value
            progress_->hide();
        }
        total_.start();
    }

    PrintGraphics &page() override { return graphics_; }

    bool newPage() override
    {
        graphics_.flush();
        if (!printer_.newPage())
            return false;
        applyUnits();
        return keepGoing();
    }

    void startSheet(int number, int total) override
    {
        sheet_ = number;
        sheets_ = total;
        if (progress_ && progress_->isVisible())
            showSheet();
    }

    // Lets pending work run now and then (not at every step: a sheet has thousands of dashes),
    // keeping the user's input away from the document while its sheets are drawn.
    bool keepGoing() override
    {
        if (clock_.elapsed() >= g_progressPollEvery) {
            clock_.restart();
            // A short print shows no progress; a long one offers its Cancel after half a second.
            if (progress_ && !progress_->isVisible() && sheet_ > 0 && total_.elapsed() >= g_progressShowAfter)
                showProgress();
            if (progress_ && progress_->isVisible())
                QCoreApplication::processEvents(); // only the modal progress dialog takes input
            else
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return window_ && !(progress_ && progress_->wasCanceled());
    }

private:
    void applyUnits()
    {
        painter_.resetTransform();
        const double scale = printer_.resolution() / 72.0;
        painter_.scale(scale, scale);
    }

    // The sheet being printed and how many this print puts on paper.
    void showSheet()
    {
        progress_->setLabelText(QStringLiteral("プリント中... %1 / %2 ページ").arg(sheet_).arg(sheets_));
        progress_->setMaximum(std::max(1, sheets_));
        progress_->setValue(std::clamp(sheet_ - 1, 0, std::max(1, sheets_)));
    }

    void showProgress()
    {
        showSheet();
        progress_->show();
        if (fw::testing::scripted() && fw::testing::nextExpects(QStringLiteral("progress"))) {
            fw::testing::Request r;
            r.kind = QStringLiteral("progress");
            r.title = progress_->windowTitle();
            r.message = progress_->labelText();
            r.buttons = {QStringLiteral("キャンセル")};
            r.widget = progress_.get();
            if (const auto a = fw::testing::take(r); a && a->act)
                a->act(progress_.get());
        }
    }

    QPrinter &printer_;
    QPainter &painter_;
    PainterGraphics graphics_;
    QPointer<QWidget> window_;
    QElapsedTimer clock_;
    QElapsedTimer total_;
    // Outlives the progress window: the document is in front again once it goes.
    fw::OwnerComesBack back_{window_};
    std::unique_ptr<QProgressDialog> progress_;
    int sheet_ = 0;
    int sheets_ = 0;
};

// The paper leaves no room for the headings and one row: the print is refused, with the reason.
void tellNoRoom(QWidget *window)
{
    Globals::gCautionDlg1(window, QStringLiteral("用紙にプリントできる範囲がありません。"),
                          QStringLiteral("余白が大きすぎるか用紙が小さすぎます。ページ設定で用紙の大きさか余白を変えてください。"));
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

} // namespace

namespace printing {

void printDocument(QWidget *owner, const QString &title, const model::TableModel &table,
                   const PrintMetrics &metrics)
{
    // 1. The options as the preferences give them.
    const AppSettings &app = Globals::gSettings();
    PrintOptions opt =
        optionsFromPrefs(app.printHeaderFooter(), app.printGridLines(), app.printRenderer());
    QPointer<QWidget> self(owner);

    // 2. The options dialog, when the preferences ask for it.
    if (app.printOptionsDialog() == 1) {
        PrintOptDlg *dlg = PrintOptDlg::instance();
        // The boxes take any digit above 0, which the print without the dialog would not.
        const HeaderFooterDigits d = headerFooterDigits(app.printHeaderFooter());
        dlg->CheckPname->setChecked(d.name >= 1);
        dlg->CheckPdate->setChecked(d.date >= 1);
        dlg->CheckPpage->setChecked(d.page >= 1);
        dlg->CheckPline->setChecked(app.printGridLines() >= 1);
        if (app.printRenderer() == 0)
            dlg->RadioButton7->setChecked(true);
        else
            dlg->RadioButton8->setChecked(true);
        dlg->ShowModal();
        if (!self || !dlg->pReturn)
            return;
        opt.name = dlg->CheckPname->isChecked();
        opt.date = dlg->CheckPdate->isChecked();
        opt.page = dlg->CheckPpage->isChecked();
        opt.frames = dlg->CheckPline->isChecked();
        opt.quality = !dlg->RadioButton7->isChecked();
    }

    // 3. The page size comes from the page setup of the run, taken before the print dialog.
    QPrinter printer(QPrinter::HighResolution);
    SheetText sheet;
    if (!Globals::gPgSet.isEmpty()) {
        if (const auto layout = PageSetup::fromSetupString(Globals::gPgSet)) {
            printer.setPageLayout(*layout);
            const QRectF paint = layout->paintRect(QPageLayout::Point);
            sheet.pageWidth = qRound(paint.width());
            sheet.pageHeight = qRound(paint.height());
        }
    }
    // A page with no room for rows or columns cannot be printed: the user learns why.
    if (sheet.pageWidth - 60 <= 0 || sheet.pageHeight - 100 <= 0) {
        tellNoRoom(owner);
        return;
    }
    // The table as it stands now; the user cannot change it until the print ends (the dialogs
    // are modal, and the print keeps the user's input away).
    const PrintSource src(table, metrics);
    // The print carries the document's name: a print to a file proposes "<name>.pdf", and the
    // file's title is the document's.
    printer.setDocName(title);
    if (!fw::ExecPrintDialog(printer, owner, Globals::gPgSet, sheetCount(src, opt, sheet)) || !self)
        return;
    // Whatever paper and margins the print dialog chose, nothing is laid out past the part of
    // the sheet the printer prints on.
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    if (printable.width() > 0 && printable.height() > 0) {
        sheet.pageWidth = std::min(sheet.pageWidth, int(printable.width()));
        sheet.pageHeight = std::min(sheet.pageHeight, int(printable.height()));
    }
    if (printable.width() <= 0 || printable.height() <= 0 || sheet.pageWidth - 60 <= 0
        || sheet.pageHeight - 100 <= 0) {
        tellNoRoom(owner);
        return;
    }
    const SheetRun run = runOf(printer);
    if (runSheetCount(sheetCount(src, opt, sheet), run) == 0) {
        Globals::gCautionDlg1(owner, QStringLiteral("指定されたページはありません。"),
                              QStringLiteral("この書類のページの範囲の中で指定してください。"));
        return;
    }
    sheet.title = title;
    sheet.date = QLocale(QLocale::Japanese, QLocale::Japan)
                     .toString(QDate::currentDate(), QLocale::ShortFormat);

    printer.setFullPage(false);
    printer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&printer)) {
        qWarning("printing: the printer could not be started");
        return;
    }
    bool done = false;
    {
        PrinterSink sink(printer, painter, owner);
        done = printSheets(src, opt, sheet, sink, run);
    }
    if (done) {
        if (!painter.end())
            qWarning("printing: the printer did not complete the print");
        return;
    }
    // Stopped: nothing of the print is kept.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        printer.abort();
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

} // namespace printing
