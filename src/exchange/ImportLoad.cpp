#include "exchange/ImportLoad.h"

#include "common/CautionDlg.h"
#include "exchange/ImportRules.h"
#include "fw/FileRead.h"
#include "fw/TextEncoding.h"
#include "common/TextEnco.h"
#include "model/RowTable.h"

#include <algorithm>
#include <limits>

namespace exchange {

namespace {

// The progress window counts in thousandths.
constexpr qint64 kAll = 1000;

qint64 share(qint64 from, qint64 to, qint64 done, qint64 total)
{
    return from + (to - from) * std::min(done, total) / std::max<qint64>(total, 1);
}

ImportRead ended(ImportRead::Status status)
{
    ImportRead r;
    r.status = status;
    return r;
}

} // namespace

ImportTableBuilder::ImportTableBuilder(const ImportOptions &options, fw::LongTask *task)
    : o_(options), split_(options), task_(task), table_(std::make_unique<model::RowTable>())
{
}

ImportTableBuilder::~ImportTableBuilder() = default;

void ImportTableBuilder::widen(int fields)
{
    // The columns grow with the widest row so far. A table with rows is rewritten as it widens:
    // it takes twice its columns at least (at most kMaxImportColumns), so that lines wider one
    // by one rewrite it a few times only; finish() cuts it to the widest line.
    const int now = table_->cells.columns();
    if (fields <= now)
        return;
    table_->cells.setColumns(table_->rows() == 0 ? fields : std::max(fields, std::min(2 * now, kMaxImportColumns)));
}

bool ImportTableBuilder::line(QStringView text)
{
    if (lines_++ == 0 && o_.header) {
        const std::vector<QStringView> &f = split_.split(text, kMaxImportColumns);
        headings_.clear();
        for (const QStringView v : f)
            headings_.append(v.toString());
        widest_ = std::max(widest_, f.size() < size_t(kMaxImportColumns) ? int(f.size()) : split_.count(text));
        return true;
    }
    const std::vector<QStringView> &f = split_.split(text, kMaxImportColumns);
    const int n = int(f.size());
    widen(n);
    table_->cells.appendRow(f.data(), n);
    // Only a line past the kept columns is counted whole (the count rewrites the fields' views).
    widest_ = std::max(widest_, n < kMaxImportColumns ? n : split_.count(text));
    return true;
}

bool ImportTableBuilder::add(QStringView text, bool last, qint64 from, qint64 to)
{
    if (!started_ && !text.isEmpty()) {
        started_ = true;
        if (text.front() == QChar(0xFEFF))
            text = text.sliced(1);
    }
    if (skipLf_ && !text.isEmpty()) {
        skipLf_ = false;
        if (text.front() == u'\n')
            text = text.sliced(1);
    }
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = p[i];
        if (ch != u'\r' && ch != u'\n')
            continue;
        anyLine_ = true;
        bool go;
        if (carry_.isEmpty()) {
            go = line(text.sliced(start, i - start));
        } else {
            carry_.append(text.sliced(start, i - start));
            go = line(carry_);
            carry_.resize(0);
        }
        if (ch == u'\r') {
            if (i + 1 < n && p[i + 1] == u'\n')
                ++i;
            else if (i + 1 == n)
                skipLf_ = true;
        }
        start = i + 1;
        if (!go || (task_ && !task_->step(share(from, to, i, n), kAll)))
            return false;
    }
    carry_.append(text.sliced(start));
    if (last && (!carry_.isEmpty() || !anyLine_)) {
        const bool go = line(carry_);
        carry_ = QString();
        return go;
    }
    return true;
}

void ImportTableBuilder::foresee(qint64 done, qint64 total)
{
    const qint64 rows = table_->rows();
    // A few thousand rows tell the length of a line well enough; a short file needs no room.
    if (foreseen_ >= 0 || rows < 1024 || done <= 0 || total <= done)
        return;
    // A little over the rows the whole text would hold at this length of line.
    const double expected = double(rows) * double(total) / double(done) * 1.03 + 64;
    foreseen_ = qint64(std::min(expected, double(std::numeric_limits<int>::max())));
    table_->cells.reserveRows(size_t(foreseen_));
}

ImportRead ImportTableBuilder::finish(bool whole, const QList<QByteArray> &unread)
{
    ImportRead r;
    r.whole = whole;
    r.widest = widest_;
    if (widest_ == 0)
        return r;
    const int n = std::min(widest_, kMaxImportColumns);
    table_->resizeColumns(n);
    if (o_.header)
        for (int c = 0; c < n; ++c)
            table_->headings[c] = headings_.value(c);
    // At least one row: a file of a heading line alone gets one empty row.
    if (table_->rows() == 0)
        table_->cells.appendRow(nullptr, 0);
    // The row list is cut to size when it grew past what was foreseen, or was foreseen much too
    // long; cutting it holds a second list while the rows move to it.
    const qint64 rows = table_->rows();
    if (foreseen_ < rows || foreseen_ - rows > rows / 16)
        table_->cells.fitRows();
    table_->heights.ensureRows(table_->rows());
    if (!whole)
        r.firstUnread = placesOf(unread);
    r.table = std::move(table_);
    return r;
}

// The places of the first bytes that were no text: each such sequence was read as one U+FFFD,
// in the order of the text, so the first marks in the table are theirs.
QList<ImportRead::Unread> ImportTableBuilder::placesOf(const QList<QByteArray> &unread) const
{
    QList<ImportRead::Unread> places;
    const auto look = [&](QStringView text, int row, int column) {
        for (qsizetype i = text.indexOf(QChar(0xFFFD)); i >= 0 && places.size() < unread.size();
             i = text.indexOf(QChar(0xFFFD), i + 1))
            places.append({row, column, unread.at(places.size())});
    };
    const int columns = table_->columns();
    if (o_.header)
        for (int c = 0; c < columns; ++c)
            look(table_->headings.at(c), -1, c);
    for (int r = 0; r < table_->rows() && places.size() < unread.size(); ++r)
        for (int c = 0; c < columns; ++c)
            look(table_->textView(r, c), r, c);
    return places;
}

ImportRead readImport(const QString &path, const ImportOptions &o, fw::LongTask &task)
{
    ImportTableBuilder build(o, &task);
    bool whole = true;
    QList<QByteArray> unread;
    // The encoding is told by a bounded sample of the file (its start and pieces spread over the
    // rest), as is the byte order of UTF-16 without a mark (its start); then the file is read,
    // decoded and cut into rows a piece at a time.
    fw::TextEncoding enc = TextEnco::gEncGet(o.encoding);
    bool little = false;
    if (o.encoding == u"Auto" || enc.kind() == fw::TextEncoding::UTF16) {
        QFile f;
        fw::FileBytes opened = fw::openRegularFile(path, f);
        if (opened.ok()) {
            QByteArray head;
            if (o.encoding == u"Auto")
                enc = fw::TextEncoding::guessJapanese(f, &head).value_or(fw::TextEncoding::systemDefault());
            else
                fw::TextEncoding::guessSample(f, &head);
            little = enc.kind() == fw::TextEncoding::UTF16 && fw::textenc::looksLittleEndian(head.constData(), head.size());
        }
    }
    fw::TextDecoder decoder(enc, little);
    QString text;
    qint64 before = 0;
    fw::FileBytes in = fw::readRegularFilePieces(path, [&](QByteArrayView piece, qint64 done, qint64 total) {
        if (done == 0)
            return task.report(0, kAll);
        decoder.decode(piece, false, text);
        const bool go = build.add(text, false, share(0, kAll, before, total), share(0, kAll, done, total)) && task.report(share(0, kAll, done, total), kAll);
        build.foresee(done, total);
        before = done;
        return go;
    });
    if (in.ok()) {
        // What a character cut at the end left.
        decoder.decode({}, true, text);
        if (!build.add(text, true))
            return ended(ImportRead::Cancelled);
        whole = decoder.ok();
        unread = decoder.firstUnread();
    }
    if (in.status == fw::FileBytes::Cancelled)
        return ended(ImportRead::Cancelled);
    if (!in.ok()) {
        // A file that is not there says no more than its name.
        const QString why = in.status == fw::FileBytes::CannotOpen ? QString() : u'\n' + in.reason;
        Globals::gCautionDlg1(nullptr, QStringLiteral("ファイルを開けませんでした。"), path + why);
        return ended(ImportRead::Failed);
    }
    return build.finish(whole, unread);
}

} // namespace exchange
