#include "document/storage/DocumentStorage.h"

#include "common/CautionDlg.h"
#include "common/FontDescent.h"
#include "common/SettingsInUse.h"
#include "common/ValueCodes.h"
#include "docfile/DocumentFileTable.h"
#include "docfile/DocumentFileWPos.h"
#include "fw/FileDialog.h"
#include "fw/FilePath.h"
#include "fw/FileRead.h"
#include "fw/LongTask.h"
#include "fw/Fonts.h"
#include "fw/TextEncoding.h"
#include "fw/SystemText.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QSaveFile>
#include <QStorageInfo>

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

// Why a document did not open, naming it first: among several files opened at once, the one
// that did not open.
QString openFailure(const QString &path, const QString &why)
{
    return why.isEmpty() ? path : path + QLatin1Char('\n') + why;
}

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

DocumentStorage::DocumentStorage(model::TableDocument &document, StorageView view)
    : doc_(document), view_(std::move(view))
{
}

// ---- saving -----------------------------------------------------------------------------------

bool DocumentStorage::chooseFile(const QString &suggested, QWidget *parent, QString &chosen)
{
    // The document's own folder, or the folder of the text it was imported from, else the
    // documents folder of the preferences, else home: never the process's working folder.
    QString folder;
    for (const QString &known : {doc_.path(), view_.importedFrom})
        if (folder.isEmpty() && !known.isEmpty() && QFileInfo(QFileInfo(known).absolutePath()).isDir())
            folder = QFileInfo(known).absolutePath();
    const QString &preferred = Globals::gSettings().documentFolder();
    if (folder.isEmpty() && !preferred.isEmpty() && QFileInfo(preferred).isDir())
        folder = preferred;
    if (folder.isEmpty())
        folder = QDir::homePath();
    // A document file, whatever the title came from (an imported text keeps its own name).
    QString name = suggested;
    if (doc_.path().isEmpty() && !view_.importedFrom.isEmpty() && name == QFileInfo(view_.importedFrom).fileName())
        name = QFileInfo(view_.importedFrom).completeBaseName();
    if (!name.endsWith(QStringLiteral(".qlm"), Qt::CaseInsensitive))
        name += QStringLiteral(".qlm");
    chosen = fw::GetSaveFile(parent, QStringLiteral("保存"), QDir(folder).filePath(name),
                             QStringLiteral("表ドキュメント (*.qlm)"));
    if (chosen.isEmpty())
        return false;
    chosen = QFileInfo(chosen).absoluteFilePath();
    return true;
}

bool DocumentStorage::SaveFile(bool saveAs)
{
    // What a failed write puts back: a save that did not happen leaves the document as it was.
    const QString oldDoc = doc_.path();
    const auto restore = [&] { doc_.setPath(oldDoc); };

    if (doc_.path().isEmpty() || saveAs) {
        QString chosen;
        bool chosenAnew = false;
        if (!chooseFile(view_.title, view_.saveDialogParent, chosen) || !confirmOverwrite(chosen, chosenAnew))
            return false;
        doc_.setPath(chosen);
        if (!writeTo(chosen)) {
            restore();
            return false;
        }
        docfile::writeTypeCreator(chosen);
        doc_.setSavePoint();
        doc_.setModifiedDate(QFileInfo(chosen).lastModified());
        doc_.setFileIdentity(fw::fileIdentity(chosen));
        return true;
    }

    if (!SaveContent(true)) {
        restore();
        return false;
    }
    doc_.setModifiedDate(QFileInfo(doc_.path()).lastModified());
    doc_.setFileIdentity(fw::fileIdentity(doc_.path()));
    doc_.setSavePoint();
    return true;
}

bool DocumentStorage::changedSinceRead(const QString &path) const
{
    const fw::FileIdentity &was = doc_.fileIdentity();
    if (!was.known || doc_.path().isEmpty())
        return false;
    // A file that is not there any more is written anew: nothing of another program's is lost.
    // Nor is a version of the document anything but a regular file (a folder in its place is
    // no document, and the write reports it).
    const fw::FileIdentity now = fw::fileIdentity(path);
    if (!now.known || now == was || fw::isNonRegularFile(path))
        return false;
    // Only the document's own file counts, under its name or another one.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(doc_.path()).absoluteFilePath())
        return true;
    const fw::FileIdentity doc = fw::fileIdentity(doc_.path());
    return doc.known && doc.device == now.device && doc.inode == now.inode;
}

bool DocumentStorage::confirmOverwrite(QString &path, bool &chosenAnew)
{
    // 別名で保存... leads to the save dialog, and a file chosen there that is the same changed
    // file again is asked about again. The question's default is the choice that loses nothing.
    while (changedSinceRead(path)) {
        const int32_t answer = Globals::gCautionDlg(
            view_.owner, 3, QStringLiteral("別名で保存..."), QStringLiteral("キャンセル"), QStringLiteral("上書き保存"),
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
    if (!doc_.path().isEmpty() && fw::pathExists(doc_.path()))
        return AsGiven;
    const int32_t answer = Globals::gCautionDlg(
        view_.owner, 2, QStringLiteral("別名で保存"), QStringLiteral("キャンセル"), QString(), lostFileMessage(),
        QStringLiteral("別名で保存を選択すると、ファイル保存ダイアログを開きます。"));
    if (answer == Globals::CautionCancel)
        return Abandon;
    const QString suggested = doc_.path().isEmpty() ? view_.title : displayName(doc_.path());
    QString chosen;
    if (!chooseFile(suggested, nullptr, chosen))
        return Abandon;
    doc_.setPath(chosen);
    return NewFile;
}

bool DocumentStorage::SaveContent(bool overwrite)
{
    const FindFile f = SaveContentFindFile(overwrite);
    if (f == Abandon)
        return false;
    bool chosenAnew = f == NewFile;
    if (f == AsGiven) {
        // The file is still there: but is it still the version this document read or wrote?
        QString path = doc_.path();
        if (!confirmOverwrite(path, chosenAnew))
            return false;
        if (chosenAnew)
            doc_.setPath(path);
    }
    if (!writeTo(doc_.path()))
        return false;
    if (chosenAnew)
        docfile::writeTypeCreator(doc_.path());
    return true;
}

namespace {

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
// columns x rows of the table into doc, which is already sized to them (the heights only when
// doc does not read them in place).
void snapshotColumnBlock(const model::TableModel &t, docfile::Document &doc)
{
    const int32_t C = doc.columns(), R = doc.rows();
    for (int32_t c = 0; c < C; ++c) {
        doc.headings[c] = t.heading(c);
        doc.colours[c] = Globals::gClrCtoI(t.looks().colors.value(c, QColor(0, 0, 0)));
    }
    doc.checked.clear(); // nothing checked until a check-box column says otherwise
    for (int32_t c = 0; c < C; ++c) {
        const bool check = t.looks().kind.value(c) == docfile::KindCheck;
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
    if (!doc.rowHeight)
        for (int32_t r = 0; r < R; ++r)
            doc.rowHeights[r] = t.rowHeight(r);
}

} // namespace

int32_t DocumentStorage::storedColumns() const
{
    // The placeholder column a view shows for a table of none is not a column of the document.
    const model::TableModel &t = doc_.table();
    return view_.hasColumns && t.looks().hasColumns() ? std::max(t.columns(), 0) : 0;
}

docfile::Document DocumentStorage::snapshot() const
{
    // A table without real columns (the placeholder column) is stored as a table of none.
    const model::TableModel &t = doc_.table();
    const int32_t C = storedColumns();
    const int32_t R = std::max(t.rows(), 0);
    // The counts and the default row height are the file's: they are worked out for it, and the
    // document's settings keep what they hold.
    DocumentSettings stored = doc_.settings();
    stored.setColumnCount(C);
    stored.setRowCount(R);
    stored.setDefaultRowHeight(view_.defaultRowHeight);

    docfile::Document doc;
    doc.pref = stored.values;
    // A string setting that still says what it said when the file was read goes back as the
    // bytes it was read as, whatever encoding the program that wrote them used.
    const QList<QByteArray> &read = doc_.stringSettingsRead();
    for (int i = 0; i < docfile::kStringSettings; ++i) {
        const QByteArray was = read.value(i);
        const QString &now = stored.strings[size_t(i)];
        doc.prefS[size_t(i)] = !was.isEmpty() && docstorage::prefSText(was) == now
                                   ? was
                                   : docstorage::prefSBytes(now);
    }
    // The cells are read in place, as the view shows them: an edit in progress counts.
    if (view_.cellText)
        doc.cellText = view_.cellText;
    else
        doc.cellText = [&t](int32_t r, int32_t c) { return t.textView(r, c); };
    // The heights too are read in place. A row never measured (the single-line grid's rows
    // added or imported there hold no height) is shown at the default height, which is what
    // the file keeps for it.
    doc.rowHeight = [&t, shown = view_.defaultRowHeight](int32_t r) {
        const int32_t h = t.rowHeight(r);
        return h > 0 ? h : shown;
    };
    doc.resize(C, C > 0 ? R : 0);
    doc.pref[docfile::SetRows] = R;
    for (int32_t c = 0; c < C; ++c)
        doc.rinfo[c] = columnInfo(t.looks(), c).pack();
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

bool writeInPlace(const QString &path, const docfile::Document &doc, qint64 size, QString &why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        why = fw::fileErrorReason(f);
        return false;
    }
    fw::DiskFeed feed(f, fw::DiskFeed::Behind);
    if (!docfile::writeTo(doc, [&](QByteArrayView piece) { return feed.write(piece, &why); }).ok() || !feed.finish(&why))
        return false;
    if (!f.resize(size)) {
        why = fw::fileErrorReason(f);
        return false;
    }
    return true;
}

} // namespace

bool DocumentStorage::writeTo(const QString &path)
{
    // A file the program would refuse to open again is not written.
    if (storedColumns() > docfile::kMaxColumns) {
        Globals::gCautionDlg1(view_.owner, docfile::messageFor(docfile::ReadError::TooManyColumns),
                              QStringLiteral("列を６４列以下にしてから保存してください。"));
        return false;
    }
    // The bytes go into the new file as they are made, a piece at a time, under a progress window
    // that counts the cells read: no copy of the whole file is ever held. Given up, the writing
    // stops and the new file is thrown away; the old one is replaced only at the end, once what
    // had to be asked (characters Shift-JIS lacks) has been answered. Its clock starts before the
    // document's facts are gathered, which takes a moment too.
    fw::LongTask task(QStringLiteral("「%1」を保存しています…").arg(displayName(path)), view_.owner);
    // Every cell of a long table is written: the window stands from the start, before the facts.
    task.passAhead(doc_.table().rows());
    docfile::Document doc = snapshot();
    bool cancelled = false;
    qint64 done = 0;
    const auto readCell = doc.cellText;
    if (doc.cellText) {
        const qint64 total = qint64(std::max(doc.rows(), 0)) * std::max(doc.columns(), 0);
        doc.cellText = [&task, &cancelled, &done, total, &readCell](int32_t r, int32_t c) {
            if (cancelled || !task.step(++done, total)) {
                cancelled = true;
                return QStringView();
            }
            return readCell(r, c);
        };
    }
    QList<docfile::Unmappable> bad;
    bool failed = false; // the file would not take the bytes: the reason is in why
    QString why;
    const auto write = [&](const std::function<bool(QByteArrayView)> &put) {
        return docfile::writeTo(
            doc,
            [&](QByteArrayView piece) {
                if (cancelled)
                    return false;
                failed = !put(piece);
                return !failed;
            },
            &bad, 5, true);
    };
    // Whether the bytes made may take the old file's place.
    const auto agreed = [&](const docfile::WriteResult &r) {
        if (cancelled || failed)
            return false;
        task.finish();
        if (r.tooLarge) {
            // What open would refuse is not written: the file stays as it was.
            Globals::gCautionDlg1(view_.owner, writeFailedMessage(), docfile::tooLargeToSaveExplanation());
            return false;
        }
        if (bad.isEmpty())
            return true;
        QStringList where;
        for (const auto &u : bad)
            where << describe(u);
        const int32_t answer = Globals::gCautionDlg(
            view_.owner, 2, QStringLiteral("保存"), QStringLiteral("キャンセル"), QString(), unmappableMessage(),
            where.join(QStringLiteral("、")) + QStringLiteral(" などは「?」に置き換えて保存されます。"));
        return answer == Globals::CautionAction;
    };
    // The new file replaces the old one; what the old one carried beside its data (type,
    // creator, window position) goes over to it.
    const auto attributes = docfile::readUserAttributes(path);
    if (!fw::isQtPath(path)) {
        // A name whose bytes are not UTF-8, which QSaveFile cannot reach: the same steps by hand.
        if (!fw::replaceFileWith(
                path, [&](const auto &put) { return agreed(write(put)); }, &why)) {
            if (!why.isEmpty())
                Globals::gCautionDlg1(view_.owner, writeFailedMessage(), why);
            return false;
        }
        docfile::writeUserAttributes(path, attributes);
        return true;
    }
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    if (!ok && QFileInfo(path).isWritable()) {
        // Written over in place, the bytes are measured (and what Shift-JIS lacks asked about)
        // before the old file is touched, then made again into it.
        const docfile::WriteResult measured = write([](QByteArrayView) { return true; });
        if (!agreed(measured))
            return false;
        if (canWriteInPlace(path, measured.bytes)) {
            doc.cellText = readCell;
            if (writeInPlace(path, doc, measured.bytes, why))
                return true; // the same file: what it carried beside its data stays
            Globals::gCautionDlg1(view_.owner, writeFailedMessage(), why);
            return false;
        }
    }
    if (ok) {
        // The reason is taken where the write stopped: a commit that fails forgets it. The pieces
        // are written on a thread of their own while the next are made (the file is the feed's
        // until it finishes or stops), and go on to the disk as they come; the last is synced
        // before the file counts (the commit's own sync says nothing of a failure).
        fw::DiskFeed feed(f, fw::DiskFeed::Behind);
        const docfile::WriteResult r = write([&](QByteArrayView piece) { return feed.write(piece, &why); });
        if (!failed && !agreed(r)) {
            feed.stop();
            f.cancelWriting();
            return false;
        }
        ok = !failed && feed.finish(&why);
    }
    if (ok && !f.commit()) {
        ok = false;
        why = fw::fileErrorReason(f);
    }
    if (!ok) {
        if (why.isEmpty())
            why = fw::fileErrorReason(f);
        f.cancelWriting();
        Globals::gCautionDlg1(view_.owner, writeFailedMessage(), why);
        return false;
    }
    docfile::writeUserAttributes(path, attributes);
    return true;
}

// ---- loading ----------------------------------------------------------------------------------

std::optional<DocumentStorage::Loaded> DocumentStorage::LoadFile(const QString &given, bool multiLine)
{
    const QString path = QFileInfo(given).absoluteFilePath();

    // A long open keeps the program answering and can be given up, from its first second:
    // reading the file is the first fifth of the progress, checking it the next part, decoding
    // the cells into the table the rest. A window given up on is never shown; its maker throws
    // it away.
    // The window being filled is not shown yet: the progress stands over the one in front.
    fw::LongTask task(QStringLiteral("「%1」を開いています…").arg(displayName(path)), QApplication::activeWindow());
    // A file of many megabytes takes seconds: its window stands at once, not when the clock is
    // next looked at (a busy machine stretches the gap between two looks).
    if (QFileInfo(path).size() >= (qint64(16) << 20))
        task.showNow();
    const qint64 checkedAt = 300;
    const auto share = [&task](qint64 from, qint64 to, bool now) {
        return [&task, from, to, now](qint64 done, qint64 total) {
            const qint64 at = from + (to - from) * done / std::max<qint64>(total, 1);
            return now ? task.report(at, 1000) : task.step(at, 1000);
        };
    };
    // The version of the file that is read, known by the file opened: a save asks before it
    // writes over any other.
    fw::FileIdentity readId;
    // Only a regular file, and only the document in it, however large the file around it. It is
    // read a piece at a time, checked whole, and stays open: the cells are decoded from it again
    // a piece at a time into the table.
    QFile f;
    if (fw::FileBytes opened = fw::openRegularFile(path, f); !opened.ok()) {
        Globals::gCautionDlg1(view_.owner, docfile::messageFor(docfile::ReadError::Damaged),
                              openFailure(path, opened.status == fw::FileBytes::CannotOpen ? QString() : opened.reason));
        return std::nullopt;
    }
    readId = fw::fileIdentity(f);
    docfile::Document doc;
    doc.pref = doc_.settings().values;
    for (int i = 0; i < docfile::kStringSettings; ++i)
        doc.prefS[size_t(i)] = docstorage::prefSBytes(doc_.settings().strings[size_t(i)]);
    docfile::ReadResult r;
    QString why;
    try {
        r = docfile::readFrom(f, doc, share(0, 200, true), share(200, checkedAt, false));
    } catch (const std::bad_alloc &) {
        r.error = docfile::ReadError::Damaged;
        why = QStringLiteral("メモリが足りません。");
    }
    if (r.cancelled)
        return std::nullopt;
    if (!r) {
        task.finish();
        Globals::gCautionDlg1(view_.owner, docfile::messageFor(*r.error),
                              openFailure(path, why.isEmpty() ? docfile::explanationFor(*r.error) : why));
        return std::nullopt;
    }

    // From here on the file is known to be whole. The document takes its settings once the table
    // is made too.
    DocumentSettings settings = doc_.settings();
    settings.values = doc.pref;
    QList<QByteArray> stringsRead;
    for (int i = 0; i < r.stringSettingsRead; ++i) {
        settings.strings[size_t(i)] = docstorage::prefSText(doc.prefS[size_t(i)]);
        stringsRead.append(doc.prefS[size_t(i)]);
    }
    fillOlderDefaults(settings);

    // The document is put together in a table of its own, which the view then shows in one step.
    Loaded loaded;
    if (multiLine)
        loaded.table = std::make_unique<model::ColumnTable>();
    else
        loaded.table = std::make_unique<model::RowTable>();
    model::TableModel &table = *loaded.table;
    const bool fontReplaced = replaceMissingFont(settings);
    Globals::gGerFontDescent(settings.fontName(), settings.fontSize(), loaded.rowHeight, loaded.margin);

    model::ColumnLooks looks = table.looks();
    docfile::fillLooks(doc.rinfo, doc.colours, looks, view_.defaultColumnWidth);
    table.setColumnLooks(std::move(looks));
    // A height below 1 (rows a single-line window never measured) would make a multi-line row
    // vanish: such rows take the default height.
    if (multiLine && doc.sameHeight && *doc.sameHeight < 1) {
        doc.sameHeight = loaded.rowHeight;
        doc.rowHeight = [h = loaded.rowHeight](int32_t) { return h; };
    }
    if (multiLine)
        for (int32_t &h : doc.rowHeights)
            if (h < 1)
                h = loaded.rowHeight;
    if (!docfile::fillTable(std::move(doc), table, share(checkedAt, 1000, false)) || task.cancelled()) {
        // fillTable takes the cells, not the document: whether the file changed under it stays.
        if (doc.cellsChanged) {
            task.finish();
            Globals::gCautionDlg1(view_.owner, docfile::messageFor(docfile::ReadError::Damaged), path);
        }
        return std::nullopt;
    }

    doc_.setPath(path);
    doc_.settings() = settings;
    doc_.stringSettingsRead() = stringsRead;
    doc_.setModifiedDate(QFileInfo(path).lastModified());
    doc_.setFileIdentity(readId);
    // What was read is what the file holds, unless reading it had to change something.
    if (fontReplaced)
        doc_.markChanged();
    return loaded;
}

void DocumentStorage::fillOlderDefaults(DocumentSettings &settings)
{
    docfile::fillOlderDefaults(settings.values, systemHighlight());
    docfile::boundSettings(settings.values);
}

bool DocumentStorage::replaceMissingFont(DocumentSettings &settings)
{
    const QString name = settings.fontName();
    if (!name.isEmpty() && fw::isFontInstalled(name))
        return false;
    Globals::gCautionDlg1(view_.owner, QStringLiteral("指定されたフォントがインストールされていません。"),
                          QStringLiteral("osakaを使用します。"));
    settings.setFontName(QStringLiteral("osaka"));
    return true;
}

// ---- the window place kept with the file ------------------------------------------------------

bool DocumentStorage::keepsPlace(bool explicitSave) const
{
    return !doc_.path().isEmpty() && fw::pathExists(doc_.path()) && (explicitSave || Globals::gSettings().positionOnlyOnSave() == 0);
}

void DocumentStorage::SavePlace(const QRect &b, const QPoint &scrolled, bool explicitSave) const
{
    if (!keepsPlace(explicitSave))
        return;
    const QString &path = doc_.path();
    int32_t left = b.x(), top = b.y();
    // Where the window system does not tell a window where it stands, the place stored
    // before is kept rather than replaced by 0, 0.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (const auto old = docfile::readWPos(path, docfile::kWPosBounds)) {
            const QList<int32_t> f = docfile::parseWPos(*old, 4);
            left = f[0];
            top = f[1];
        }
    }
    docfile::writeWPos(path, docfile::kWPosBounds, docfile::formatWPos({left, top, b.width(), b.height()}));
    QByteArray scroll = "0\t0";
    if (Globals::gSettings().scrollWithPosition() == 1)
        scroll = docfile::formatWPos({scrolled.x(), scrolled.y()});
    docfile::writeWPos(path, docfile::kWPosScroll, scroll);
    // Only on the version this document read or wrote: another program's keeps its own date.
    if (!explicitSave && (!doc_.fileIdentity().known || fw::fileIdentity(path) == doc_.fileIdentity()))
        setModified(path, doc_.modifiedDate(), doc_.fileIdentity());
}

DocumentStorage::StoredPlace DocumentStorage::storedPlace() const
{
    StoredPlace place;
    const QString &path = doc_.path();
    if (path.isEmpty())
        return place;
    if (const auto bounds = docfile::readWPos(path, docfile::kWPosBounds)) {
        const QList<int32_t> f = docfile::parseWPos(*bounds, 4);
        // A missing or empty size keeps the place the window was created with.
        if (f[2] > 0 && f[3] > 0)
            place.bounds = StoredBounds{f[0], f[1], f[2], f[3]};
    }
    if (Globals::gSettings().scrollWithPosition() == 1) {
        const auto scroll = docfile::readWPos(path, docfile::kWPosScroll);
        if (scroll && !scroll->isEmpty()) {
            const QList<int32_t> f = docfile::parseWPos(*scroll, 2);
            place.scroll = QPoint(f[0], f[1]);
        }
    }
    return place;
}
