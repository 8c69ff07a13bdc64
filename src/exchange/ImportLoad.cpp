#include "exchange/ImportLoad.h"

#include "exchange/ImportRules.h"
#include "fw/core/FileRead.h"
#include "fw/core/PageWarmer.h"
#include "fw/core/TextEncoding.h"
#include "common/JapaneseEncodings.h"
#include "model/RowTable.h"

#include <QFileInfo>
#include <QScopeGuard>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace exchange {

namespace {

// The progress window counts in thousandths.
constexpr qint64 kAll = 1000;

qint64 share(qint64 from, qint64 to, qint64 done, qint64 total)
{
    return from + (to - from) * std::min(done, total) / std::max<qint64>(total, 1);
}

// The first CR or LF of p from `from` on, or n: eight units at a time where the processor
// compares them together.
qsizetype nextLineBreak(const char16_t *p, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(short(u'\r')), lf = _mm_set1_epi16(short(u'\n'));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))))
            return i + __builtin_ctz(unsigned(m)) / 2;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\r' || p[i] == u'\n')
            return i;
    return n;
}

ImportRead ended(ImportRead::Status status)
{
    ImportRead r;
    r.status = status;
    return r;
}

// Bytes of the file decoded in one part: at most twice as many bytes of text.
constexpr qsizetype kDecodedPartBytes = qsizetype(256) << 10;

// Where the reading thread hands each decoded part to the thread that builds the table: one part
// at a time, each side swapping its buffer for the other's, so that the same few buffers go back
// and forth. The reader waits while a part is still untaken; the builder while none is there.
// Either side may stop the other.
class DecodedHandOver {
public:
    struct Piece {
        qint64 done = 0, total = 0; // the file's bytes read up to this part's end, of total
        bool opened = false;        // no text: the file was opened and is about to be read
        QList<qint64> unreadAt;     // where bytes that were no text stand in this part's text
    };
    // The share of each part's lines whose cuts the reader finds, in sixteenths: one more each
    // time the reader waits for the builder, one fewer each time the builder waits for the
    // reader, so that the work of cutting lines goes to whichever thread has time for it (the
    // decoding costs more or less against the storing on one machine than on another).
    static constexpr int kWholeShare = 16;
    int share() const { return share_.load(std::memory_order_relaxed); }
    // The reader's part (its buffer takes the one handed back); false when the builder stopped.
    bool give(QString &text, LineCutsAhead &cuts, const Piece &piece)
    {
        std::unique_lock lock(m_);
        if (full_ && !stopped_ && share_.load(std::memory_order_relaxed) < kWholeShare)
            share_.fetch_add(1, std::memory_order_relaxed);
        moved_.wait(lock, [this] { return !full_ || stopped_; });
        if (stopped_)
            return false;
        text.swap(box_);
        std::swap(cuts, cutsBox_);
        piece_ = piece;
        full_ = true;
        moved_.notify_all();
        return true;
    }
    // The builder's next part (its buffer goes back); false once the reader has ended.
    bool take(QString &text, LineCutsAhead &cuts, Piece &piece)
    {
        std::unique_lock lock(m_);
        if (!full_ && !ended_ && share_.load(std::memory_order_relaxed) > 0)
            share_.fetch_sub(1, std::memory_order_relaxed);
        moved_.wait(lock, [this] { return full_ || ended_; });
        if (!full_)
            return false;
        text.swap(box_);
        std::swap(cuts, cutsBox_);
        piece = piece_;
        full_ = false;
        moved_.notify_all();
        return true;
    }
    void end()
    {
        std::lock_guard lock(m_);
        ended_ = true;
        moved_.notify_all();
    }
    void stop()
    {
        std::lock_guard lock(m_);
        stopped_ = true;
        moved_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable moved_;
    QString box_;
    LineCutsAhead cutsBox_;
    Piece piece_;
    bool full_ = false, ended_ = false, stopped_ = false;
    std::atomic<int> share_{kWholeShare};
};

} // namespace

void LineCutsAhead::find(QString &text, const FieldSplitter &split, int limit, qsizetype upTo)
{
    starts.clear(), ends.clear(), from.clear(), plain.clear(), cuts.clear();
    if (!split.cutsInPlace() || text.isEmpty()) {
        from.push_back(0);
        return;
    }
    // The lines as the builder cuts them: each starts after a CR, an LF or a CR LF.
    char16_t *const p = reinterpret_cast<char16_t *>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = nextLineBreak(p, 0, n); i < n;) {
        if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        const qsizetype start = i + 1;
        if (start >= upTo)
            break;
        const qsizetype end = nextLineBreak(p, start, n);
        if (end == n)
            break; // the rest goes on in the next piece
        const size_t first = cuts.size();
        uint8_t kind = 1;
        if (!split.findCuts(QStringView(p + start, end - start), limit, cuts)) {
            cuts.resize(first);
            if (split.readsQuotes()) {
                // The line may lie inside a quoted field of a line before it, where its escapes
                // are text: it is left as it stands, for the builder, which knows, to read the
                // long way.
                kind = 0;
            } else {
                split.rewriteEscapes(p + start, end - start, limit, cuts);
                kind = 2;
            }
        }
        starts.push_back(start), ends.push_back(end), from.push_back(first), plain.push_back(kind);
        i = end;
    }
    from.push_back(cuts.size());
}

ImportTableBuilder::ImportTableBuilder(const ImportOptions &options, fw::LongTask *task)
    : o_(options), split_(options), task_(task)
{
}

ImportTableBuilder::~ImportTableBuilder() = default;

void ImportTableBuilder::widen(int fields)
{
    // The columns grow with the widest row so far. A table with rows is rewritten as it widens:
    // it takes twice its columns at least (at most kMaxImportColumns), so that lines wider one
    // by one rewrite it a few times only; finish() cuts it to the widest line.
    const int now = cells_.columns();
    if (fields <= now)
        return;
    // Rewriting the table lets its regions go: nothing may be made resident in them meanwhile.
    if (warmer_)
        warmer_->settle();
    cells_.setColumns(cells_.rows() == 0 ? fields : std::max(fields, std::min(2 * now, kMaxImportColumns)));
}

namespace {

// The field of a line that holds the line's U+FFFD at pos, among the fields cut from it (the
// separators and quotes that go hold none); -1 when it is in none of them.
int fieldHolding(QStringView line, qsizetype pos, const std::vector<QStringView> &fields)
{
    qsizetype before = line.first(pos).count(QChar(0xFFFD));
    for (size_t c = 0; c < fields.size(); ++c) {
        const qsizetype in = fields[c].count(QChar(0xFFFD));
        if (before < in)
            return int(c);
        before -= in;
    }
    return -1;
}

} // namespace

bool ImportTableBuilder::line(QStringView text, qint64 at, const FieldSplitter::Cuts *cuts, bool mayOpen)
{
    const std::vector<QStringView> &f = cuts ? split_.split(text, kMaxImportColumns, *cuts) : split_.split(text, kMaxImportColumns);
    if (mayOpen && split_.openQuote() >= 0) {
        // A quoted field runs on past the line: the record is kept until its quote closes.
        quoteOpen_ = true;
        record_ = text.toString();
        recordAt_ = at;
        openLineEnd_ = openLineNext_ = record_.size();
        openBreak_ = true;
        return true;
    }
    const bool heading = lines_++ == 0 && o_.header;
    const int n = int(f.size());
    // The bad bytes of this line, placed while its fields are at hand.
    while (!pending_.isEmpty() && pending_.front().first < at + text.size()) {
        const auto [where, index] = pending_.takeFirst();
        const qsizetype pos = where - at;
        if (pos < 0 || text.at(pos) != QChar(0xFFFD))
            continue;
        if (const int column = fieldHolding(text, pos, f); column >= 0)
            places_.append({{heading ? -1 : cells_.rows(), column, {}, where}, index});
    }
    if (heading) {
        headings_.clear();
        for (const QStringView v : f)
            headings_.append(v.toString());
        widest_ = std::max(widest_, f.size() < size_t(kMaxImportColumns) ? n : split_.count(text));
        return true;
    }
    widen(n);
    cells_.appendRow(f.data(), n);
    // Only a line past the kept columns is counted whole (the count rewrites the fields' views).
    widest_ = std::max(widest_, n < kMaxImportColumns ? n : split_.count(text));
    return true;
}

bool ImportTableBuilder::physical(QStringView text, qint64 at, const FieldSplitter::Cuts *cuts)
{
    if (!quoteOpen_)
        return line(text, at, cuts);
    // A line of a record whose quoted field is open: the field goes on until a quote closes it.
    openBreak_ = false;
    const qsizetype start = record_.size();
    record_ += text;
    const QStringView added = QStringView(record_).sliced(start);
    const qsizetype close = FieldSplitter::closingQuote(added, 0);
    if (close < 0)
        return true;
    if (close + 1 < added.size() && added[close + 1] != split_.separator())
        return fallBack(); // text after the closing quote: no quoted field after all
    // The line's further fields may open another.
    if (close + 1 < added.size()) {
        if (split_.openQuoteFrom(added, close + 2) >= 0) {
            openLineEnd_ = openLineNext_ = record_.size();
            openBreak_ = true;
            return true;
        }
    }
    quoteOpen_ = false;
    const QString whole = std::exchange(record_, QString());
    return line(whole, recordAt_, nullptr, false);
}

void ImportTableBuilder::lineBreak(QStringView chars)
{
    if (!quoteOpen_)
        return;
    record_ += chars;
    if (openBreak_) // the break after the line whose quote is open (a CR LF may come in two)
        openLineNext_ = record_.size();
}

bool ImportTableBuilder::fallBack()
{
    // The open quote was an ordinary character: its line ends the record, read as it stands,
    // and the lines kept after it are read again, each on its own. None of those can open a
    // quote that runs on (every quote in them is one of a pair), so nothing is read a third time.
    quoteOpen_ = false;
    const QString all = std::exchange(record_, QString());
    const QStringView kept(all);
    if (!line(kept.first(openLineEnd_), recordAt_, nullptr, false))
        return false;
    const qint64 at = recordAt_ + openLineNext_;
    const QStringView rest = kept.sliced(openLineNext_);
    const char16_t *p = rest.utf16();
    const qsizetype n = rest.size();
    qsizetype start = 0;
    for (;;) {
        qsizetype i = nextLineBreak(p, start, n);
        if (i >= n)
            break;
        if (!physical(rest.sliced(start, i - start), at + start))
            return false;
        const qsizetype breakAt = i;
        if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        lineBreak(rest.sliced(breakAt, i + 1 - breakAt));
        start = i + 1;
    }
    // The last line, which the reading goes on after (or a final line break: no line).
    return start >= n || physical(rest.sliced(start), at + start);
}

void ImportTableBuilder::warmAhead()
{
    // The next huge page or so: no more than the end of the load gives back. Near the end, no
    // more than the rows still to come take, by the bytes a byte of the file took so far (with a
    // little over): room made resident past the last row is memory the load holds at its peak,
    // beside the whole table, for nothing.
    constexpr size_t kAhead = size_t(3) << 20;
    if (cannotWarm_)
        return;
    size_t ahead = kAhead;
    if (fileDone_ > 0 && fileTotal_ > 0) {
        const double left = double(std::max<qint64>(fileTotal_ - fileDone_, 0)) / double(fileDone_);
        ahead = size_t(std::min(double(kAhead), double(cells_.bytes()) * left * 1.1 + 65536.0));
    }
    const auto [p, bytes] = cells_.roomAhead(ahead);
    if (!p)
        return;
    if (!warmer_) {
        try {
            warmer_ = std::make_unique<fw::PageWarmer>();
        } catch (const std::exception &) {
            cannotWarm_ = true; // no thread or no memory for one: the builder takes the cost
            return;
        }
    }
    warmer_->warm(p, bytes);
}

void ImportTableBuilder::unreadAt(const QList<qint64> &at)
{
    for (const qint64 where : at)
        pending_.append({where, told_++});
}

bool ImportTableBuilder::add(QStringView text, bool last, qint64 from, qint64 to, const LineCutsAhead *ahead)
{
    const qsizetype whole = text.size();
    // Where the piece's first unit stands in the whole text, once what is no line is left out.
    qint64 base = given_;
    given_ += text.size();
    if (!started_ && !text.isEmpty()) {
        started_ = true;
        if (text.front() == QChar(0xFEFF)) {
            text = text.sliced(1);
            ++base;
        }
    }
    if (skipLf_ && !text.isEmpty()) {
        skipLf_ = false;
        if (text.front() == u'\n') {
            lineBreak(text.first(1));
            text = text.sliced(1);
            ++base;
        }
    }
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    // The piece's units left out at its front: the lines found ahead stand that much further on.
    const qsizetype front = whole - n;
    size_t next = 0; // the next line found ahead
    const size_t aheadLines = ahead ? ahead->starts.size() : 0;
    qsizetype start = 0;
    for (;;) {
        // A line found ahead ends where it was found (the same text, cut by the same rule): its
        // end is not looked for again.
        bool found = false;
        if (carry_.isEmpty()) {
            while (next < aheadLines && ahead->starts[next] < start + front)
                ++next;
            found = next < aheadLines && ahead->starts[next] == start + front;
        }
        qsizetype i = found ? ahead->ends[next] - front : nextLineBreak(p, start, n);
        if (i >= n)
            break;
        const char16_t ch = p[i];
        anyLine_ = true;
        bool go;
        if (found) {
            const FieldSplitter::Cuts cuts{ahead->plain[next] == 1, ahead->plain[next] == 2,
                                           ahead->cuts.data() + ahead->from[next],
                                           ahead->from[next + 1] - ahead->from[next]};
            go = physical(text.sliced(start, i - start), base + start, &cuts);
        } else if (carry_.isEmpty()) {
            go = physical(text.sliced(start, i - start), base + start);
        } else {
            carry_.append(text.sliced(start, i - start));
            go = physical(carry_, carryAt_);
            carry_.resize(0);
        }
        const qsizetype breakAt = i;
        if (ch == u'\r') {
            if (i + 1 < n && p[i + 1] == u'\n')
                ++i;
            else if (i + 1 == n)
                skipLf_ = true;
        }
        lineBreak(text.sliced(breakAt, i + 1 - breakAt));
        start = i + 1;
        if (!go || (task_ && !task_->step(share(from, to, i, n), kAll)))
            return false;
    }
    warmAhead();
    if (carry_.isEmpty())
        carryAt_ = base + start;
    carry_.append(text.sliced(start));
    if (last && (!carry_.isEmpty() || !anyLine_)) {
        const bool go = physical(carry_, carryAt_);
        carry_ = QString();
        if (!go)
            return false;
    }
    // A quote still open at the end of the text closes nothing: each fall back reads a shorter
    // rest again.
    while (last && quoteOpen_)
        if (!fallBack())
            return false;
    return true;
}

void ImportTableBuilder::foresee(qint64 done, qint64 total)
{
    fileDone_ = done;
    fileTotal_ = total;
    const qint64 rows = cells_.rows();
    // A few thousand rows tell the length of a line well enough; a short file needs no room.
    if (foreseen_ >= 0 || rows < 1024 || done <= 0 || total <= done)
        return;
    // A little over the rows the whole text would hold at this length of line.
    const double expected = double(rows) * double(total) / double(done) * 1.03 + 64;
    foreseen_ = qint64(std::min(expected, double(std::numeric_limits<int>::max())));
    cells_.reserveRows(size_t(foreseen_));
}

ImportRead ImportTableBuilder::finish(bool whole, const QList<QByteArray> &unread)
{
    // The table is handed over and its last region cut to size.
    warmer_.reset();
    ImportRead r;
    r.whole = whole;
    r.widest = widest_;
    if (widest_ == 0)
        return r;
    const int n = std::min(widest_, kMaxImportColumns);
    QStringList headings;
    if (o_.header)
        for (int c = 0; c < n; ++c)
            headings.append(headings_.value(c));
    // At least one row: a file of a heading line alone gets one empty row.
    if (cells_.rows() == 0)
        cells_.appendRow(static_cast<const model::CellView *>(nullptr), 0);
    // The row list is cut to size when it grew past what was foreseen, or was foreseen much too
    // long; cutting it holds a second list while the rows move to it.
    const qint64 rows = cells_.rows();
    if (foreseen_ < rows || foreseen_ - rows > rows / 16)
        cells_.fitRows();
    auto table = std::make_unique<model::RowTable>();
    table->takeCells(std::move(cells_), n, headings);
    if (!whole)
        for (auto &[place, index] : places_)
            if (index < unread.size()) {
                place.bytes = unread.at(index);
                r.firstUnread.append(place);
            }
    r.table = std::move(table);
    return r;
}

namespace {

// The file's encoding as the options name it; "Auto" is told by a bounded sample of the file (its
// start and pieces spread over the rest), as is the byte order of UTF-16 without a mark (its
// start: little).
fw::TextEncoding importEncoding(const QString &path, const ImportOptions &o, bool &little)
{
    fw::TextEncoding enc = JapaneseEncodings::encodingNamed(o.encoding);
    little = false;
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
    return enc;
}

using ImportPiece = DecodedHandOver::Piece;
using ImportPieceTaker = std::function<bool(QString &, LineCutsAhead &, const ImportPiece &)>;
// The sixteenths of a part's lines whose cuts the reader finds (DecodedHandOver::share).
using ImportShare = std::function<int()>;

// The file is read and decoded on a thread of its own while this one cuts the text before it
// into rows: the table grows at the pace of the slower of the two, not of both one after the
// other. The threads meet at one part at a time (DecodedHandOver), so that beside the table
// no more than three parts of text and a piece of the file are held. Where no thread can be
// started, the same steps run one after the other here. True when build stopped the read.
bool readBesideBuilding(const std::function<void(const ImportPieceTaker &, const ImportShare &)> &readAll,
                        const std::function<bool(const QString &, const LineCutsAhead &, const ImportPiece &)> &build)
{
    bool stopped = false;
    DecodedHandOver hand;
    std::exception_ptr readerFailed;
    std::optional<std::thread> reader;
    try {
        reader.emplace([&] {
            try {
                readAll([&hand](QString &part, LineCutsAhead &cuts,
                                const ImportPiece &p) { return hand.give(part, cuts, p); },
                        [&hand] { return hand.share(); });
            } catch (...) {
                readerFailed = std::current_exception();
            }
            hand.end();
        });
    } catch (const std::system_error &) {
        reader.reset();
    } catch (const std::bad_alloc &) {
        reader.reset(); // not even the thread's own record fitted
    }
    if (reader) {
        // Whatever ends this thread's part (a cancel, a shortage of memory), the reader stops
        // and is waited for before its file, decoder and parts go.
        const auto joined = qScopeGuard([&] {
            hand.stop();
            reader->join();
        });
        QString text;
        LineCutsAhead cuts;
        for (ImportPiece p; !stopped && hand.take(text, cuts, p);)
            stopped = !build(text, cuts, p);
    } else {
        readAll(
            [&](QString &part, LineCutsAhead &cuts, const ImportPiece &p) {
                stopped = !build(part, cuts, p);
                return !stopped;
            },
            [] { return DecodedHandOver::kWholeShare; });
    }
    if (readerFailed)
        std::rethrow_exception(readerFailed);
    return stopped;
}

} // namespace

ImportRead readImport(const QString &path, const ImportOptions &o, fw::LongTask &task)
{
    // The file's size tells the cells it holds before a byte is read: a big file's window stands
    // from the start, whatever piece of the reading comes late to the clock on a busy machine.
    // A text file holds a cell in about every dozen bytes (eight counted, to be on time).
    constexpr qint64 kBytesACell = 8;
    const qint64 cellsAhead = QFileInfo(path).size() / kBytesACell;
    if (!task.passAhead(cellsAhead))
        return ended(ImportRead::Cancelled);
    ImportTableBuilder build(o, &task);
    bool whole = true;
    QList<QByteArray> unread;
    // The encoding is told by a bounded sample of the file; then the file is read, decoded and
    // cut into rows a piece at a time.
    bool little = false;
    const fw::TextEncoding enc = importEncoding(path, o, little);
    fw::TextDecoder decoder(enc, little);
    // What becomes of each decoded part: cut into rows, the progress told. False: stop.
    using Piece = DecodedHandOver::Piece;
    qint64 before = 0;
    const auto buildFromPart = [&](const QString &part, const LineCutsAhead &cuts, const Piece &p) {
        if (p.opened)
            return task.report(0, kAll);
        build.unreadAt(p.unreadAt);
        const bool go = build.add(part, false, share(0, kAll, before, p.total), share(0, kAll, p.done, p.total), &cuts) && task.report(share(0, kAll, p.done, p.total), kAll);
        build.foresee(p.done, p.total);
        before = p.done;
        return go;
    };
    // The file read and decoded, each part handed on by give. In parts of a quarter megabyte:
    // each part's text is a small buffer, and the two threads of readBesideBuilding take turns
    // often enough to keep each other busy.
    fw::FileBytes in;
    QString mine;
    // The reader also finds where the separators of a share of each part's lines stand, which the
    // builder would otherwise find itself: the two threads share the work evenly.
    const FieldSplitter aheadSplit(o);
    LineCutsAhead ahead;
    const auto readAll = [&](const ImportPieceTaker &give, const ImportShare &share) {
        in = fw::readRegularFilePieces(path, [&](QByteArrayView piece, qint64 done, qint64 total) {
            if (done == 0) {
                mine.clear();
                ahead.find(mine, aheadSplit, kMaxImportColumns);
                return give(mine, ahead, {0, total, true, {}});
            }
            const qint64 start = done - piece.size();
            for (qsizetype at = 0; at < piece.size(); at += kDecodedPartBytes) {
                const qsizetype n = std::min<qsizetype>(kDecodedPartBytes, piece.size() - at);
                const qsizetype known = decoder.firstUnreadAt().size();
                decoder.decode(piece.sliced(at, n), false, mine);
                ahead.find(mine, aheadSplit, kMaxImportColumns,
                           mine.size() * share() / DecodedHandOver::kWholeShare);
                if (!give(mine, ahead, {start + at + n, total, false, decoder.firstUnreadAt().mid(known)}))
                    return false;
            }
            return true;
        });
    };
    const bool stopped = readBesideBuilding(readAll, buildFromPart);
    if (stopped)
        return ended(ImportRead::Cancelled);
    if (in.ok()) {
        // What a character cut at the end left.
        const qsizetype known = decoder.firstUnreadAt().size();
        decoder.decode({}, true, mine);
        build.unreadAt(decoder.firstUnreadAt().mid(known));
        if (!build.add(mine, true))
            return ended(ImportRead::Cancelled);
        whole = decoder.ok();
        unread = decoder.firstUnread();
    }
    if (in.status == fw::FileBytes::Cancelled)
        return ended(ImportRead::Cancelled);
    if (!in.ok()) {
        // A file that is not there says no more than its name.
        const QString why = in.status == fw::FileBytes::CannotOpen ? QString() : u'\n' + in.reason;
        task.finish(); // the window of work that stopped is gone before the message
        ImportRead failed = ended(ImportRead::Failed);
        failed.failure = path + why;
        return failed;
    }
    // The table is made whole, and then taken by its window, in steps of their own: after a
    // reading that took a good part of the clock, the window stands ahead of them.
    if (!task.passAhead(cellsAhead))
        return ended(ImportRead::Cancelled);
    ImportRead read = build.finish(whole, unread);
    read.unreadBytes = decoder.unreadBytes();
    return read;
}

} // namespace exchange
