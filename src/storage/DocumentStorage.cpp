#include "storage/DocumentStorage.h"

#include "model/ValueCodes.h"
#include "docfile/DocumentFileTable.h"
#include "docfile/DocumentFileWPos.h"
#include "fw/core/FilePath.h"
#include "fw/core/FileRead.h"
#include "fw/core/SaveLock.h"
#include "fw/core/TextEncoding.h"
#include "fw/core/SystemText.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/CellView.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <algorithm>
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
// The progress of an open, on a scale of 1000, when the file is checked whole.
constexpr qint64 kCheckedAt = 300;

QString openFailure(const QString &path, const QString &why)
{
    return why.isEmpty() ? path : path + QLatin1Char('\n') + why;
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

// A character as the question names it. A combining mark alone would sit on the bracket before
// it and read as nothing, so it stands on a dotted circle, as character tables show one; a
// character with no visible form of its own (a joiner, a direction mark, a space other than the
// ones Shift-JIS has, a variation selector, a lone surrogate) is named by its code point.
QString shownCharacter(const QString &character)
{
    const QList<uint> codes = character.toUcs4();
    if (codes.size() != 1)
        return QStringLiteral("「") + character + QStringLiteral("」");
    const char32_t c = codes.front();
    const bool selector = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
    const bool filler = c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
    const bool surrogate = character.size() == 1 && character.front().isSurrogate();
    if (surrogate || selector || filler || !QChar::isPrint(c) || QChar::isSpace(c))
        return QStringLiteral("U+%1").arg(uint(surrogate ? character.front().unicode() : c), 4, 16, QLatin1Char('0')).toUpper();
    if (QChar::isMark(c))
        return QStringLiteral("「\u25CC") + character + QStringLiteral("」");
    return QStringLiteral("「") + character + QStringLiteral("」");
}

QString describe(const docfile::Unmappable &u)
{
    const QString where = u.row < 0
                              ? QStringLiteral("見出し %1").arg(u.column + 1)
                              : QStringLiteral("%1列 %2行").arg(u.column + 1).arg(u.row + 1);
    return shownCharacter(u.character) + QStringLiteral("（") + where + QStringLiteral("）");
}

} // namespace

DocumentStorage::DocumentStorage(model::TableDocument &document, StorageView view, StoragePreferences prefs)
    : doc_(document), view_(std::move(view)), prefs_(prefs)
{
}

QString DocumentStorage::unmappableExplanation(const QList<docfile::Unmappable> &bad)
{
    QStringList where;
    for (const auto &u : bad)
        where << describe(u);
    return where.join(QStringLiteral("、")) + QStringLiteral(" などは「?」に置き換えて保存されます。");
}

// ---- saving -----------------------------------------------------------------------------------

DocumentStorage::SaveResult DocumentStorage::save(const SaveOptions &options)
{
    if (doc_.path().isEmpty() || !fw::pathExists(doc_.path()))
        return {SaveStatus::FileGone, QString()};
    return saveTo(doc_.path(), options);
}

DocumentStorage::SaveResult DocumentStorage::saveTo(const QString &path, const SaveOptions &options)
{
    // Asked first, before the new version is made; and again under the lock, right before it
    // takes the old one's place: another copy of the program may have saved the file meanwhile
    // (its saving is on, or it wrote while a question of this save was up).
    const bool asks = !options.overwriteChanged;
    if (asks && (changedSinceRead(path) || (options.mustBeNew && fw::pathExists(path))))
        return {SaveStatus::ChangedOnDisk, QString()};
    // Held from the last look at the file until the version written is known as this document's.
    std::optional<fw::SaveLock> lock;
    const auto mayReplace = [&] {
        // Another copy in the middle of replacing the document's file is writing a version this
        // one did not read: asked about at once, as one. Any other save waits for its turn.
        const bool watched = asks && isOwnFile(path);
        lock.emplace(path, watched ? fw::SaveLock::Wait::No : fw::SaveLock::Wait::Bounded);
        return !watched || (lock->state() != fw::SaveLock::State::Busy && !changedSinceRead(path));
    };
    SaveResult r = writeTo(path, options, mayReplace);
    if (!r.saved())
        return r; // a save that did not happen leaves the document as it was
    if (options.newFile)
        docfile::writeTypeCreator(path);
    doc_.setPath(path);
    doc_.setSavePoint();
    doc_.setModifiedDate(QFileInfo(path).lastModified());
    doc_.setFileIdentity(fw::fileIdentity(path));
    return r;
}

bool DocumentStorage::isOwnFile(const QString &path) const
{
    if (!doc_.fileIdentity().known || doc_.path().isEmpty())
        return false;
    // Under its name or another one.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(doc_.path()).absoluteFilePath())
        return true;
    const fw::FileIdentity now = fw::fileIdentity(path);
    const fw::FileIdentity doc = fw::fileIdentity(doc_.path());
    return now.known && doc.known && doc.device == now.device && doc.inode == now.inode;
}

bool DocumentStorage::changedSinceRead(const QString &path) const
{
    // A file that is not there any more is written anew: nothing of another program's is lost.
    // Nor is a version of the document anything but a regular file (a folder in its place is
    // no document, and the write reports it).
    const fw::FileIdentity now = fw::fileIdentity(path);
    if (!now.known || now == doc_.fileIdentity() || fw::isNonRegularFile(path))
        return false;
    return isOwnFile(path);
}

namespace {

docfile::ColumnInfo columnInfo(const model::ColumnLooks &l, int32_t c)
{
    docfile::ColumnInfo i;
    i.align = int32_t(l.alignOf(c));
    i.bold = l.bold.value(c);
    i.italic = l.italic.value(c);
    i.underline = l.underline.value(c);
    i.kind = int32_t(l.kindOf(c));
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
        doc.colours[c] = Globals::colourToCode(t.looks().colors.value(c, QColor(0, 0, 0)));
    }
    doc.checked.clear(); // nothing checked until a check-box column says otherwise
    for (int32_t c = 0; c < C; ++c) {
        const bool check = t.looks().isCheckBoxColumn(c);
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
    // The placeholder column a table of none shows is not a column of the document.
    return doc_.hasColumns() ? std::max(doc_.table().columns(), 0) : 0;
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
    // The cells are read in place, a row at a time where the row is whole.
    doc.cellText = [&t](int32_t r, int32_t c) { return t.textView(r, c); };
    doc.rowText = [&t](int32_t r, model::CellView *texts, int32_t n) {
        if (n == t.columns()) {
            t.rowTextViews(r, 0, texts);
            return;
        }
        for (int32_t c = 0; c < n; ++c)
            texts[c] = t.textView(r, c);
    };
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

// One save's writing, as its roads (a name QSaveFile cannot reach or a file made where nothing
// may be yet, a new file put in the old one's place) share it: the document's facts, their cells
// counted as the progress hears of them, and what stopped the write. The old file is never
// written over in place: a save stopped half-way there (a full disk, a crash) would leave
// neither version.
class DocumentWriteRun {
public:
    using SaveResult = DocumentStorage::SaveResult;
    using SaveStatus = DocumentStorage::SaveStatus;
    using Attributes = QList<std::pair<QByteArray, QByteArray>>;

    DocumentWriteRun(docfile::Document doc, const DocumentStorage::SaveOptions &options, bool cancelled,
                     std::function<bool()> mayReplace)
        : doc_(std::move(doc)), readCell_(doc_.cellText), readRow_(doc_.rowText), options_(options),
          mayReplace_(std::move(mayReplace)), cancelled_(cancelled)
    {
        if (doc_.cellText && options_.goOn) {
            total_ = qint64(std::max(doc_.rows(), 0)) * std::max(doc_.columns(), 0);
            // The progress is asked every so many cells (and once at the end): often enough for
            // a cancel and the window to answer at once, seldom enough to cost nothing a cell.
            doc_.cellText = [this](int32_t r, int32_t c) {
                if (cancelled_ || ((++done_ & (kCellsAStep - 1)) == 0 && !tell()))
                    return model::CellView();
                return readCell_(r, c);
            };
        }
        if (doc_.rowText && options_.goOn) {
            // A row at a time, told as seldom; a save given up reads empty rows, as its cells.
            doc_.rowText = [this](int32_t r, model::CellView *texts, int32_t n) {
                if (!cancelled_ && (done_ += n) - told_ >= kCellsAStep)
                    tell();
                if (cancelled_)
                    std::fill(texts, texts + n, model::CellView());
                else
                    readRow_(r, texts, n);
            };
        }
    }
    DocumentWriteRun(const DocumentWriteRun &) = delete;
    DocumentWriteRun &operator=(const DocumentWriteRun &) = delete;

    // A name whose bytes are not UTF-8, which QSaveFile cannot reach, or a file put only where
    // nothing is yet: the same steps by hand. Something put there meanwhile (another copy of the
    // program saving under the same new name) is another version: ChangedOnDisk.
    SaveResult byHand(const QString &path, const Attributes &attributes, fw::Placement placement)
    {
        bool taken = false;
        if (!fw::replaceFileWith(
                path, [&](const auto &put) { return agreed(write(docfile::takerOfViews(put))) && mayReplace(); },
                &why_, placement, &taken)) {
            if (taken)
                return {SaveStatus::ChangedOnDisk, QString()};
            // Stopped without a reason and without a refusal: nothing to tell.
            if (!refused_ && why_.isEmpty())
                return {SaveStatus::Cancelled, QString()};
            return failure();
        }
        docfile::writeUserAttributes(path, attributes);
        return {SaveStatus::Saved, QString()};
    }

    // A new file made beside the old one takes its place. Where the folder takes no new file,
    // nothing is written: the save is refused, naming the folder.
    SaveResult throughSaveFile(const QString &path, const Attributes &attributes)
    {
        QSaveFile f(path);
        const QString folder = QFileInfo(path).absolutePath();
        const int refused = fw::newFileRefusal(folder);
        bool ok = !refused && f.open(QIODevice::WriteOnly);
        if (!ok && (refused || folderRefusedTheNewFile(path)))
            return {SaveStatus::Failed,
                    fw::folderTakesNoNewFile(folder, refused ? fw::errnoReason(refused) : fw::fileErrorReason(f))};
        if (ok) {
            // The reason is taken where the write stopped: a commit that fails forgets it. The
            // pieces are written on a thread of their own while the next are made (the file is
            // the feed's until it finishes or stops), and go on to the disk as they come; the
            // last is synced before the file counts (the commit's own sync says nothing of a
            // failure).
            fw::DiskFeed feed(f, fw::DiskFeed::Behind);
            const docfile::WriteResult r = write(
                [&](std::vector<char> &piece, qsizetype size) { return feed.write(piece, size, &why_); });
            if (!failed_ && !agreed(r)) {
                feed.stop();
                f.cancelWriting();
                return failure();
            }
            ok = !failed_ && feed.finish(&why_);
            if (ok && !mayReplace()) {
                f.cancelWriting();
                return failure();
            }
        }
        if (ok && !f.commit()) {
            ok = false;
            why_ = fw::fileErrorReason(f);
        }
        if (!ok) {
            if (why_.isEmpty())
                why_ = fw::fileErrorReason(f);
            f.cancelWriting();
            return {SaveStatus::Failed, why_};
        }
        docfile::writeUserAttributes(path, attributes);
        return {SaveStatus::Saved, QString()};
    }

private:
    // Whether QSaveFile could not open path for want of a new file beside it: the folder is
    // there, and the file, when there, is a file that may be written (a folder in its place, or
    // a file that is not writable, fails for its own reason).
    static bool folderRefusedTheNewFile(const QString &path)
    {
        const QFileInfo file(path);
        return QFileInfo(file.absolutePath()).isDir() && (!file.exists() || (file.isFile() && file.isWritable()));
    }

    // The document's bytes through put, a piece at a time, stopped once the save is given up or
    // the file does not take a piece (failed, the reason in why_).
    docfile::WriteResult write(const docfile::PieceTaker &put)
    {
        docfile::WriteResult r = docfile::writeTo(
            doc_,
            docfile::PieceTaker([&](std::vector<char> &piece, qsizetype size) {
                if (cancelled_)
                    return false;
                failed_ = !put(piece, size);
                return !failed_;
            }),
            &bad_, 5, true);
        // The cells read since the last report are told before the bytes count as written.
        if (!cancelled_ && done_ != told_)
            tell();
        return r;
    }

    // The cells read so far to the progress; false (and the save given up) when it says stop.
    bool tell()
    {
        told_ = done_;
        if (!options_.goOn(done_, total_))
            cancelled_ = true;
        return !cancelled_;
    }

    // Whether the bytes made may take the old file's place; if not, why not (refused_).
    bool agreed(const docfile::WriteResult &r)
    {
        if (cancelled_)
            refused_ = SaveStatus::Cancelled;
        else if (failed_)
            return false;
        else if (r.tooLarge) // what open would refuse is not written: the file stays as it was
            refused_ = SaveStatus::TooLarge;
        else if (!bad_.isEmpty() && !(options_.replaceUnmappable && options_.replaceUnmappable(bad_)))
            refused_ = SaveStatus::Cancelled;
        return !refused_;
    }

    // Whether the new version may take the old one's place now, asked last, right before it does;
    // if not, the file holds a version the document did not read (refused_).
    bool mayReplace()
    {
        if (!mayReplace_ || mayReplace_())
            return true;
        refused_ = SaveStatus::ChangedOnDisk;
        return false;
    }

    SaveResult failure() const { return {refused_.value_or(SaveStatus::Failed), refused_ ? QString() : why_}; }

    docfile::Document doc_;
    const std::function<model::CellView(int32_t row, int32_t col)> readCell_;
    const std::function<void(int32_t row, model::CellView *texts, int32_t count)> readRow_;
    const DocumentStorage::SaveOptions &options_;
    const std::function<bool()> mayReplace_;
    bool cancelled_;
    static constexpr qint64 kCellsAStep = 256;
    qint64 total_ = 0;
    qint64 done_ = 0;
    qint64 told_ = 0;
    QList<docfile::Unmappable> bad_;
    bool failed_ = false; // the file would not take the bytes: the reason is in why_
    QString why_;
    std::optional<SaveStatus> refused_;
};

} // namespace

bool DocumentStorage::fitsTheFile() const
{
    return storedColumns() <= docfile::kMaxColumns;
}

DocumentStorage::SaveResult DocumentStorage::writeTo(const QString &path, const SaveOptions &options,
                                                     const std::function<bool()> &mayReplace)
{
    // A file the program would refuse to open again is not written.
    if (!fitsTheFile())
        return {SaveStatus::TooManyColumns, QString()};
    // The bytes go into the new file as they are made, a piece at a time, the progress counting
    // the cells read: no copy of the whole file is ever held. Given up, the writing stops and the
    // new file is thrown away; the old one is replaced only at the end, once what had to be asked
    // (characters Shift-JIS lacks) has been answered. The progress hears of the cells it will
    // read before the document's facts are gathered, which takes a moment too.
    const qint64 cells = qint64(std::max(doc_.table().rows(), 0)) * storedColumns();
    const bool cancelled = options.goOn && !options.goOn(0, cells);
    DocumentWriteRun run(snapshot(), options, cancelled, mayReplace);
    // The new file replaces the old one; what the old one carried beside its data (type,
    // creator, window position) goes over to it.
    const auto attributes = docfile::readUserAttributes(path);
    if (options.mustBeNew && !options.overwriteChanged)
        return run.byHand(path, attributes, fw::Placement::WhereNothingIs);
    if (!fw::isQtPath(path))
        return run.byHand(path, attributes, fw::Placement::Replace);
    return run.throughSaveFile(path, attributes);
}

// ---- loading ----------------------------------------------------------------------------------

DocumentStorage::Reading DocumentStorage::read(const QString &given, const Progress &readingGoOn,
                                               const Progress &checkingGoOn) const
{
    Reading reading;
    const QString path = QFileInfo(given).absoluteFilePath();
    reading.path = path;
    // Reading the file is the first fifth of the progress, checking it the next part, decoding
    // the cells into the table the rest.
    const auto share = [](const Progress &goOn, qint64 from, qint64 to) {
        return [&goOn, from, to](qint64 done, qint64 total) {
            return !goOn || goOn(from + (to - from) * done / std::max<qint64>(total, 1), 1000);
        };
    };
    // Only a regular file, and only the document in it, however large the file around it. It is
    // read a piece at a time, checked whole, and stays open: the cells are decoded from it again
    // a piece at a time into the table.
    reading.file = std::make_unique<QFile>();
    QFile &f = *reading.file;
    if (fw::FileBytes opened = fw::openRegularFile(path, f); !opened.ok()) {
        reading.message = docfile::messageFor(docfile::ReadError::Damaged);
        reading.explanation = openFailure(path, opened.status == fw::FileBytes::CannotOpen ? QString() : opened.reason);
        return reading;
    }
    // The version of the file that is read, known by the file opened: a save asks before it
    // writes over any other.
    reading.readId = fw::fileIdentity(f);
    docfile::Document &doc = reading.doc;
    doc.pref = doc_.settings().values;
    for (int i = 0; i < docfile::kStringSettings; ++i)
        doc.prefS[size_t(i)] = docstorage::prefSBytes(doc_.settings().strings[size_t(i)]);
    docfile::ReadResult r;
    QString why;
    try {
        r = docfile::readFrom(f, doc, share(readingGoOn, 0, 200), share(checkingGoOn, 200, kCheckedAt));
    } catch (const std::bad_alloc &) {
        r.error = docfile::ReadError::Damaged;
        why = QStringLiteral("メモリが足りません。");
    }
    if (r.cancelled) {
        reading.status = Reading::Cancelled;
        return reading;
    }
    if (!r) {
        reading.message = docfile::messageFor(*r.error);
        reading.explanation = openFailure(path, why.isEmpty() ? docfile::explanationFor(*r.error) : why);
        return reading;
    }

    // From here on the file is known to be whole. The document takes its settings once the table
    // is made too.
    reading.settings = doc_.settings();
    reading.settings.values = doc.pref;
    for (int i = 0; i < r.stringSettingsRead; ++i) {
        reading.settings.strings[size_t(i)] = docstorage::prefSText(doc.prefS[size_t(i)]);
        reading.stringsRead.append(doc.prefS[size_t(i)]);
    }
    // Settings an older file lacks, and every setting held to what the dialogs allow.
    docfile::fillOlderDefaults(reading.settings.values, prefs_.highlight);
    docfile::boundSettings(reading.settings.values);
    reading.status = Reading::Read;
    return reading;
}

std::unique_ptr<model::TableModel> DocumentStorage::decode(Reading &reading, bool multiLine, int32_t rowHeight,
                                                           const Progress &goOn) const
{
    // The document is put together in a table of its own, which the document then takes in one
    // step.
    std::unique_ptr<model::TableModel> made;
    if (multiLine)
        made = std::make_unique<model::ColumnTable>();
    else
        made = std::make_unique<model::RowTable>();
    model::TableModel &table = *made;
    docfile::Document &doc = reading.doc;
    model::ColumnLooks looks = table.looks();
    docfile::fillLooks(doc.rinfo, doc.colours, looks, view_.defaultColumnWidth);
    table.setColumnLooks(std::move(looks));
    // A height below 1 (rows a single-line window never measured) would make a multi-line row
    // vanish: such rows take the default height.
    if (multiLine && doc.sameHeight && *doc.sameHeight < 1) {
        doc.sameHeight = rowHeight;
        doc.rowHeight = [rowHeight](int32_t) { return rowHeight; };
    }
    if (multiLine)
        for (int32_t &h : doc.rowHeights)
            if (h < 1)
                h = rowHeight;
    bool cancelled = false;
    const auto share = [&](qint64 done, qint64 total) {
        const qint64 at = kCheckedAt + (1000 - kCheckedAt) * done / std::max<qint64>(total, 1);
        cancelled = cancelled || (goOn && !goOn(at, 1000));
        return !cancelled;
    };
    if (!docfile::fillTable(std::move(doc), table, share) || cancelled) {
        // fillTable takes the cells, not the document: whether the file changed under it stays.
        if (doc.cellsChanged) {
            reading.status = Reading::Refused;
            reading.message = docfile::messageFor(docfile::ReadError::Damaged);
            reading.explanation = reading.path;
        } else {
            reading.status = Reading::Cancelled;
        }
        return nullptr;
    }
    return made;
}

void DocumentStorage::adopt(Reading &reading, std::unique_ptr<model::TableModel> table, bool changedByReading)
{
    const QString &path = reading.path;
    doc_.setPath(path);
    doc_.stringSettingsRead() = reading.stringsRead;
    doc_.setModifiedDate(QFileInfo(path).lastModified());
    doc_.setFileIdentity(reading.readId);
    doc_.replaceTable(std::move(table), reading.settings);
    // What the program derives for this machine (heights for this font, automatic places) is
    // fitted as the file is read: the document is what its file holds, and the next save writes
    // what is shown.
    doc_.fitDerived();
    // What was read is what the file holds, unless reading it had to change something.
    doc_.setSavePoint();
    if (changedByReading)
        doc_.dropSavePoint();
}

// ---- the window place kept with the file ------------------------------------------------------

bool DocumentStorage::keepsPlace(bool explicitSave) const
{
    return !doc_.path().isEmpty() && fw::pathExists(doc_.path()) && (explicitSave || prefs_.positionOnlyOnSave == 0);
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
    if (prefs_.scrollWithPosition == 1)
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
    if (prefs_.scrollWithPosition == 1) {
        const auto scroll = docfile::readWPos(path, docfile::kWPosScroll);
        if (scroll && !scroll->isEmpty()) {
            const QList<int32_t> f = docfile::parseWPos(*scroll, 2);
            place.scroll = QPoint(f[0], f[1]);
        }
    }
    return place;
}
