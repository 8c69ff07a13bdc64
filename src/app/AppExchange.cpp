// Text import and the add-ons, as the application starts them: the import command, the add-on
// scan at start-up, the Add-on menu command, import through an add-on, and the information window.
#include "app/AppExchange.h"

#include "app/App.h"

#include "app/DocumentWindows.h"
#include "common/CautionDialog.h"
#include "common/FileNames.h"
#include "common/SettingsInUse.h"
#include "common/AppMenuBar.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "exchange/ImportLoad.h"
#include "model/RowTable.h"
#include "exchange/Addons.h"
#include "exchange/Exchange.h"
#include "dialogs/ExchangeDialogs.h"
#include "fw/FileDialog.h"
#include "fw/LongTask.h"
#include "fw/Memory.h"
#include "fw/MessageDialog.h"
#include "fw/core/SystemText.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>

namespace exchange {

namespace {

// What went wrong with an add-on, told over owner.
void tell(QWidget *owner, const AddonTrouble &trouble)
{
    Globals::gShowCaution(owner, trouble.message, trouble.explanation);
}

// The program of the Addon menu's index-th add-on; "" when there is none, the person told why.
QString addonProgram(int index, QWidget *owner)
{
    const QAction *item = addonItem(index);
    AddonTrouble trouble;
    const QString program = locateProgram(item ? fw::MenuBar::shownText(item) : QString(), &trouble);
    if (program.isEmpty())
        tell(owner, trouble);
    return program;
}

// What the person is told of bytes that were no text: the encoding tried, how many bytes in all,
// and the first cells that hold some, each once with its bytes, so that they can be found in the
// table and in the file. Bytes whose marks stand side by side came one after another in the
// file and are shown as one run.
QString unreadText(const ImportRead &read, const QString &encoding)
{
    constexpr qsizetype kPlaces = 3;    // cells named
    constexpr qsizetype kSequences = 6; // byte sequences shown of each
    QStringList lines{QStringLiteral("文字コード「%1」として読めない部分は「\uFFFD」に置き換えました。文字コードを確かめてください。")
                          .arg(encoding)};
    if (read.unreadBytes > 0)
        lines << QStringLiteral("読めなかったバイトは全部で%1個です。").arg(read.unreadBytes);
    struct Place {
        int row, column;
        QString bytes;
        qint64 lastAt;
        qsizetype sequences;
    };
    QList<Place> places;
    for (const ImportRead::Unread &u : read.firstUnread) {
        const QString hex = QString::fromLatin1(u.bytes.toHex(' ').toUpper());
        auto same = std::find_if(places.begin(), places.end(),
                                 [&](const Place &p) { return p.row == u.row && p.column == u.column; });
        if (same == places.end()) {
            if (places.size() < kPlaces)
                places.append({u.row, u.column, hex, u.at, 1});
            continue;
        }
        if (same->sequences == kSequences)
            same->bytes += QStringLiteral("…");
        if (same->sequences++ >= kSequences)
            continue;
        const bool run = u.at >= 0 && same->lastAt >= 0 && u.at == same->lastAt + 1;
        same->bytes += (run ? QStringLiteral(" ") : QStringLiteral("、")) + hex;
        same->lastAt = u.at;
    }
    for (const Place &p : places) {
        QString heading = read.table ? read.table->heading(p.column) : QString();
        if (heading.size() > 20)
            heading = heading.left(19) + u'…';
        const QString where = (p.row < 0 ? QStringLiteral("見出し") : QStringLiteral("%1行目").arg(p.row + 1))
                              + QStringLiteral("・%1列目").arg(p.column + 1)
                              + (heading.isEmpty() || p.row < 0 ? QString() : QStringLiteral("「%1」").arg(heading));
        lines << QStringLiteral("%1のバイト %2").arg(where, p.bytes);
    }
    return lines.join(u'\n');
}

SingleLineWindow *importWindow(const ImportOptions &o, const QString &path, const QString &title)
{
    // The file is read into its table before any window exists: a file that cannot be read, or
    // an import cancelled, leaves nothing half made behind. It is read in pieces with the progress
    // window from the start, each piece decoded and cut into rows as it comes in.
    // Its window stands over the document the person was using, while there is one.
    fw::LongTask task(QStringLiteral("「%1」を読み込んでいます…").arg(QFileInfo(path).fileName()),
                      QApplication::activeWindow());
    // A file of many megabytes takes seconds: its window stands at once, not when the clock is
    // next looked at (a busy machine stretches the gap between two looks).
    if (QFileInfo(path).size() >= (qint64(16) << 20))
        task.showNow();
    ImportRead read = readImport(path, o, task);
    if (read.status == ImportRead::Failed)
        Globals::gShowCaution(nullptr, QStringLiteral("ファイルを開けませんでした。"), read.failure);
    if (!read.ok())
        return nullptr;
    if (read.widest == 0) {
        Globals::gShowCaution(nullptr, QStringLiteral("列のないデータは開けません。"), QString());
        return nullptr;
    }
    // Bytes that are no text of the chosen encoding (most often: another encoding was chosen)
    // would otherwise turn into replacement marks without a word, and a save would keep them.
    // The table still opens, so that the user can look at what was read.
    if (!read.whole)
        Globals::gShowCaution(nullptr, QStringLiteral("読めない文字がありました。"), unreadText(read, o.encoding));
    // A table wider than a document holds could be edited but never saved: the user hears of it
    // now, and the table keeps the columns it can save.
    if (read.widest > kMaxImportColumns)
        Globals::gShowCaution(nullptr, QStringLiteral("作成できる列は最大６４列迄です。"),
                              QStringLiteral("このファイルには%1列の行があります。先頭の６４列だけを読み込み、残りの列は読み込みませんでした。")
                                  .arg(read.widest));
    App *app = App::instance();
    auto *w = new SingleLineWindow();
    if (app)
        app->adoptDocumentWindow(w);
    w->setSourceFile(QFileInfo(path).absoluteFilePath());
    // A window that runs out of memory while it takes the table goes again, unshown.
    if (fw::runsOutOfMemory([&] { w->startImported(std::move(read.table)); })) {
        delete w;
        throw std::bad_alloc();
    }
    w->setDocumentTitle(title);
    if (app) {
        app->placeNewWindow(w);
        app->addDocumentToWindowMenu(w->documentTitle(), 1);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace

SingleLineWindow *openTextImport(const ImportOptions &o, const QString &path, const QString &title)
{
    SingleLineWindow *w = nullptr;
    // Running out of memory stops this import alone; what it read goes with it, and the open
    // documents stay as they are.
    const bool outOfMemory = fw::runsOutOfMemory([&] { w = importWindow(o, path, title); });
    // An import given up on (cancelled, refused) has let go of all it read and loaded, its
    // progress window included, and one that opened its window has let go of its pieces of
    // file and text: that memory goes back to the system.
    fw::returnFreedMemory();
    if (outOfMemory)
        fw::reportMemoryShortage(nullptr, QStringLiteral("「%1」を読み込めませんでした。").arg(fw::shortName(title)));
    return w;
}

void importChosenTextFile(const ImportOptions &o, const AppSettings &settings, QWidget *owner)
{
    const QString path = fw::GetOpenFile(owner, QStringLiteral("開く"), exchangeFolder(settings),
                                         QStringLiteral("テキスト (*.asc *.ascii *.text *.txt *.csv *.tsv *.tab);;"
                                                        "すべてのファイル (*)"));
    if (path.isEmpty())
        return;
    openTextImport(o, path, Globals::gExtractBody(QFileInfo(path).fileName()));
}

void importThroughAddon(int index, const AppSettings &settings, QWidget *owner)
{
    auto dlg = std::make_unique<ImportOptionsDialog>(ImportOptionsDialog::For::Addon, owner);
    const std::optional<ImportOptions> o = dlg->ask();
    dlg.reset();
    if (o)
        runImportAddon(index, *o, settings);
}

void runImportAddon(int index, const ImportOptions &o, const AppSettings &settings)
{
    const QString program = addonProgram(index, nullptr);
    if (program.isEmpty())
        return;
    const QString input = fw::GetOpenFile(nullptr, QString(), exchangeFolder(settings));
    if (input.isEmpty())
        return;
    // The output goes to a file of its own as it arrives, never one the user keeps under the
    // same name in the folder, and never whole into memory.
    QString body, extension;
    Globals::gExtractBodyAndExtn(QFileInfo(input).fileName(), body, extension);
    QDir().mkpath(App::prefFolder());
    QTemporaryFile file(QDir(App::prefFolder()).filePath(body + QStringLiteral(".XXXXXX.txt")));
    if (!file.open()) {
        Globals::gShowCaution(nullptr, QStringLiteral("ファイルを書き出せませんでした。"),
                              file.fileTemplate() + QStringLiteral("\n") + fw::fileErrorReason(file));
        return;
    }
    // Arguments, not a command line: the input file and the encoding chosen in the dialog.
    const AddonRun run = runAddon(program, {QFileInfo(input).absoluteFilePath(), o.encoding}, nullptr, -1,
                                  &file, addonOutputLimit(), addonProgressOver(nullptr));
    if (run.cancelled)
        return;
    if (run.failure == AddonFailure::TooMuchOutput) {
        Globals::gShowCaution(nullptr, QStringLiteral("アドオン・ソフトウェアの出力が大きすぎるので読み込みを中止しました。"),
                              failureText(run));
        return;
    }
    if (run.failure != AddonFailure::OutputNotKept && (!run.ran || run.exitCode != 0)) {
        tell(nullptr, addonError(run));
        return;
    }
    if (run.failure == AddonFailure::OutputNotKept || !file.flush()) {
        Globals::gShowCaution(nullptr, QStringLiteral("ファイルを書き出せませんでした。"),
                              file.fileName() + QStringLiteral("\n") + (run.outputError.isEmpty() ? fw::fileErrorReason(file) : run.outputError));
        return;
    }
    file.close();
    openAddonOutput(index, file.fileName(), o, QFileInfo(input).fileName());
}

void exportThroughAddon(QWidget *owner, const model::TableModel &table, int index, const QString &folder)
{
    auto dlg = std::make_unique<ExportOptionsDialog>(ExportOptionsDialog::For::Addon, owner);
    const std::optional<ExportAnswer> answer = dlg->ask();
    dlg.reset();
    if (!answer)
        return;
    const QString program = addonProgram(index, owner);
    if (program.isEmpty())
        return;
    const QString output = fw::GetSaveFile(owner, QString(), folder);
    if (output.isEmpty())
        return;
    const ExportOptions &o = answer->options;
    const AddonExport input = addonExport(table, index, output, o.header, o.encoding, o.transpose, answer->columnAttrs);
    if (input.trouble)
        Globals::gShowCaution(owner, input.trouble->message, input.trouble->explanation);
    // The add-on's own output is not read: it writes the file it was given.
    const AddonRun run = runAddon(program, input.arguments, &input.stream, -1, nullptr, -1, addonProgressOver(owner));
    if (!run.cancelled && (!run.ran || run.exitCode != 0))
        tell(owner, addonError(run));
}

void openAddonOutput(int index, const QString &outputFile, const ImportOptions &options,
                     const QString &inputName)
{
    QString body, extension;
    Globals::gExtractBodyAndExtn(inputName, body, extension);
    ImportOptions o = options;
    o.encoding = addonInfo(index).encoding;
    openTextImport(o, outputFile, Globals::gExtractBody(body + QStringLiteral(".txt")));
}

} // namespace exchange

void App::loadAddons()
{
    const QDir folder(exchange::addonFolder());
    if (!folder.exists())
        return;
    // Sorted by name, so that the menu has the same order on every start.
    QList<QFileInfo> items;
    for (const QFileInfo &item : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                      QDir::Name))
        if (!item.fileName().startsWith(u'.'))
            items.append(item);
    // The descriptions arrive while the first window paints; the menu is filled once all are in.
    QPointer<App> self(this);
    exchange::describeAddons(items, [self, items](const QList<std::optional<exchange::AddonInfoLine>> &infos) {
        if (!self)
            return;
        AppMenuBar *bar = AppMenuBar::instance();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!infos.value(i))
                continue;
            QAction *a = self->addonCount_ == 0 ? bar->item(QStringLiteral("AddonName"), 0)
                                                : bar->AppendClone(QStringLiteral("AddonName"));
            if (!a)
                continue;
            a->setText(fw::MenuBar::literalText(items[i].fileName()));
            a->setData(infos[i]->fields());
            ++self->addonCount_;
        }
        bar->EnableMenuItems();
    });
}

void App::showImportDialog()
{
    auto dlg = std::make_unique<exchange::ImportOptionsDialog>(exchange::ImportOptionsDialog::For::Text, windowInUse());
    const std::optional<exchange::ImportOptions> o = dlg->ask();
    dlg.reset();
    if (o)
        exchange::importChosenTextFile(*o, settings_, windowInUse());
}

void App::runAddon(int32_t index)
{
    const exchange::AddonInfoLine info = exchange::addonInfo(index);
    if (info.isImport()) {
        exchange::importThroughAddon(index, settings_, windowInUse());
        return;
    }
    if (!info.isExport())
        return;
    // The document of the window whose menu bar the add-on was chosen in, else the one in front.
    DocumentWindow *w = qobject_cast<DocumentWindow *>(AppMenuBar::instance()->commandWindow());
    const int32_t row = checkedWindowMenuRow();
    if (!w && (row < 0 || row >= windows_.menuRows.size())) {
        Globals::gShowCaution(nullptr, QStringLiteral("書類が開かれていない状態では利用できません。"),
                              QStringLiteral("まず、書類を開いてください。"));
        return;
    }
    if (!w) {
        const auto [windowIndex, kind] = windows_.menuRows[row];
        if (kind == 1)
            w = windows_.singleLine.value(windowIndex).data();
        else if (kind == 2)
            w = windows_.multiLine.value(windowIndex).data();
    }
    if (w) {
        // The add-on reads the model: what is being typed in one of its cells goes there first.
        w->storeEditor();
        exchange::exportThroughAddon(w, w->columns()->tableModel(), index,
                                     exchange::exportFolder(settings_, w->document().path()));
    }
}

void App::showAddonInfo()
{
    auto dlg = std::make_unique<exchange::AddonInfoDialog>(windowInUse());
    for (int32_t i = 0; i < addonCount_; ++i) {
        const QAction *a = exchange::addonItem(i);
        if (!a || a->text() == AppMenuBar::noneText())
            continue;
        dlg->addRow(exchange::addonInfo(i).fields());
    }
    dlg->ShowModal();
}
