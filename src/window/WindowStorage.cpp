#include "window/WindowStorage.h"

#include "common/CautionDialog.h"
#include "common/SettingsInUse.h"
#include "window/DocumentListEntry.h"
#include "window/DocumentWindow.h"
#include "window/StatusLine.h"
#include "window/WindowControls.h"
#include "common/FontDescent.h"
#include "model/ValueCodes.h"
#include "fw/FileDialog.h"
#include "fw/core/FilePath.h"
#include "fw/Fonts.h"
#include "fw/LongTask.h"
#include "fw/Memory.h"
#include "grid/ColumnLayout.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace {

// The name a document's window and its Window menu entry show: the file's own.
QString shownName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

StorageView WindowStorage::view() const
{
    StorageView v;
    v.defaultRowHeight = w.document().lineHeight();
    const ColumnLayout *layout = w.columns();
    v.defaultColumnWidth = layout->defaultColumnWidth() > 0 ? layout->defaultColumnWidth() : 100;
    return v;
}

DocumentStorage WindowStorage::storage() const
{
    StoragePreferences prefs;
    prefs.positionOnlyOnSave = w.appSettings().positionOnlyOnSave();
    prefs.scrollWithPosition = w.appSettings().scrollWithPosition();
    prefs.highlight = Globals::colourToCode(QGuiApplication::palette().color(QPalette::Highlight));
    return DocumentStorage(w.document(), view(), prefs);
}

// ---- saving -----------------------------------------------------------------------------------

bool WindowStorage::saveCommand(bool saveAs)
{
    if (save(w.documentTitle(), saveAs)) {
        storePlace(true);
        listEntry_.tellRetitled(shownName(w.document().path()));
    }
    return false;
}

bool WindowStorage::chooseFile(const QString &suggested, QString &chosen) const
{
    // The document's own folder, or the folder of the text it was imported from, else the
    // documents folder of the preferences, else home: never the process's working folder.
    const QString &path = w.document().path();
    const QString importedFrom = w.sourceFile();
    QString folder;
    for (const QString &known : {path, importedFrom})
        if (folder.isEmpty() && !known.isEmpty() && QFileInfo(QFileInfo(known).absolutePath()).isDir())
            folder = QFileInfo(known).absolutePath();
    const QString &preferred = w.appSettings().documentFolder();
    if (folder.isEmpty() && !preferred.isEmpty() && QFileInfo(preferred).isDir())
        folder = preferred;
    if (folder.isEmpty())
        folder = QDir::homePath();
    // A document file, whatever the title came from (an imported text keeps its own name).
    QString name = suggested;
    if (path.isEmpty() && !importedFrom.isEmpty() && name == QFileInfo(importedFrom).fileName())
        name = QFileInfo(importedFrom).completeBaseName();
    if (!name.endsWith(QStringLiteral(".qlm"), Qt::CaseInsensitive))
        name += QStringLiteral(".qlm");
    chosen = fw::GetSaveFile(&w, QStringLiteral("保存"), QDir(folder).filePath(name),
                             QStringLiteral("表ドキュメント (*.qlm)"));
    if (chosen.isEmpty())
        return false;
    chosen = QFileInfo(chosen).absoluteFilePath();
    return true;
}

DocumentStorage::SaveStatus WindowStorage::write(DocumentStorage &s, const QString *path, bool newFile,
                                                 bool overwriteChanged, bool mustBeNew)
{
    using Status = DocumentStorage::SaveStatus;
    // The progress window is made when the writing starts, after the checks that write nothing
    // (the file gone or changed on disk, too many columns); every cell of a big table is
    // written, so it stands from the start (the first report counts them all).
    const QString target = path ? *path : w.document().path();
    std::optional<fw::LongTask> task;
    DocumentStorage::SaveOptions o;
    o.newFile = newFile;
    o.overwriteChanged = overwriteChanged;
    o.mustBeNew = mustBeNew;
    o.goOn = [&](qint64 done, qint64 total) {
        if (!task) {
            task.emplace(QStringLiteral("「%1」を保存しています…").arg(shownName(target)), &w);
            task->passAhead(total);
            return true;
        }
        // The save asks every so many cells already: each report looks at the clock.
        return task->report(done, total);
    };
    o.replaceUnmappable = [&](const QList<docfile::Unmappable> &where) {
        if (task)
            task->finish();
        const int32_t answer = Globals::gAskCaution(
            &w, 2, QStringLiteral("保存"), QStringLiteral("キャンセル"), QString(), DocumentStorage::unmappableMessage(),
            DocumentStorage::unmappableExplanation(where));
        return answer == Globals::CautionAction;
    };
    const DocumentStorage::SaveResult r = [&] {
        const fw::TakesTheReserve saving;
        return path ? s.saveTo(*path, o) : s.save(o);
    }();
    if (task)
        task->finish();
    switch (r.status) {
    case Status::TooManyColumns:
        Globals::gShowCaution(&w, docfile::messageFor(docfile::ReadError::TooManyColumns),
                              QStringLiteral("列を６４列以下にしてから保存してください。"));
        break;
    case Status::TooLarge:
        Globals::gShowCaution(&w, DocumentStorage::writeFailedMessage(), docfile::tooLargeToSaveExplanation());
        break;
    case Status::Failed:
        Globals::gShowCaution(&w, DocumentStorage::writeFailedMessage(), r.why);
        break;
    default:
        break;
    }
    return r.status;
}

bool WindowStorage::saveChosen(DocumentStorage &s, QString path, bool newFile)
{
    using Status = DocumentStorage::SaveStatus;
    // 別名で保存... leads to the save dialog, and a file chosen there that is the same changed
    // file again is asked about again. The question's default is the choice that loses nothing.
    for (;;) {
        // A name that named nothing when it was chosen was asked about by nobody: the file is
        // made there only while that holds, and one another copy of the program saved there in
        // the meantime is asked about as another version.
        const bool mustBeNew = newFile && !fw::pathExists(path);
        const Status st = write(s, &path, newFile, false, mustBeNew);
        if (st != Status::ChangedOnDisk)
            return st == Status::Saved;
        const int32_t answer = Globals::gAskCaution(
            &w, 3, QStringLiteral("別名で保存..."), QStringLiteral("キャンセル"), QStringLiteral("上書き保存"),
            DocumentStorage::changedFileMessage(shownName(path)), DocumentStorage::changedFileExplanation());
        if (answer == Globals::CautionCancel)
            return false;
        if (answer == Globals::CautionAlternate)
            return write(s, &path, newFile, true) == Status::Saved;
        QString chosen;
        if (!chooseFile(shownName(path), chosen))
            return false;
        path = chosen;
        newFile = true;
    }
}

bool WindowStorage::save(const QString &suggestedName, bool saveAs)
{
    using Status = DocumentStorage::SaveStatus;
    const QString before = w.document().path();
    DocumentStorage s = storage();
    bool saved = false;
    if (before.isEmpty() || saveAs) {
        QString chosen;
        saved = chooseFile(suggestedName, chosen) && saveChosen(s, chosen, true);
    } else if (const Status st = write(s, nullptr, false, false); st == Status::FileGone) {
        const int32_t answer = Globals::gAskCaution(
            &w, 2, QStringLiteral("別名で保存"), QStringLiteral("キャンセル"), QString(),
            DocumentStorage::lostFileMessage(), QStringLiteral("別名で保存を選択すると、ファイル保存ダイアログを開きます。"));
        QString chosen;
        saved = answer != Globals::CautionCancel && chooseFile(shownName(before), chosen) && write(s, &chosen, true, true) == Status::Saved;
    } else if (st == Status::ChangedOnDisk) {
        saved = saveChosen(s, before, false);
    } else {
        saved = st == Status::Saved;
    }
    if (!saved)
        return false;
    // A file chosen in the save dialog names the window from now on.
    if (saveAs || before.isEmpty() || w.document().path() != before) {
        w.setDocumentTitle(shownName(w.document().path()));
        w.setSourceFile(w.document().path());
    }
    return true;
}

// ---- closing ----------------------------------------------------------------------------------

bool WindowStorage::refusesToClose()
{
    if (!w.document().isModified()) {
        if (!w.document().path().isEmpty())
            storePlace(false);
    } else {
        const int32_t answer = Globals::gAskCaution(
            &w, 3, QStringLiteral("保存する"), QStringLiteral("キャンセル"), QStringLiteral("保存しない"),
            QStringLiteral("「") + w.documentTitle() + QStringLiteral("」は内容が変更されています。保存しますか？"),
            QStringLiteral("保存しないと、変更内容は失われます。"));
        if (answer == Globals::CautionCancel)
            return true;
        if (answer == Globals::CautionAlternate) {
            storePlace(false);
        } else {
            // A save that did not happen keeps the window, its changes and its menu entry.
            if (!save(w.documentTitle(), false))
                return true;
            storePlace(true);
        }
    }
    listEntry_.tellClosed();
    return false;
}

// ---- loading ----------------------------------------------------------------------------------

bool WindowStorage::loadFile()
{
    const QString path = QFileInfo(w.sourceFile()).absoluteFilePath();
    // A long open keeps the program answering and can be given up, from its first second. A
    // window given up on is never shown; its maker throws it away. The window being filled is
    // not shown yet: the progress stands over the one in front.
    fw::LongTask task(QStringLiteral("「%1」を開いています…").arg(shownName(path)), QApplication::activeWindow());
    // A big file takes seconds: its window stands at once, not when the clock is next looked at
    // (a busy machine stretches the gap between two looks). Its bytes tell the cells it holds
    // before it is read: a document keeps a cell in about sixteen bytes (eight counted, to be on
    // time). A press of キャンセル as the window comes up is seen at the reading's first report.
    constexpr qint64 kBytesACell = 8;
    task.passAhead(QFileInfo(path).size() / kBytesACell);
    // The file's pieces are few and large, each shown as it comes; the rows are many.
    const auto pieces = [&task](qint64 done, qint64 total) { return task.report(done, total); };
    const auto rows = [&task](qint64 done, qint64 total) { return task.step(done, total); };
    const auto refused = [&](const DocumentStorage::Reading &r) {
        if (r.status == DocumentStorage::Reading::Refused) {
            task.finish();
            Globals::gShowCaution(&w, r.message, r.explanation);
        }
        return false;
    };
    DocumentStorage s = storage();
    DocumentStorage::Reading reading = s.read(path, pieces, rows);
    if (reading.status != DocumentStorage::Reading::Read)
        return refused(reading);
    // A font that is not installed is told about and replaced by osaka: the document then
    // counts as changed.
    bool fontReplaced = false;
    if (const QString name = reading.settings.fontName(); name.isEmpty() || !fw::isFontInstalled(name)) {
        Globals::gShowCaution(&w, QStringLiteral("指定されたフォントがインストールされていません。"),
                              QStringLiteral("osakaを使用します。"));
        reading.settings.setFontName(QStringLiteral("osaka"));
        fontReplaced = true;
    }
    // The row metrics of the document's font.
    int32_t rowHeight = 0, margin = 0;
    Globals::fontRowMetrics(reading.settings.fontName(), reading.settings.fontSize(), rowHeight, margin);
    std::unique_ptr<model::TableModel> table = s.decode(reading, w.kind() == DocumentWindow::KindMulti, rowHeight, rows);
    if (!table || task.cancelled())
        return refused(reading);
    // The document takes the table, and the grid shows it: a step without progress of its own,
    // the longer the bigger the table, ahead of which a big table's window stands (or a slow
    // machine's).
    if (!task.passAhead(fw::LongTask::cellsOf(table->rows(), table->columns())))
        return refused(reading);
    controls_.showTable([&] { s.adopt(reading, std::move(table), fontReplaced); }, rowHeight, margin);
    reading = {};
    // A load's passing buffers (the file's pieces, the row heights on their way, the texts'
    // first small blocks) are freed inside the allocator's heap, where they would stay resident
    // beside the table for as long as the program runs.
    fw::returnFreedMemory();

    // The counts the table has: a file without columns is a table of none, whatever row count it
    // names beside them.
    statusLine_.refreshTableSize();
    return true;
}

bool WindowStorage::loadDocument()
{
    if (!loadFile())
        return false;
    restorePlace();
    return true;
}

// ---- position ---------------------------------------------------------------------------------

void WindowStorage::storePlace(bool explicitSave)
{
    const DocumentStorage s = storage();
    // The scroll offsets stored are those of the last explicit save, or of a resize since.
    if (s.keepsPlace(explicitSave) && w.appSettings().scrollWithPosition() == 1 && (explicitSave || placeChangedSinceStored()))
        keepScrollWithPlace(controls_.scrollOffsets());
    s.SavePlace(w.geometry(), scrollKeptWithPlace(), explicitSave);
    if (!explicitSave)
        placeStored();
}

namespace {

// The room the window system's frame takes around a window, as far as it shows: known once the
// window is on screen, else taken from another window that is framed (they share the frame).
// Nothing when none shows one: there may be no frame (no window manager), or it is not known yet.
std::optional<QMargins> frameMarginsOf(const QWidget &w)
{
    const auto margins = [](const QWidget &v) {
        const QRect f = v.frameGeometry(), g = v.geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    if (w.isVisible())
        return margins(w);
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != &w && other->isVisible() && other->isWindow() && other->frameGeometry() != other->geometry())
            return margins(*other);
    return std::nullopt;
}

// Stored bounds as a window can take them. A window whose title bar would be on no screen is
// brought back onto the main one; a window that fits on its screen otherwise stays where it was
// stored, even partly off it. One too large for its screen (a size from another machine, or a
// damaged attribute) is made to fit, frame and all, inside the screen's available area, so that
// its scroll bars and edges can be reached. Far-off coordinates are drawn in before any sum can
// overflow. A frame that is not known is not imagined above the window when its title bar is
// looked for: a window stored at the top of the screen where no frame was drawn around it
// comes back there, not a title bar's height lower. Room is still left for a usual frame when a
// window is made to fit.
QRect fittedBounds(int32_t left, int32_t top, int32_t width, int32_t height, const std::optional<QMargins> &known)
{
    const QMargins frame = known ? *known
                                 : (QGuiApplication::platformName() == QLatin1String("offscreen") ? QMargins()
                                                                                                  : QMargins(4, 32, 4, 4));
    const QMargins seen = known.value_or(QMargins());
    constexpr int32_t kFar = 1 << 20;
    QRect r(QPoint(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar)),
            QSize(std::min(width, kFar), std::min(height, kFar)));
    QScreen *screen = QGuiApplication::screenAt(r.topLeft());
    bool titleShown = false;
    const QRect titleArea(r.left() - seen.left(), r.top() - seen.top(), r.width() + seen.left() + seen.right(),
                          std::max(seen.top(), 24));
    for (QScreen *s : QGuiApplication::screens())
        titleShown = titleShown || s->availableGeometry().intersects(titleArea);
    if (!titleShown || !screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return r;
    const QRect avail = screen->availableGeometry();
    const QRect inner = avail.marginsRemoved(frame).isValid() ? avail.marginsRemoved(frame) : avail;
    if (!titleShown)
        r.moveTopLeft(inner.topLeft() + QPoint(20, 20));
    if (r.width() > inner.width() || r.height() > inner.height() || !titleShown) {
        r.setSize(r.size().boundedTo(inner.size()));
        r.moveLeft(std::clamp(r.left(), inner.left(), inner.right() + 1 - r.width()));
        r.moveTop(std::clamp(r.top(), inner.top(), inner.bottom() + 1 - r.height()));
    }
    return r;
}

} // namespace

void WindowStorage::restorePlace()
{
    if (w.document().path().isEmpty())
        return;
    const DocumentStorage::StoredPlace place = storage().storedPlace();
    if (const auto &b = place.bounds)
        w.setGeometry(fittedBounds(b->left, b->top, b->width, b->height, frameMarginsOf(w)));
    if (place.scroll) {
        controls_.scrollTo(*place.scroll);
        // What the document allows is what is kept, and written back on the next save.
        keepScrollWithPlace(controls_.scrollOffsets());
    }
}
