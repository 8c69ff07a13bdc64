// Printing a document window: both kinds share one body; only where the grid keeps its rows
// differs.
#include "document/window/ListWinBase.h"

#include "app/PageSetup.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "fw/Testing.h"
#include "grid/ListBoxEx.h"
#include "grid/ListBoxExM.h"
#include "printing/PrintJob.h"
#include "printing/PrintOptDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <algorithm>
#include <optional>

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
        if (!fw::testing::scripted()) {
            // The print blocks the window; the progress dialog is the way to stop it.
            progress_.emplace(QStringLiteral("プリント中..."), QStringLiteral("キャンセル"), 0, 0,
                              window);
            progress_->setWindowModality(Qt::ApplicationModal);
            progress_->setAutoReset(false);
            progress_->setAutoClose(false);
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

    // Lets pending work run now and then (not at every step: a sheet has thousands of dashes),
    // keeping the user's input away from the document while its sheets are drawn.
    bool keepGoing() override
    {
        if (clock_.elapsed() >= 50) {
            clock_.restart();
            // A short print shows no progress; a long one offers its Cancel after half a second.
            if (progress_ && !progress_->isVisible() && total_.elapsed() >= 500)
                progress_->show();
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

    QPrinter &printer_;
    QPainter &painter_;
    PainterGraphics graphics_;
    QPointer<QWidget> window_;
    QElapsedTimer clock_;
    QElapsedTimer total_;
    std::optional<QProgressDialog> progress_;
};

// Runs the print dialog; false when the user cancels. A scripted answer may name a PDF file to
// print to.
bool openPrinterDialog(QPrinter &printer, QWidget *window)
{
    QPrintDialog dlg(&printer, window);
    dlg.setObjectName(QStringLiteral("PrintDialog"));
    if (fw::testing::scripted()) {
        fw::testing::Request r;
        r.kind = QStringLiteral("dialog:PrintDialog");
        r.title = printer.docName(); // the name a print to a file proposes
        r.message = Globals::gPgSet;
        r.widget = &dlg; // for a look at it; the answer decides
        const auto answer = fw::testing::take(r);
        if (!answer)
            return false;
        if (answer->act)
            answer->act(window);
        if (answer->button != QDialog::Accepted)
            return false;
        if (!answer->text.isEmpty()) {
            // Switching the output keeps the paper chosen so far.
            const QPageLayout layout = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageLayout(layout);
            printer.setOutputFileName(answer->text);
        }
        return true;
    }
    return dlg.exec() == QDialog::Accepted;
}

} // namespace

void ListWinBase::PrintFile()
{
    // 1. The options as the preferences give them.
    PrintOptions opt = optionsFromPrefs(Globals::gPref[27], Globals::gPref[28], Globals::gPref[29]);

    // 2. The multi-line grid draws nothing while the document prints; the mode it had comes back
    // when the print ends, whichever way it ends.
    QPointer<ListWinBase> self(this);
    const int previousMode = gridDrawMode();
    gridDrawMode() = -1;
    struct RestoreMode {
        QPointer<ListWinBase> &w;
        int mode;
        ~RestoreMode()
        {
            if (w && w->gridDrawMode() == -1 && mode != -1)
                w->gridDrawMode() = mode;
        }
    } restore{self, previousMode};

    // 3. The options dialog, when the preferences ask for it.
    if (Globals::gPref[30] == 1) {
        PrintOptDlg *dlg = PrintOptDlg::instance();
        const int32_t v = Globals::gPref[27];
        const int32_t hundreds = v / 100;
        dlg->CheckPname->setChecked(v - 10 * (v / 10) >= 1);
        dlg->CheckPdate->setChecked((v - 100 * hundreds) / 10 >= 1);
        dlg->CheckPpage->setChecked(hundreds >= 1);
        dlg->CheckPline->setChecked(Globals::gPref[28] >= 1);
        if (Globals::gPref[29] == 0)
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

    // 4. The page size comes from the page setup of the run, taken before the print dialog.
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
    // A page with no room for rows or columns prints nothing.
    if (sheet.pageWidth - 60 <= 0 || sheet.pageHeight - 100 <= 0)
        return;
    // The print carries the document's name: a print to a file proposes "<name>.pdf", and the
    // file's title is the document's.
    printer.setDocName(Title());
    if (!openPrinterDialog(printer, this) || !self)
        return;
    // Whatever paper and margins the print dialog chose, nothing is laid out past the part of
    // the sheet the printer prints on.
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    if (printable.width() > 0 && printable.height() > 0) {
        sheet.pageWidth = std::min(sheet.pageWidth, int(printable.width()));
        sheet.pageHeight = std::min(sheet.pageHeight, int(printable.height()));
    }
    if (sheet.pageWidth - 60 <= 0 || sheet.pageHeight - 100 <= 0)
        return;

    // The grid as it stands now; the user cannot change it until the print ends.
    PrintSource src;
    if (kind() == KindSingle) {
        ListBoxEx *g = static_cast<ListWin *>(this)->grid();
        src = PrintSource::fromColumns(*g);
        src.defaultRowHeight = g->DefaultRowHeight();
        src.setRowHeights(g->ListCount(), [g](int r) { return g->RowHeight.at(r); }, true);
    } else {
        ListBoxExM *g = static_cast<ListWinM *>(this)->grid();
        src = PrintSource::fromColumns(*g);
        src.defaultRowHeight = g->DefaultRowHeight();
        src.setRowHeights(g->ListCount, [g](int r) { return g->RowHeight.at(r); }, false);
    }
    sheet.title = Title();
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
        PrinterSink sink(printer, painter, this);
        done = printSheets(src, opt, sheet, sink);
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
