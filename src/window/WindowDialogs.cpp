// The window's commands that open its dialogs: the settings commands hand the dialogs' answers to
// the grid; print, export and find hand the window's table to the printing, exchange and find
// code, and tell the person what stopped them.
#include "window/WindowDialogs.h"
#include "window/EditSession.h"

#include "common/CautionDialog.h"
#include "common/FontDescent.h"
#include "exchange/Exchange.h"
#include "dialogs/ExchangeDialogs.h"
#include "fw/FileDialog.h"
#include "fw/LongTask.h"
#include "fw/ModalDialog.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "grid/GridView.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"
#include "printing/PrintDocument.h"
#include "window/DocumentWindow.h"
#include "dialogs/PrintOptionsDialog.h"
#include "window/SettingsCommands.h"
#include "window/StatusLine.h"
#include "window/WindowControls.h"
#include "window/WindowCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The progress window of a print's sheets, over the window the print is for.
class PrintProgressWindow : public printing::PrintProgress {
public:
    explicit PrintProgressWindow(QWidget *window) : window_(window) {}

    bool passAhead(qint64 rows) override { return task_.passAhead(rows); }
    void sheet(int number, int total) override
    {
        task_.setLabel(QStringLiteral("プリント中... %1 / %2 ページ").arg(number).arg(total));
    }
    bool report(qint64 done, qint64 total) override { return task_.report(done, total); }

private:
    QPointer<QWidget> window_;
    // Outlives the progress window: the document is in front again once it goes.
    fw::OwnerComesBack back_{window_};
    fw::LongTask task_{QStringLiteral("プリント中..."), window_, QStringLiteral("プリント")};
};

// A print's questions, asked over the window it prints.
class PrintQuestions : public printing::PrintAsking {
public:
    // A print to a file is proposed in fileFolder (empty: where the print dialog proposes it).
    PrintQuestions(QWidget *window, const QString &fileFolder) : window_(window), fileFolder_(fileFolder) {}

    std::optional<printing::PrintOptions> chooseOptions(const printing::PrintOptions &preset) override
    {
        return PrintOptionsDialog::instance()->choose(preset, window_);
    }
    // The print dialog, over the window.
    bool choosePrinter(QPrinter &printer, const QString &pageSetup) override
    {
        return fw::ExecPrintDialog(printer, window_, pageSetup, 0, fileFolder_);
    }
    bool windowStands() const override { return !window_.isNull(); }
    std::unique_ptr<printing::PrintProgress> progress() override
    {
        return std::make_unique<PrintProgressWindow>(window_);
    }

private:
    QPointer<QWidget> window_;
    QString fileFolder_;
};

// The folder of the document's file; empty for a document that has none yet.
QString documentFolder(const DocumentWindow &window)
{
    const QString path = window.document().path();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace

WindowDialogs::WindowDialogs(DocumentWindow &window, EditSession &session, const WindowControls &controls,
                             StatusLine &statusLine)
    : window_(window), session_(session), controls_(controls), statusLine_(statusLine),
      findTarget_(&window_, {[this]() -> const model::TableModel & { return window_.columns()->tableModel(); },
                             [this] { window_.storeEditor(); },
                             [this](int32_t row, int32_t column, qsizetype from, qsizetype length) {
                                 showFoundCell(row, column, from, length);
                             }})
{
}

WindowDialogs::~WindowDialogs() = default;

void WindowDialogs::setCommands(std::unique_ptr<SettingsCommands> commands)
{
    commands_ = std::move(commands);
}

// ---- the settings commands ---------------------------------------------------------------------

void WindowDialogs::openColumnSettings()
{
    // The editor was closed by the host: the entry says the command needs it.
    if (commands_->showColumnSettingsDialog())
        controls_.drawHeader();
}

void WindowDialogs::openAutoInsert()
{
    if (openAutoInsertDialog())
        controls_.drawHeader();
}

bool WindowDialogs::openAutoInsertDialog()
{
    // The editor was closed by the host: the entry says the command needs it.
    const WindowCursor &cursor = session_.cursor();
    if (cursor.blockShown)
        return commands_->openAutoInsertDialog(cursor.blockFirstRow, cursor.blockLastRow).has_value();
    return commands_->openAutoInsertDialog(0, window_.columns()->tableModel().rows() - 1).has_value();
}

void WindowDialogs::showColumnSum()
{
    const WindowCursor &cursor = session_.cursor();
    commands_->showColumnSum(cursor.blockShown, cursor.blockFirstRow, cursor.blockLastRow, cursor.blockFirstColumn,
                             cursor.blockLastColumn);
}

void WindowDialogs::openDocumentSettings()
{
    std::optional<DocumentSettings> chosen = commands_->openDocumentSettingsDialog(window_.document().settings());
    // Given up as the fit's progress window came up: nothing changed.
    if (chosen && !applyChosenSettings(*chosen))
        chosen.reset();
    window_.applyDocumentSettings();
    // The stripes and the highlight colour are the window's, not the table's.
    if (chosen) {
        controls_.redrawGrid();
        controls_.drawHeader();
    }
    // The dialog took the pointer off the grid: the status line names the cell being edited.
    statusLine_.showEditedCellPlace();
}

bool WindowDialogs::applyChosenSettings(const DocumentSettings &chosen)
{
    ColumnLayout *g = window_.columns();
    int32_t rowHeight = 0, offset = 0;
    Globals::fontRowMetrics(chosen.fontName(), chosen.fontSize(), rowHeight, offset);
    model::TableDocument &document = window_.document();
    // A new rule for rows kept by column (another mode that sets heights, another line height)
    // is a pass over every cell of a long table: its window stands ahead of it. The pass can be
    // neither stopped nor put back, so キャンセル counts until it starts.
    const model::RowFit was = document.rowFit();
    const model::RowFit fit{chosen.rowHeightMode(), std::max(1, rowHeight)};
    std::optional<fw::LongTask> task;
    if (window_.kind() == DocumentWindow::KindMulti && fit.sets() &&
        (fit.mode != was.mode || fit.lineHeight != was.lineHeight)) {
        task.emplace(QStringLiteral("行の高さを合わせています…"), &window_);
        const model::TableModel &t = document.table();
        // Rows of one line a row take one height each; rows that follow their lines read every
        // cell.
        if (!task->passAheadFinal(fit.mode == 1 ? fw::LongTask::cellsOf(t.rows(), t.columns()) : t.rows()))
            return false;
    }
    g->setVerticalMargin(offset);
    window_.header()->setBackgroundStyle(chosen.headerLook());
    // A new font or border code reaches the grid's cells through the document; the same
    // settings confirmed change nothing. The line height of the chosen font and the chosen row
    // height mode reach the document together; the rows follow both in one fit, as after every
    // command.
    document.setLineHeight(rowHeight);
    document.editSettings([&](DocumentSettings &s) { s.takeDialogEntries(chosen); });
    if (task) {
        controls_.grid().followLines();
        task->stillWanted(); // a press meanwhile went to the greyed キャンセル
    }
    return true;
}

// ---- print and export --------------------------------------------------------------------------

printing::PrintMetrics WindowDialogs::printMetrics()
{
    printing::PrintMetrics m;
    const ColumnLayout *cm = window_.columns();
    m.hMargin = cm->horizontalMargin();
    m.vMargin = cm->verticalMargin();
    m.defaultRowHeight = window_.document().lineHeight();
    m.defaultForUnsetRows = window_.kind() == DocumentWindow::KindSingle;
    return m;
}

void WindowDialogs::printDocument()
{
    // The multi-line grid draws nothing while the document prints; the mode it had comes back
    // when the print ends, whichever way it ends.
    DocumentWindow *window = &window_;
    QPointer<DocumentWindow> self(window);
    const DrawMode previousMode = controls_.grid().drawMode();
    controls_.grid().setDrawMode(DrawMode::Held);
    struct RestoreMode {
        QPointer<DocumentWindow> &w;
        const WindowControls &controls; // read only while the window stands
        DrawMode mode;
        ~RestoreMode()
        {
            if (w && controls.grid().drawMode() == DrawMode::Held && mode != DrawMode::Held)
                controls.grid().setDrawMode(mode);
        }
    } restore{self, controls_, previousMode};
    // The print reads the model: what is being typed in a cell goes there first.
    window->storeEditor();
    PrintQuestions questions(window, documentFolder(*window));
    const auto trouble = printing::printDocument(questions, window->documentTitle(), window->document(),
                                                 printMetrics(), window_.appSettings());
    // A window that went meanwhile has nobody to tell.
    if (trouble && self)
        Globals::gShowCaution(window, trouble->message, trouble->explanation);
}

void WindowDialogs::openExportDialog()
{
    DocumentWindow *window = &window_;
    auto dlg = std::make_unique<exchange::ExportOptionsDialog>(exchange::ExportOptionsDialog::For::Text, window);
    const std::optional<exchange::ExportAnswer> answer = dlg->ask();
    dlg.reset();
    if (!answer)
        return;
    const exchange::ExportOptions &o = answer->options;
    if (o.sepKind == 3 && o.spaceCount > exchange::kMaxSpaceCount) {
        Globals::gShowCaution(window, QStringLiteral("スペースの個数が多すぎます。"),
                              QStringLiteral("1000以下の数を指定してください。"));
        return;
    }
    // The export reads the model: what is being typed in a cell goes there first.
    window->storeEditor();
    QPointer<DocumentWindow> self(window);
    // The file the person names, its name proposed after the document's.
    const model::TableModel &table = window->columns()->tableModel();
    const QString name = exchange::exportFileName(window->documentTitle(), o.sepKind);
    const QString folder = exchange::exportFolder(window_.appSettings(), window->document().path());
    const QString path = fw::GetSaveFile(window, QStringLiteral("テキスト書き出し"), QDir(folder).filePath(name));
    if (path.isEmpty())
        return;
    exchange::Exported done;
    {
        fw::LongTask task(QStringLiteral("「%1」を書き出しています…").arg(QFileInfo(path).fileName()), window);
        done = exchange::WriteExportTxt(task, table, o, path);
    }
    if (done.trouble && self)
        Globals::gShowCaution(window, done.trouble->message, done.trouble->explanation);
}

// ---- find --------------------------------------------------------------------------------------

void WindowDialogs::openFindDialog()
{
    FindDialog::NoteDocumentInFront(&findTarget_);
    FindDialog *f = FindDialog::Instance();
    f->show();
    f->raise();
    f->activateWindow();
}

void WindowDialogs::findNext()
{
    FindDialog::NoteDocumentInFront(&findTarget_);
    FindDialog::Instance()->DoFindNext();
}

void WindowDialogs::showFoundCell(int32_t row, int32_t column, qsizetype from, qsizetype length)
{
    // The match shows selected, the caret at its end: what is found is what the person looks
    // at. The window may come to the front only after this: its editor comes back so too.
    session_.openWithSelection(row, column, from, from + length);
}
