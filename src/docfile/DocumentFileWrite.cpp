#include "docfile/DocumentFile.h"

#include "docfile/DocumentFileText.h"
#include "fw/core/BinaryStream.h"
#include "model/CellView.h"

#include <QtEndian>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace docfile {

// ---- writing --------------------------------------------------------------------------------

namespace {

// Whether a byte of [p, p + n) has its top bit set: eight at a time, most texts being short.
bool anyHighByte(const char *p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (w & 0x8080808080808080u)
            return true;
    }
    for (; i < n; ++i)
        if (uchar(p[i]) >= 0x80)
            return true;
    return false;
}

// The part before the table: the header, the settings (the counts the table's own) and the text
// settings.
QByteArray settingsBytes(const Document &doc, int32_t C, int32_t R)
{
    fw::BinaryStream s;
    s.WritePString(QByteArray(kHeader));
    s.WriteInt32(kSettings);
    for (int i = 0; i < kSettings; ++i) {
        int32_t v = doc.pref[size_t(i)];
        if (i == SetColumns)
            v = C;
        else if (i == SetRows && C > 0)
            v = R;
        s.WritePString(settingText(i, v));
    }
    s.WriteInt32(kStringSettings);
    for (const QByteArray &t : doc.prefS)
        s.WritePString(t.left(255));
    return s.takeData();
}

// The bytes are made in one buffer of about a piece, which goes to put whenever it is full:
// however large the table, the file is never held whole. The buffer is written through a
// pointer, its first `used` bytes made so far: room for a cell is made once, not for each
// step of its bytes. It is taken once at the piece's size and used again for every piece (only
// a cell longer than the room makes it grow, to what that cell needs), or, where put takes the
// buffer itself, the one put gives back in its place.
class PieceBuffer {
public:
    PieceBuffer(const QByteArray &start, qsizetype piece, const PieceTaker &put, WriteResult &result)
        : used_(start.size()), piece_(piece), put_(put), result_(result)
    {
        out_.resize(size_t(std::max(used_, piece_ + 4096)));
        if (used_)
            std::memcpy(out_.data(), start.constData(), size_t(used_));
    }
    // Room for n bytes after those made: where they go, until made() counts them.
    char *room(qsizetype n)
    {
        if (size_t(used_ + n) > out_.size())
            out_.resize(size_t(used_ + n));
        return out_.data() + used_;
    }
    void made(qsizetype n) { used_ += n; }
    // The bytes made and not handed on; clear() starts again from none.
    QByteArrayView unhanded() const { return QByteArrayView(out_.data(), used_); }
    void clear() { used_ = 0; }
    void int32(int32_t v)
    {
        qToBigEndian<qint32>(v, room(4));
        used_ += 4;
    }
    // Every byte made so far, handed on or not.
    qint64 total() const { return result_.bytes + used_; }
    // The bytes made go to put once they fill a piece, or always: false when put took no more.
    bool flush(bool always)
    {
        if (used_ == 0 || (!always && used_ < piece_))
            return true;
        result_.bytes += used_;
        if (!put_(out_, used_)) {
            result_.stopped = true;
            return false;
        }
        used_ = 0;
        if (out_.size() < size_t(piece_ + 4096))
            out_.resize(size_t(piece_ + 4096));
        return true;
    }

private:
    // Not a QByteArray: its resize rounds the room up, to twice the piece at the first.
    std::vector<char> out_;
    qsizetype used_;
    const qsizetype piece_;
    const PieceTaker &put_;
    WriteResult &result_;
};

// Texts, each as its byte count and then its bytes, made into the buffer; characters the file's
// encoding lacks are substituted and the first of them reported.
class CountedTextWriter {
public:
    CountedTextWriter(PieceBuffer &out, QList<Unmappable> *unmappable, int maxReported)
        : out_(out), unmappable_(unmappable), maxReported_(maxReported)
    {
    }
    // A count's place is kept, the text encoded after it, and the count filled in.
    void counted(QStringView text, int32_t row, int32_t col)
    {
        char *at = out_.room(4 + 2 * text.size());
        qsizetype n = ShiftJisCodec::encodeInto(text, at + 4);
        if (n < 0) {
            // A character the lookup lacks: the codec's own road, with its substitutes.
            longRoad_.resize(0);
            QString bad;
            const auto e = codec_.encodeAppend(text, longRoad_, unmappable_ ? &bad : nullptr);
            if (e.bad && unmappable_ && unmappable_->size() < maxReported_)
                unmappable_->append({row, col, bad});
            n = longRoad_.size();
            at = out_.room(4 + n);
            std::memcpy(at + 4, longRoad_.constData(), size_t(n));
        }
        qToBigEndian<qint32>(qint32(n), at);
        out_.made(4 + n);
    }
    // A text of the kana's page from its bytes, through the lookup; a character the lookup lacks
    // takes the UTF-16 road with its substitutes.
    void countedKana(model::CellView text, int32_t row, int32_t col)
    {
        char *at = out_.room(4 + 2 * text.size());
        const qsizetype n = ShiftJisCodec::encodeKanaInto(text.kanaBytes(), text.size(), at + 4);
        if (n < 0) {
            counted(model::CellUtf16(text), row, col);
            return;
        }
        qToBigEndian<qint32>(qint32(n), at);
        out_.made(4 + n);
    }
    // A Latin-1 text of plain characters is its own bytes; any other is encoded as UTF-16.
    void countedCell(model::CellView text, int32_t row, int32_t col)
    {
        switch (text.form()) {
        case model::CellView::Form::Utf16:
            counted(text.utf16(), row, col);
            return;
        case model::CellView::Form::Kana:
            countedKana(text, row, col);
            return;
        case model::CellView::Form::Latin1:
            break;
        }
        const QLatin1String bytes = text.latin1();
        if (anyHighByte(bytes.data(), bytes.size())) {
            counted(model::CellUtf16(text), row, col);
            return;
        }
        char *at = out_.room(4 + bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(at + 4, bytes.data(), size_t(bytes.size()));
        qToBigEndian<qint32>(qint32(bytes.size()), at);
        out_.made(4 + bytes.size());
    }

private:
    PieceBuffer &out_;
    QList<Unmappable> *const unmappable_;
    const int maxReported_;
    ShiftJisCodec codec_;
    QByteArray longRoad_;
};

// Runs of rows encoded on a thread of its own while the writer's thread encodes the run before:
// a large document's encoding takes two processors where it took one. The writer reads each run's
// texts (the document is read on its thread alone, where its progress is told) and hands them
// over; the run's bytes come back in order, with the characters it lacked, so that the file and
// what is reported are those of one thread. Two runs may wait at a time: the thread goes on to
// the next while the writer passes on the bytes of the one before and reads the texts after it,
// instead of standing still for those.
class RunEncoder {
public:
    RunEncoder(int32_t columns, bool reporting, int maxReported)
        : columns_(columns), slots_{Slot(reporting, maxReported), Slot(reporting, maxReported)},
          maxReported_(maxReported)
    {
        thread_ = std::thread([this] { work(); });
    }
    ~RunEncoder()
    {
        {
            std::lock_guard lock(m_);
            ending_ = true;
        }
        moved_.notify_all();
        thread_.join();
    }
    RunEncoder(const RunEncoder &) = delete;
    RunEncoder &operator=(const RunEncoder &) = delete;

    // Room for the next run's texts, rows of `columns` each, filled before give(). Its slot's
    // bytes, taken before, are done with.
    model::CellView *texts(int32_t rows)
    {
        Slot &s = slots_[given_ % 2];
        s.texts.resize(size_t(rows) * size_t(columns_));
        return s.texts.data();
    }
    // The run of the texts, rows from firstRow on, to be encoded.
    void give(int32_t firstRow, int32_t rows)
    {
        Slot &s = slots_[given_ % 2];
        s.firstRow = firstRow;
        s.rows = rows;
        {
            std::lock_guard lock(m_);
            ++given_;
        }
        moved_.notify_all();
    }
    // Waits for the oldest run given and not taken: its bytes, valid until its slot is filled
    // again (the texts() after next), and where each of its rows ends in them. The characters it
    // lacked are added to unmappable, up to maxReported in all. What the thread threw is thrown
    // here.
    QByteArrayView take(QList<Unmappable> *unmappable, const std::vector<qsizetype> *&rowEnds)
    {
        Slot &s = slots_[taken_ % 2];
        {
            std::unique_lock lock(m_);
            moved_.wait(lock, [this] { return done_ > taken_; });
            ++taken_;
        }
        if (s.failure)
            std::rethrow_exception(std::exchange(s.failure, nullptr));
        if (unmappable)
            for (qsizetype i = 0; i < s.lacking.size() && unmappable->size() < maxReported_; ++i)
                unmappable->append(s.lacking[i]);
        rowEnds = &s.rowEnds;
        return s.out.unhanded();
    }

private:
    struct Slot {
        Slot(bool reporting, int maxReported) : enc(out, reporting ? &lacking : nullptr, maxReported) {}
        Slot(Slot &&) = delete;
        std::vector<model::CellView> texts;
        int32_t firstRow = 0, rows = 0;
        WriteResult unused;
        const PieceTaker keep = [](std::vector<char> &, qsizetype) { return true; };
        PieceBuffer out{QByteArray(), kWritePieceBytes, keep, unused}; // never handed on: taken
        QList<Unmappable> lacking;
        std::vector<qsizetype> rowEnds;
        CountedTextWriter enc;
        std::exception_ptr failure;
    };

    void work()
    {
        std::unique_lock lock(m_);
        for (;;) {
            moved_.wait(lock, [this] { return given_ > done_ || ending_; });
            if (given_ == done_)
                return;
            Slot &s = slots_[done_ % 2];
            lock.unlock();
            try {
                s.out.clear();
                s.lacking.clear();
                s.rowEnds.clear();
                const model::CellView *t = s.texts.data();
                for (int32_t y = s.firstRow; y < s.firstRow + s.rows; ++y) {
                    for (int32_t c = 0; c < columns_; ++c)
                        s.enc.countedCell(*t++, y, c);
                    s.rowEnds.push_back(s.out.unhanded().size());
                }
            } catch (...) {
                s.failure = std::current_exception();
            }
            lock.lock();
            ++done_;
            moved_.notify_all();
        }
    }

    const int32_t columns_;
    Slot slots_[2];
    const int maxReported_;
    std::mutex m_;
    std::condition_variable moved_;
    // Runs given, encoded and taken so far: run i in slot i % 2.
    uint64_t given_ = 0, done_ = 0, taken_ = 0;
    bool ending_ = false;
    std::thread thread_;
};

// The rows a run holds: about 16 384 texts, a quarter megabyte of them handed over at a time.
int32_t runRows(int32_t columns)
{
    return std::max<int32_t>(64, 16384 / std::max<int32_t>(columns, 1));
}

// A second thread for the rows, where the table has rows enough for it to pay and the system
// gives one: none otherwise, and the rows are all encoded where they are read.
void startRunEncoder(std::optional<RunEncoder> &helper, int32_t columns, int32_t rows, bool reporting,
                     int maxReported)
{
    if (rows < 8 * runRows(columns))
        return;
    try {
        helper.emplace(columns, reporting, maxReported);
    } catch (const std::system_error &) {
        helper.reset();
    } catch (const std::bad_alloc &) {
        helper.reset();
    }
}

} // namespace

WriteResult writeTo(const Document &doc, const std::function<bool(QByteArrayView piece)> &put,
                    QList<Unmappable> *unmappable, int maxReported, bool stopAtLimit, qsizetype pieceBytes)
{
    return writeTo(doc, takerOfViews(put), unmappable, maxReported, stopAtLimit, pieceBytes);
}

PieceTaker takerOfViews(const std::function<bool(QByteArrayView piece)> &put)
{
    return [&put](std::vector<char> &buffer, qsizetype size) { return put(QByteArrayView(buffer.data(), size)); };
}

WriteResult writeTo(const Document &doc, const PieceTaker &put, QList<Unmappable> *unmappable, int maxReported,
                    bool stopAtLimit, qsizetype pieceBytes)
{
    WriteResult result;
    // Past what open accepts, when asked to stop there: checked once a row, which is cheap.
    const qint64 limit = stopAtLimit ? maxDocumentBytes() : std::numeric_limits<qint64>::max();
    const int32_t C = doc.columns();
    const int32_t R = C > 0 ? doc.rows() : 0;
    const qsizetype piece = std::max<qsizetype>(pieceBytes, 1);
    const auto cellText = [&doc](int32_t row, int32_t col) -> model::CellView {
        if (doc.cellText)
            return doc.cellText(row, col);
        const qsizetype i = qsizetype(row) * doc.columns() + col;
        return i < doc.cells.size() ? model::CellView(doc.cells[i]) : model::CellView();
    };

    PieceBuffer out(settingsBytes(doc, C, R), piece, put, result);
    if (C > 0) {
        CountedTextWriter enc{out, unmappable, maxReported};
        for (int32_t c = 0; c < C; ++c) {
            out.int32(doc.rinfo.value(c));
            enc.counted(doc.headings.value(c), -1, c);
        }
        for (int32_t c = 0; c < C; ++c)
            out.int32(doc.colours.value(c));
        std::vector<bool> isCheck(static_cast<size_t>(C), false);
        for (int32_t c = 0; c < C; ++c)
            isCheck[size_t(c)] = doc.kindOf(c) == KindCheck;
        // Where the document gives a row's texts at one call (cellText beside it), they are read
        // so: a call a row, not one a cell.
        const bool byRow = doc.cellText && doc.rowText;
        std::vector<model::CellView> texts(byRow ? static_cast<size_t>(C) : 0);
        // Read so, the rows' texts stay valid while the document is written, and a second thread
        // can encode every other run of them.
        std::optional<RunEncoder> helper;
        if (byRow)
            startRunEncoder(helper, C, R, unmappable != nullptr, maxReported);
        const int32_t run = runRows(C);
        const auto checkWord = [&doc](int32_t y, int32_t c) {
            return QStringView(doc.isChecked(y, c) ? u"true" : u"false");
        };
        // After each row: a document past the limit, or a piece the file did not take, ends it.
        const auto rowWritten = [&] {
            if (out.total() > limit) {
                result.tooLarge = true;
                return false;
            }
            return out.flush(false);
        };
        // The second thread's run of rows from `from` on, read and handed over.
        const auto handOver = [&](int32_t from, int32_t rows) {
            model::CellView *t = helper->texts(rows);
            for (int32_t r = from; r < from + rows; ++r, t += C) {
                doc.rowText(r, t, C);
                for (int32_t c = 0; c < C; ++c)
                    if (isCheck[size_t(c)])
                        t[c] = checkWord(r, c);
            }
            helper->give(from, rows);
        };
        for (int32_t y = 0; y < R;) {
            // A run encoded here while the next, when there is a second thread, is encoded there;
            // the one after that waits there already (given at the run before), and the second
            // thread's run after the next one here is given now, before this one is encoded.
            const int32_t end = std::min(R - y, run) + y;
            const int32_t next = helper ? std::min(R - end, run) : 0;
            if (next > 0 && y == 0)
                handOver(end, next);
            if (next > 0) {
                const int32_t after = std::min(R - (end + next), run) + end + next;
                if (const int32_t later = std::min(R - after, run); later > 0)
                    handOver(after, later);
            }
            for (; y < end; ++y) {
                if (byRow)
                    doc.rowText(y, texts.data(), C);
                for (int32_t c = 0; c < C; ++c) {
                    if (isCheck[size_t(c)])
                        enc.counted(checkWord(y, c), y, c);
                    else
                        enc.countedCell(byRow ? texts[size_t(c)] : cellText(y, c), y, c);
                }
                if (!rowWritten())
                    return result;
            }
            if (next == 0)
                continue;
            // The run's bytes follow, a row at a time as the ones made here go: the pieces and
            // the stops are those of one thread.
            const std::vector<qsizetype> *ends = nullptr;
            const QByteArrayView made = helper->take(unmappable, ends);
            qsizetype from = 0;
            for (const qsizetype to : *ends) {
                std::memcpy(out.room(to - from), made.data() + from, size_t(to - from));
                out.made(to - from);
                from = to;
                if (!rowWritten())
                    return result;
            }
            y = end + next;
        }
        for (int32_t y = 0; y < R; ++y) {
            out.int32(doc.rowHeight ? doc.rowHeight(y) : doc.rowHeights.value(y));
            if (!out.flush(false))
                return result;
        }
    }
    if (out.total() > limit) {
        result.tooLarge = true;
        return result;
    }
    out.flush(true);
    return result;
}

QByteArray write(const Document &doc, QList<Unmappable> *unmappable, int maxReported, bool *tooLarge)
{
    QByteArray all;
    const WriteResult r = writeTo(
        doc,
        [&all](QByteArrayView piece) {
            all.append(piece);
            return true;
        },
        unmappable, maxReported, tooLarge != nullptr);
    if (tooLarge)
        *tooLarge = r.tooLarge;
    return r.tooLarge ? QByteArray() : all;
}

} // namespace docfile
