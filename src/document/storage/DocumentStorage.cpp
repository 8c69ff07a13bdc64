#include "document/storage/DocumentStorage.h"

#include "common/AppHost.h"
#include "common/CautionDlg.h"
#include "common/FontDescent.h"
#include "common/SettingsInUse.h"
#include "common/ValueCodes.h"
#include "docfile/DocumentFileTable.h"
#include "docfile/DocumentFileWPos.h"
#include "document/window/ListWinBase.h"
#include "grid/ColumnModel.h"
#include "fw/FileDialog.h"
#include "fw/FilePath.h"
#include "fw/FileRead.h"
#include "fw/LongTask.h"
#include "fw/Fonts.h"
#include "fw/TextEncoding.h"
#include "fw/SystemText.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QSaveFile>
#include <QScreen>
#include <QStorageInfo>

#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace docstorage {

QString prefSText(const QByteArray &bytes)
{
    bool ok = false;
    QString t = fw::TextEncoding(fw::TextEncoding::UTF8).decode(bytes, &ok);
    if (ok)
        return t;
    return fw::TextEncoding(fw::TextEncoding::ShiftJIS).decode(bytes);
}

QByteArray prefSBytes(const QString &text)
{
    // A short string holds 255 bytes; cut on a character boundary.
    return fw::TextEncoding(fw::TextEncoding::UTF8).encodeTruncated(text, 255);
}

} // namespace docstorage

namespace {

QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Puts a file's modification date back without opening it for writing: to the nanosecond the
// file had when it was read or written, when the date is still that one (a date kept to the
// millisecond only would make the file look changed to another copy of the program that has
// the same version open).
void setModified(const QString &path, const QDateTime &when, const fw::FileIdentity &known)
{
    if (!when.isValid())
        return;
    const qint64 ms = when.toMSecsSinceEpoch();
    const qint64 ns = known.known && known.modifiedNs / 1000000 == ms ? known.modifiedNs : ms * 1000000;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(ns / 1000000000);
    times[1].tv_nsec = static_cast<long>(ns % 1000000000);
    const QByteArray p = fw::nativePath(path);
    ::utimensat(AT_FDCWD, p.constData(), times, 0);
}

QString describe(const docfile::Unmappable &u)
{
    const QString where = u.row < 0
                              ? QStringLiteral("見出し %1").arg(u.column + 1)
                              : QStringLiteral("%1列 %2行").arg(u.column + 1).arg(u.row + 1);
    return QStringLiteral("「") + u.character + QStringLiteral("」（") + where + QStringLiteral("）");
}

int32_t systemHighlight()
{
    return Globals::gClrCtoI(QGuiApplication::palette().color(QPalette::Highlight));
}

} // namespace

// ---- saving -----------------------------------------------------------------------------------

bool DocumentStorage::FileSaveAction(bool saveAs)
{
    if (SaveFile(w.Title(), saveAs)) {
        SaveFileRscs(true);
        if (AppHost *app = AppHost::instance())
            app->MenuRenameDoc(w.docState.pNo, displayName(w.document().path()));
    }
    return false;
}

bool DocumentStorage::chooseFile(const QString &suggested, QWidget *parent, QString &chosen)
{
    // The document's own folder, or the folder of the text it was imported from, else the
    // documents folder of the preferences, else home: never the process's working folder.
    QString folder;
    for (const QString &known : {w.document().path(), w.docState.pIdxPath})
        if (folder.isEmpty() && !known.isEmpty() && QFileInfo(QFileInfo(known).absolutePath()).isDir())
            folder = QFileInfo(known).absolutePath();
    const QString &preferred = Globals::gSettings().documentFolder();
    if (folder.isEmpty() && !preferred.isEmpty() && QFileInfo(preferred).isDir())
        folder = preferred;
    if (folder.isEmpty())
        folder = QDir::homePath();
    // A document file, whatever the title came from (an imported text keeps its own name).
    QString name = suggested;
    if (w.document().path().isEmpty() && !w.docState.pIdxPath.isEmpty() && name == QFileInfo(w.docState.pIdxPath).fileName())
        name = QFileInfo(w.docState.pIdxPath).completeBaseName();
    if (!name.endsWith(QStringLiteral(".qlm"), Qt::CaseInsensitive))
        name += QStringLiteral(".qlm");
    chosen = fw::GetSaveFile(parent, QStringLiteral("保存"), QDir(folder).filePath(name),
                             QStringLiteral("表ドキュメント (*.qlm)"));
    if (chosen.isEmpty())
        return false;
    chosen = QFileInfo(chosen).absoluteFilePath();
    return true;
}

bool DocumentStorage::SaveFile(const QString &suggestedName, bool saveAs)
{
    // What a failed write puts back: a save that did not happen leaves the window as it was.
    const QString oldTitle = w.Title(), oldDoc = w.document().path(), oldPath = w.docState.pIdxPath;
    const auto restore = [&] {
        if (w.Title() != oldTitle)
            w.SetTitle(oldTitle);
        w.document().setPath(oldDoc);
        w.docState.pIdxPath = oldPath;
    };

    if (w.document().path().isEmpty() || saveAs) {
        // The single-line window's dialog belongs to the window; the multi-line one's stands alone.
        QWidget *parent = w.kind() == ListWinBase::KindSingle ? static_cast<QWidget *>(&w) : nullptr;
        QString chosen;
        bool chosenAnew = false;
        if (!chooseFile(suggestedName, parent, chosen) || !confirmOverwrite(chosen, chosenAnew))
            return false;
        w.SetTitle(displayName(chosen));
        w.document().setPath(chosen);
        w.docState.pIdxPath = chosen;
        if (!writeTo(chosen)) {
            restore();
            return false;
        }
        docfile::writeTypeCreator(chosen);
        w.wChanged(false);
        w.document().setModifiedDate(QFileInfo(chosen).lastModified());
        w.document().setFileIdentity(fw::fileIdentity(chosen));
        return true;
    }

    if (!SaveContent(true)) {
        restore();
        return false;
    }
    w.document().setModifiedDate(QFileInfo(w.document().path()).lastModified());
    w.document().setFileIdentity(fw::fileIdentity(w.document().path()));
    w.wChanged(false);
    return true;
}

bool DocumentStorage::changedSinceRead(const QString &path) const
{
    const fw::FileIdentity &was = w.document().fileIdentity();
    if (!was.known || w.document().path().isEmpty())
        return false;
    // A file that is not there any more is written anew: nothing of another program's is lost.
    // Nor is a version of the document anything but a regular file (a folder in its place is
    // no document, and the write reports it).
    const fw::FileIdentity now = fw::fileIdentity(path);
    if (!now.known || now == was || fw::isNonRegularFile(path))
        return false;
    // Only the document's own file counts, under its name or another one.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(w.document().path()).absoluteFilePath())
        return true;
    const fw::FileIdentity doc = fw::fileIdentity(w.document().path());
    return doc.known && doc.device == now.device && doc.inode == now.inode;
}

bool DocumentStorage::confirmOverwrite(QString &path, bool &chosenAnew)
{
    // 別名で保存... leads to the save dialog, and a file chosen there that is the same changed
    // file again is asked about again. The question's default is the choice that loses nothing.
    while (changedSinceRead(path)) {
        const int32_t answer = Globals::gCautionDlg(
            &w, 3, QStringLiteral("別名で保存..."), QStringLiteral("キャンセル"), QStringLiteral("上書き保存"),
            changedFileMessage(displayName(path)), changedFileExplanation());
        if (answer == Globals::CautionCancel)
            return false;
        if (answer == Globals::CautionAlternate)
            return true;
        QString chosen;
        if (!chooseFile(displayName(path), nullptr, chosen))
            return false;
        path = chosen;
        chosenAnew = true;
    }
    return true;
}

DocumentStorage::FindFile DocumentStorage::SaveContentFindFile(bool overwrite)
{
    if (!overwrite)
        return AsGiven;
    if (!w.document().path().isEmpty() && fw::pathExists(w.document().path()))
        return AsGiven;
    const int32_t answer = Globals::gCautionDlg(
        &w, 2, QStringLiteral("別名で保存"), QStringLiteral("キャンセル"), QString(), lostFileMessage(),
        QStringLiteral("別名で保存を選択すると、ファイル保存ダイアログを開きます。"));
    if (answer == Globals::CautionCancel)
        return Abandon;
    const QString suggested = w.document().path().isEmpty() ? w.Title() : displayName(w.document().path());
    QString chosen;
    if (!chooseFile(suggested, nullptr, chosen))
        return Abandon;
    w.SetTitle(displayName(chosen));
    w.document().setPath(chosen);
    w.docState.pIdxPath = chosen;
    return NewFile;
}

bool DocumentStorage::SaveContent(bool overwrite)
{
    const FindFile f = SaveContentFindFile(overwrite);
    if (f == Abandon)
        return false;
    bool chosenAnew = f == NewFile;
    if (f == AsGiven) {
        // The file is still there: but is it still the version this window read or wrote?
        QString path = w.document().path();
        if (!confirmOverwrite(path, chosenAnew))
            return false;
        if (chosenAnew) {
            w.SetTitle(displayName(path));
            w.document().setPath(path);
            w.docState.pIdxPath = path;
        }
    }
    if (!writeTo(w.document().path()))
        return false;
    if (chosenAnew)
        docfile::writeTypeCreator(w.document().path());
    return true;
}

namespace {

// The placeholder column a grid shows for a table of none is not a column of the document.
int32_t documentColumns(const model::TableModel &t)
{
    return t.looks.hasColumns() ? t.columns() : 0;
}

docfile::ColumnInfo columnInfo(const model::ColumnLooks &l, int32_t c)
{
    docfile::ColumnInfo i;
    i.align = l.align.value(c);
    i.bold = l.bold.value(c);
    i.italic = l.italic.value(c);
    i.underline = l.underline.value(c);
    i.kind = l.kind.value(c);
    i.decimals = l.decimals.value(c);
    i.autoDecimals = l.autoDecimals.value(c);
    i.width = l.width.value(c);
    return i;
}

// Headings, text colours (0x00RRGGBB), cells, check states and row heights of the first
// columns x rows of the table into doc, which is already sized to them.
void snapshotColumnBlock(const model::TableModel &t, docfile::Document &doc)
{
    const int32_t C = doc.columns(), R = doc.rows();
    for (int32_t c = 0; c < C; ++c) {
        doc.headings[c] = t.heading(c);
        doc.colours[c] = Globals::gClrCtoI(t.looks.colors.value(c, QColor(0, 0, 0)));
    }
    doc.checked.clear(); // nothing checked until a check-box column says otherwise
    for (int32_t c = 0; c < C; ++c) {
        const bool check = t.looks.kind.value(c) == docfile::KindCheck;
        if (!check && doc.cellText)
            continue; // the writer reads these texts in place
        if (check && doc.checked.empty())
            doc.checked.assign(size_t(R) * size_t(C), 0);
        for (int32_t r = 0; r < R; ++r) {
            const qsizetype i = qsizetype(r) * C + c;
            if (check)
                doc.checked[size_t(i)] = t.check(r, c);
            else if (!doc.cellText)
                doc.cells[i] = t.text(r, c);
        }
    }
    for (int32_t r = 0; r < R; ++r)
        doc.rowHeights[r] = t.rowHeight(r);
}

} // namespace

void DocumentStorage::SaveContentRinfo()
{
    if (!w.headerHasColumns())
        return;
    const model::TableModel &t = w.columns()->tableModel();
    const int32_t C = documentColumns(t);
    w.docState.pRinfo.resize(C);
    for (int32_t c = 0; c < C; ++c)
        w.docState.pRinfo[c] = columnInfo(t.looks, c).pack();
}

docfile::Document DocumentStorage::snapshot()
{
    SaveContentRinfo();
    // A table without real columns (the placeholder column) is stored as a table of none.
    const model::TableModel &t = w.columns()->tableModel();
    const int32_t C = w.headerHasColumns() ? std::max(documentColumns(t), 0) : 0;
    const int32_t R = std::max(t.rows(), 0);
    w.document().settings().setColumnCount(C);
    w.document().settings().setRowCount(R);
    w.document().settings().setDefaultRowHeight(w.gridDefaultRowHeight());

    docfile::Document doc;
    doc.pref = w.document().settings().values;
    // A string setting that still says what it said when the file was read goes back as the
    // bytes it was read as, whatever encoding the program that wrote them used.
    const QList<QByteArray> &read = w.document().stringSettingsRead();
    for (int i = 0; i < docfile::kStringSettings; ++i) {
        const QByteArray was = read.value(i);
        const QString &now = w.document().settings().strings[size_t(i)];
        doc.prefS[size_t(i)] = !was.isEmpty() && docstorage::prefSText(was) == now
                                   ? was
                                   : docstorage::prefSBytes(now);
    }
    // The cells are read in place, as the grid shows them: an edit in progress counts.
    const ColumnModel *cells = w.columns();
    doc.cellText = [cells](int32_t r, int32_t c) { return cells->cmTextView(r, c); };
    doc.resize(C, C > 0 ? R : 0);
    doc.pref[docfile::SetRows] = R;
    for (int32_t c = 0; c < C; ++c)
        doc.rinfo[c] = w.docState.pRinfo.value(c);
    if (C > 0)
        snapshotColumnBlock(t, doc);
    return doc;
}

namespace {

// A document that may be written, in a folder that takes no new file (where the new version is
// normally made beside it, then put in its place), is written over in place instead, but only
// when the disk has room for all of it: a write that stopped half-way would leave neither
// version. The bytes go over the old ones before the file is cut to their length, so the old
// file is never empty on the way. (Qt's own fallback covers only a folder without write
// permission, not a read-only or immutable one, and empties the file first.)
bool canWriteInPlace(const QString &path, qint64 size)
{
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile() || !fi.isWritable())
        return false;
    const QStorageInfo disk(fi.absolutePath());
    return disk.isValid() && disk.bytesAvailable() >= size;
}

bool writeInPlace(const QString &path, const QByteArray &bytes, QString &why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        why = fw::fileErrorReason(f);
        return false;
    }
    if (!fw::writeFully(f, bytes, &why))
        return false;
    if (!f.resize(bytes.size())) {
        why = fw::fileErrorReason(f);
        return false;
    }
    return true;
}

} // namespace

bool DocumentStorage::writeTo(const QString &path)
{
    // A file the program would refuse to open again is not written.
    if (w.headerHasColumns() && documentColumns(w.columns()->tableModel()) > docfile::kMaxColumns) {
        Globals::gCautionDlg1(&w, docfile::messageFor(docfile::ReadError::TooManyColumns),
                              QStringLiteral("列を６４列以下にしてから保存してください。"));
        return false;
    }
    QByteArray bytes;
    {
        // A long save keeps the program answering and can be given up before the file is
        // touched. The writer reads every text cell twice (measuring, then writing); each reading
        // counts as progress. Given up, the rest reads as empty and the bytes are thrown away.
        // Its clock starts before the document's facts are gathered, which takes a moment too.
        fw::LongTask task(QStringLiteral("「%1」を保存しています…").arg(displayName(path)), &w);
        docfile::Document doc = snapshot();
        bool cancelled = false;
        qint64 done = 0; // outlives the reader below, which counts in it while the file is written
        if (doc.cellText) {
            const qint64 total = 2 * qint64(std::max(doc.rows(), 0)) * std::max(doc.columns(), 0);
            doc.cellText = [&task, &cancelled, &done, total, read = doc.cellText](int32_t r, int32_t c) {
                if (cancelled || !task.step(++done, total)) {
                    cancelled = true;
                    return QStringView();
                }
                return read(r, c);
            };
        }
        QList<docfile::Unmappable> bad;
        bool tooLarge = false;
        bytes = docfile::write(doc, &bad, 5, &tooLarge);
        if (cancelled)
            return false;
        task.finish();
        if (tooLarge) {
            // What open would refuse is not written: the file stays as it was.
            Globals::gCautionDlg1(&w, writeFailedMessage(), docfile::tooLargeToSaveExplanation());
            return false;
        }
        if (!bad.isEmpty()) {
            QStringList where;
            for (const auto &u : bad)
                where << describe(u);
            const int32_t answer = Globals::gCautionDlg(
                &w, 2, QStringLiteral("保存"), QStringLiteral("キャンセル"), QString(), unmappableMessage(),
                where.join(QStringLiteral("、")) +
                    QStringLiteral(" などは「?」に置き換えて保存されます。"));
            if (answer != Globals::CautionAction)
                return false;
        }
    }
    // The new file replaces the old one; what the old one carried beside its data (type,
    // creator, window position) goes over to it.
    const auto attributes = docfile::readUserAttributes(path);
    if (!fw::isQtPath(path)) {
        // A name whose bytes are not UTF-8, which QSaveFile cannot reach: the same steps by hand.
        QString why;
        if (!fw::replaceFile(path, bytes, &why)) {
            Globals::gCautionDlg1(&w, writeFailedMessage(), why);
            return false;
        }
        docfile::writeUserAttributes(path, attributes);
        return true;
    }
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    if (!ok && canWriteInPlace(path, bytes.size())) {
        QString why;
        if (writeInPlace(path, bytes, why))
            return true; // the same file: what it carried beside its data stays
        Globals::gCautionDlg1(&w, writeFailedMessage(), why);
        return false;
    }
    // The reason is taken where the write stopped: a commit that fails forgets it.
    QString why;
    {
        // The bytes go onto the disk a piece at a time under a progress window that goes on from
        // the one the bytes were made under; cancelled, the old file stays.
        fw::LongTask writing(QStringLiteral("「%1」を保存しています…").arg(displayName(path)), &w);
        ok = ok && fw::writeFully(f, bytes, &why, [&writing](qint64 d, qint64 n) { return writing.report(d, n); });
        if (writing.cancelled()) {
            f.cancelWriting();
            return false;
        }
    }
    if (ok && !f.commit()) {
        ok = false;
        why = fw::fileErrorReason(f);
    }
    if (!ok) {
        if (why.isEmpty())
            why = fw::fileErrorReason(f);
        f.cancelWriting();
        Globals::gCautionDlg1(&w, writeFailedMessage(), why);
        return false;
    }
    docfile::writeUserAttributes(path, attributes);
    return true;
}

// ---- closing ----------------------------------------------------------------------------------

bool DocumentStorage::CloseWin()
{
    if (!w.document().isModified()) {
        if (!w.document().path().isEmpty())
            SaveFileRscs(false);
    } else {
        const int32_t answer = Globals::gCautionDlg(
            &w, 3, QStringLiteral("保存する"), QStringLiteral("キャンセル"), QStringLiteral("保存しない"),
            QStringLiteral("「") + w.Title() + QStringLiteral("」は内容が変更されています。保存しますか？"),
            QStringLiteral("保存しないと、変更内容は失われます。"));
        if (answer == Globals::CautionCancel)
            return true;
        if (answer == Globals::CautionAlternate) {
            SaveFileRscs(false);
        } else {
            // A save that did not happen keeps the window, its changes and its menu entry.
            if (!SaveFile(w.Title(), false))
                return true;
            SaveFileRscs(true);
        }
    }
    if (AppHost *app = AppHost::instance())
        app->MenuDelDoc(w.docState.pNo);
    return false;
}

// ---- loading ----------------------------------------------------------------------------------

bool DocumentStorage::LoadFile()
{
    const QString path = QFileInfo(w.docState.pIdxPath).absoluteFilePath();

    // A long open keeps the program answering and can be given up, from its first second:
    // reading the file is the first fifth of the progress, checking it the next part, decoding
    // the cells into the table the rest. A window given up on is never shown; its maker throws
    // it away.
    // The window being filled is not shown yet: the progress stands over the one in front.
    fw::LongTask task(QStringLiteral("「%1」を開いています…").arg(displayName(path)), QApplication::activeWindow());
    const qint64 checkedAt = 300;
    const auto share = [&task](qint64 from, qint64 to, bool now) {
        return [&task, from, to, now](qint64 done, qint64 total) {
            const qint64 at = from + (to - from) * done / std::max<qint64>(total, 1);
            return now ? task.report(at, 1000) : task.step(at, 1000);
        };
    };
    QByteArray bytes;
    // The version of the file that is read, known by the file opened: a save asks before it
    // writes over any other.
    fw::FileIdentity readId;
    {
        // Only a regular file, and only the document in it, however large the file around it.
        QFile f;
        if (fw::FileBytes opened = fw::openRegularFile(path, f); !opened.ok()) {
            Globals::gCautionDlg1(&w, docfile::messageFor(docfile::ReadError::Damaged),
                                  opened.status == fw::FileBytes::CannotOpen ? QString() : opened.reason);
            return false;
        }
        readId = fw::fileIdentity(f);
        bool cancelled = false;
        const auto reading = share(0, 200, true);
        std::optional<docfile::ReadError> refused;
        QString why;
        try {
            refused = docfile::readDocumentBytes(f, bytes, [&](qint64 done, qint64 total) {
                cancelled = !reading(done, total);
                return !cancelled;
            });
        } catch (const std::bad_alloc &) {
            bytes = QByteArray();
            refused = docfile::ReadError::Damaged;
            why = QStringLiteral("メモリが足りません。");
        }
        if (cancelled)
            return false;
        if (refused) {
            task.finish();
            Globals::gCautionDlg1(&w, docfile::messageFor(*refused),
                                  why.isEmpty() ? docfile::explanationFor(*refused) : why);
            return false;
        }
    }

    docfile::Document doc;
    doc.pref = w.document().settings().values;
    for (int i = 0; i < docfile::kStringSettings; ++i)
        doc.prefS[size_t(i)] = docstorage::prefSBytes(w.document().settings().strings[size_t(i)]);
    // The cells stay in the file's bytes, checked, until they are decoded into the table.
    const docfile::ReadResult r = docfile::read(bytes, doc, share(200, checkedAt, false), true);
    bytes = QByteArray(); // the cells' bytes are shared with doc past here
    if (r.cancelled)
        return false;
    if (!r) {
        task.finish();
        Globals::gCautionDlg1(&w, docfile::messageFor(*r.error), QString());
        return false;
    }

    // From here on the document is known to be whole.
    w.document().setPath(path);
    w.document().settings().values = doc.pref;
    w.document().stringSettingsRead().clear();
    for (int i = 0; i < r.stringSettingsRead; ++i) {
        w.document().settings().strings[size_t(i)] = docstorage::prefSText(doc.prefS[size_t(i)]);
        w.document().stringSettingsRead().append(doc.prefS[size_t(i)]);
    }
    LoadFileDefaultCng();

    // The document is put together in a table of its own, which the grid then shows in one step.
    const int32_t C = w.document().settings().columnCount();
    const int32_t R = w.document().settings().rowCount();
    std::unique_ptr<model::TableModel> table;
    if (w.kind() == ListWinBase::KindMulti)
        table = std::make_unique<model::ColumnTable>();
    else
        table = std::make_unique<model::RowTable>();
    table->fontName = LoadFileFontName();
    table->fontSize = w.document().settings().fontSize();
    int32_t rowHeight = 0, margin = 0;
    Globals::gGerFontDescent(w.document().settings().fontName(), w.document().settings().fontSize(), rowHeight, margin);
    table->borderBottom = w.document().settings().horizontalBorder();
    table->borderRight = w.document().settings().verticalBorder();

    w.docState.pRinfo = doc.rinfo;
    LoadFileRowInfo(doc.rinfo, doc.colours, *table);
    // A height below 1 (rows a single-line window never measured) would make a multi-line row
    // vanish: such rows take the default height.
    if (w.kind() == ListWinBase::KindMulti)
        for (int32_t &h : doc.rowHeights)
            if (h < 1)
                h = rowHeight;
    if (!docfile::fillTable(std::move(doc), *table, share(checkedAt, 1000, false)) ||
        task.cancelled())
        return false;
    // What was read is what the file holds, unless reading it had to change something.
    const bool changedByReading = w.document().isModified();
    w.showTable(std::move(*table), rowHeight, margin);
    if (!changedByReading)
        w.document().setSavePoint();

    w.docState.pRCinfo = QString::number(C) + QStringLiteral("列 x ") + QString::number(R) + QStringLiteral("行");
    if (w.StaticText1)
        w.StaticText1->setText(QStringLiteral("[0,0] ") + w.docState.pRCinfo);
    w.document().setModifiedDate(QFileInfo(path).lastModified());
    w.document().setFileIdentity(readId);
    return true;
}

bool DocumentStorage::LoadDocument(bool *changedByReading)
{
    if (!LoadFile())
        return false;
    // Taken before the window takes its place: resizing the window may refit the grid.
    if (changedByReading)
        *changedByReading = w.document().isModified();
    LoadFileRscs();
    return true;
}

void DocumentStorage::LoadFileDefaultCng()
{
    docfile::fillOlderDefaults(w.document().settings().values, systemHighlight());
    docfile::boundSettings(w.document().settings().values);
}

QString DocumentStorage::LoadFileFontName()
{
    const QString name = w.document().settings().fontName();
    if (!name.isEmpty() && fw::isFontInstalled(name))
        return name;
    Globals::gCautionDlg1(&w, QStringLiteral("指定されたフォントがインストールされていません。"),
                          QStringLiteral("osakaを使用します。"));
    w.document().settings().setFontName(QStringLiteral("osaka"));
    w.wChanged(true);
    return QStringLiteral("osaka");
}

void DocumentStorage::LoadFileRowInfo(const QList<int32_t> &rinfo, const QList<int32_t> &colours,
                                      model::TableModel &table)
{
    // One word per column of the file: a list box that keeps a column on screen for a table of
    // none does not make one.
    docfile::fillLooks(rinfo, colours, table.looks,
                      w.columns()->ColumnWidthDefault > 0 ? w.columns()->ColumnWidthDefault : 100);
}

// ---- position ---------------------------------------------------------------------------------

void DocumentStorage::SaveFileRscs(bool explicitSave)
{
    const bool write = !w.document().path().isEmpty() && fw::pathExists(w.document().path()) && (explicitSave || Globals::gSettings().positionOnlyOnSave() == 0);
    if (write) {
        const QRect b = w.geometry();
        int32_t left = b.x(), top = b.y();
        // Where the window system does not tell a window where it stands, the place stored
        // before is kept rather than replaced by 0, 0.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            if (const auto old = docfile::readWPos(w.document().path(), docfile::kWPosBounds)) {
                const QList<int32_t> f = docfile::parseWPos(*old, 4);
                left = f[0];
                top = f[1];
            }
        }
        docfile::writeWPos(w.document().path(), docfile::kWPosBounds, docfile::formatWPos({left, top, b.width(), b.height()}));
        QByteArray scroll = "0\t0";
        if (Globals::gSettings().scrollWithPosition() == 1) {
            if (explicitSave || w.windowPlace.pResized) {
                const QPoint o = w.gridScrollOffsets();
                w.windowPlace.pScrX = o.x();
                w.windowPlace.pScrY = o.y();
            }
            scroll = docfile::formatWPos({w.windowPlace.pScrX, w.windowPlace.pScrY});
        }
        docfile::writeWPos(w.document().path(), docfile::kWPosScroll, scroll);
        // Only on the version this window read or wrote: another program's keeps its own date.
        if (!explicitSave && (!w.document().fileIdentity().known || fw::fileIdentity(w.document().path()) == w.document().fileIdentity()))
            setModified(w.document().path(), w.document().modifiedDate(), w.document().fileIdentity());
    }
    w.wChanged(false);
    if (!explicitSave)
        w.windowPlace.pResized = false;
}

namespace {

// The room the window system's frame takes around a window: known once the window is on screen,
// else taken from another window that is (they share the frame), else a usual title bar.
QMargins frameMarginsOf(const QWidget &w)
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
    return QGuiApplication::platformName() == QLatin1String("offscreen") ? QMargins() : QMargins(4, 32, 4, 4);
}

// Stored bounds as a window can take them. A window whose title bar would be on no screen is
// brought back onto the main one; a window that fits on its screen otherwise stays where it was
// stored, even partly off it. One too large for its screen (a size from another machine, or a
// damaged attribute) is made to fit, frame and all, inside the screen's available area, so that
// its scroll bars and edges can be reached. Far-off coordinates are drawn in before any sum can
// overflow.
QRect fittedBounds(int32_t left, int32_t top, int32_t width, int32_t height, const QMargins &frame)
{
    constexpr int32_t kFar = 1 << 20;
    QRect r(QPoint(std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar)),
            QSize(std::min(width, kFar), std::min(height, kFar)));
    QScreen *screen = QGuiApplication::screenAt(r.topLeft());
    bool titleShown = false;
    const QRect titleArea(r.left() - frame.left(), r.top() - frame.top(), r.width() + frame.left() + frame.right(),
                          std::max(frame.top(), 24));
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

void DocumentStorage::LoadFileRscs()
{
    if (w.document().path().isEmpty())
        return;
    if (const auto bounds = docfile::readWPos(w.document().path(), docfile::kWPosBounds)) {
        const QList<int32_t> f = docfile::parseWPos(*bounds, 4);
        // A missing or empty size keeps the place the window was created with.
        if (f[2] > 0 && f[3] > 0)
            w.setGeometry(fittedBounds(f[0], f[1], f[2], f[3], frameMarginsOf(w)));
    }
    if (Globals::gSettings().scrollWithPosition() == 1) {
        const auto scroll = docfile::readWPos(w.document().path(), docfile::kWPosScroll);
        if (scroll && !scroll->isEmpty()) {
            const QList<int32_t> f = docfile::parseWPos(*scroll, 2);
            w.windowPlace.pScrX = f[0];
            w.windowPlace.pScrY = f[1];
            w.gridSetScrollOffsets(w.windowPlace.pScrX, w.windowPlace.pScrY);
            // What the document allows is what is kept, and written back on the next save.
            const QPoint o = w.gridScrollOffsets();
            w.windowPlace.pScrX = o.x();
            w.windowPlace.pScrY = o.y();
        }
    }
}
