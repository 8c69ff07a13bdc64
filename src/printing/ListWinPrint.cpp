// Printing a document window: both kinds share one body; only where the grid keeps its rows
// differs.
#include "document/window/ListWinBase.h"

#include "app/PageSetup.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "fw/ModalDialog.h"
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
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <algorithm>
#include <memory>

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
        // The print blocks the window; the progress dialog is the way to stop it.
        progress_ = fw::ProgressWindow(QStringLiteral("プリント中..."), QStringLiteral("キャンセル"),
                                       window);
        if (progress_) {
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
    // Outlives the progress window: the document is in front again once it goes.
    fw::OwnerComesBack back_{window_};
    std::unique_ptr<QProgressDialog> progress_;
};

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
        // The boxes take any digit above 0, which the print without the dialog would not.
        const HeaderFooterDigits d = headerFooterDigits(Globals::gPref[27]);
        dlg->CheckPname->setChecked(d.name >= 1);
        dlg->CheckPdate->setChecked(d.date >= 1);
        dlg->CheckPpage->setChecked(d.page >= 1);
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
    if (!fw::ExecPrintDialog(printer, this, Globals::gPgSet) || !self)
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
