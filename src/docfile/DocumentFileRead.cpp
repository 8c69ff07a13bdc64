#include "docfile/DocumentFile.h"

#include "docfile/DocumentFileText.h"
#include "fw/core/BinaryStream.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace docfile {

namespace {

// The version field: the text between the first ":" and the next one (or the end).
bool versionIsOne(const QByteArray &header)
{
    const qsizetype colon = header.indexOf(':');
    if (colon < 0)
        return false;
    qsizetype end = header.indexOf(':', colon + 1);
    if (end < 0)
        end = header.size();
    const QByteArray field = header.mid(colon + 1, end - colon - 1);
    // The number at the start of the field must be exactly 1 ("1", "1.0", "1.00" ...).
    qsizetype i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    if (i >= field.size() || field[i] != '1')
        return false;
    ++i;
    if (i < field.size() && field[i] >= '0' && field[i] <= '9')
        return false;
    if (i < field.size() && field[i] == '.') {
        for (++i; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
            if (field[i] != '0')
                return false;
    }
    return true;
}

// Reads one short string; false when the data ends inside it.
bool readPString(fw::BinaryStream &s, QByteArray &out)
{
    if (s.remaining() < 1)
        return false;
    out = s.ReadPString();
    return !s.overran();
}

// Whether a count among the settings (the columns, the rows) is written as the program writes
// one: "0", or digits without a leading zero, within the Int32 range. Any other text ("-1",
// "0x3", "-0", nothing) would be read as a number that no longer counts what follows it, and a
// save would write the document back without the cells it did not count.
bool isPlainCount(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 10 || (text[0] == '0' && text.size() > 1))
        return false;
    for (const char ch : text)
        if (ch < '0' || ch > '9')
            return false;
    return text.toLongLong() <= std::numeric_limits<int32_t>::max();
}

} // namespace

HeaderInfo peekHeader(const QByteArray &bytes)
{
    HeaderInfo h;
    fw::BinaryStream s(bytes);
    QByteArray header;
    if (!readPString(s, header) || s.remaining() < 4)
        return h;
    h.versionOk = versionIsOne(header);
    const int32_t n = s.ReadInt32();
    h.readable = true;
    for (int32_t i = 0; i < n && i < 4; ++i) {
        QByteArray t;
        if (!readPString(s, t)) {
            h.readable = false;
            break;
        }
        h.pref[size_t(i)] = settingValue(t);
    }
    return h;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
HeaderInfo peekHeaderFile(const QString &path, bool *opened)
{
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (opened)
        *opened = ok;
    if (!ok)
        return {};
    // The header and four settings of at most 255 bytes each fit in this.
    return peekHeader(f.read(8 + 4 + 4 * 256));
}
#endif

// ---- reading --------------------------------------------------------------------------------

namespace {

// The bytes read so far, asked as DeviceWindow is asked, so that one walk of the layout serves
// both readers: need(upto) makes the first upto bytes available.
template <typename Need>
class WholeDocumentBytes {
public:
    WholeDocumentBytes(const QByteArray &bytes, const Need &need) : bytes_(bytes), need_(need) {}
    bool need(qint64 upto) const { return need_(upto); }
    int32_t byteAt(qint64 at) const { return int32_t(uchar(bytes_[at])); }
    int32_t int32At(qint64 at) const { return int32_t(qFromBigEndian<qint32>(bytes_.constData() + at)); }
    QByteArray bytes(qint64 from, qint64 to) const { return bytes_.mid(from, to - from); }

private:
    const QByteArray &bytes_;
    const Need &need_;
};

// The header and the settings walked, with the column and row counts the settings give (C, R)
// and where they end (at): false when the data ends first.
template <typename Window>
bool walkSettings(Window &in, QByteArray &header, int32_t &C, int32_t &R, qint64 &at)
{
    if (!in.need(1) || !in.need(1 + in.byteAt(0)))
        return false;
    header = in.bytes(1, 1 + in.byteAt(0));
    at = 1 + in.byteAt(0);
    for (int block = 0; block < 2; ++block) {
        if (!in.need(at + 4))
            return false;
        const int32_t n = in.int32At(at);
        at += 4;
        for (int32_t i = 0; i < n; ++i) {
            if (!in.need(at + 1) || !in.need(at + 1 + in.byteAt(at)))
                return false;
            if (block == 0 && (i == SetColumns || i == SetRows))
                (i == SetColumns ? C : R) = settingValue(in.bytes(at + 1, at + 1 + in.byteAt(at)));
            at += 1 + in.byteAt(at);
        }
    }
    return true;
}

// Whether a walk goes on past the settings: the counts (C, R; below 0 taken as 0, read() then
// refusing such a row count) and the version as read() refuses them, and the least the counts
// ask for (a column word, a heading count and a colour per column, a cell count per cell and a
// height per row, from at) against what the device holds (held) and the most a document may
// take (limit, past which tooLarge is set).
bool countsLeadOn(const QByteArray &header, int32_t &C, int32_t &R, qint64 at, qint64 held, qint64 limit,
                  bool &tooLarge)
{
    C = std::max(C, 0);
    R = std::max(R, 0);
    // read() refuses these by the bytes there are.
    if (C == 0 || C > kMaxColumns || !versionIsOne(header))
        return false;
    const int64_t least = at + int64_t(C) * 12 + int64_t(R) * (int64_t(C) * 4 + 4);
    if (least > held && least > limit)
        return false; // cut short, however large it says it is
    if (least > limit) {
        tooLarge = true;
        return false;
    }
    return true;
}

// Moves at past the counted text whose count lies at lengthAt: false when the count is not
// there or below 0.
template <typename Window>
bool stepOverText(Window &in, qint64 lengthAt, qint64 &at)
{
    if (!in.need(lengthAt + 4))
        return false;
    const int32_t len = in.int32At(lengthAt);
    at = lengthAt + 4 + std::max(len, 0);
    return len >= 0;
}

// The C columns' block from at (each column's word and heading text, then their colours), at
// moved past it: false when the data ends first or a count is below 0.
template <typename Window>
bool walkColumnBlock(Window &in, qint64 &at, int32_t C)
{
    for (int32_t c = 0; c < C; ++c)
        if (!stepOverText(in, at + 4, at))
            return false;
    at += int64_t(C) * 4;
    return true;
}

// Walks the document's layout in out as read() does, as far as the data goes: need(upto) makes
// the first upto bytes available (false when the data ends first), held is what the device holds
// and limit the most a document may take. A document past the limit sets tooLarge. Where the
// whole document is in, out is cut to it.
template <typename Need>
void walkDocumentBytes(QByteArray &out, const Need &need, qint64 held, qint64 limit, bool &tooLarge)
{
    WholeDocumentBytes<Need> in(out, need);
    QByteArray header;
    qint64 at = 0;
    int32_t C = 0, R = 0;
    // The document ends at end: out is cut there, but keeps a byte of what follows it, if
    // anything does, for read() to refuse (the counts leave bytes out).
    const auto endsAt = [&](qint64 end) {
        if (!need(end))
            return;
        bool more = held > end;
        if (held == std::numeric_limits<qint64>::max()) {
            const bool wasTooLarge = tooLarge;
            more = need(end + 1);
            tooLarge = wasTooLarge;
        }
        out.truncate(more ? end + 1 : end);
    };
    if (!walkSettings(in, header, C, R, at))
        return;
    if (!countsLeadOn(header, C, R, at, held, limit, tooLarge)) {
        if (C == 0 && !tooLarge)
            endsAt(at); // no column block
        return;
    }
    if (!walkColumnBlock(in, at, C))
        return;
    for (int64_t i = 0, cells = int64_t(R) * C; i < cells; ++i)
        if (!stepOverText(in, at, at))
            return;
    endsAt(at + int64_t(R) * 4);
}

} // namespace

std::optional<ReadError> readDocumentBytes(QIODevice &dev, QByteArray &out,
                                           const std::function<bool(qint64 done, qint64 total)> &progress)
{
    out.clear();
    const qint64 size = dev.isSequential() ? 0 : dev.size();
    const qint64 limit = maxDocumentBytes();
    // What the device holds from here, where it knows: a document whose counts ask for more is
    // damaged, whatever they ask for.
    const qint64 held = dev.isSequential() ? std::numeric_limits<qint64>::max() : std::max<qint64>(size - dev.pos(), 0);
    bool tooLarge = false, failed = false, ended = false;
    // Makes the first upto bytes of the document available; false when the data ends first (or
    // the document would pass the limit). Reads a little ahead, never far past what is asked.
    const auto need = [&](qint64 upto) {
        while (out.size() < upto) {
            if (upto > held && upto > limit)
                return false; // cut short: read() refuses the bytes there are
            if (upto > limit) {
                tooLarge = true;
                return false;
            }
            if (ended || failed)
                return false;
            const qint64 step = std::min<qint64>(std::max<qint64>(upto - out.size(), 64 * 1024),
                                                 std::min<qint64>(16 << 20, limit - out.size()));
            const qsizetype at = out.size();
            out.resize(at + step);
            const qint64 n = dev.read(out.data() + at, step);
            out.resize(at + std::max<qint64>(n, 0));
            failed = n < 0;
            ended = n == 0;
            if (progress && !failed && !progress(out.size(), std::max<qint64>(size, out.size())))
                failed = true;
        }
        return true;
    };
    walkDocumentBytes(out, need, held, limit, tooLarge);
    if (tooLarge) {
        out.clear();
        return ReadError::TooLarge;
    }
    if (failed) {
        out.clear();
        return ReadError::Damaged;
    }
    return std::nullopt;
}

namespace {

// The bytes of a device from where it stood, through a window of a few MB: bytes before keepFrom
// are let go when more are read, so that the cells of a document of any size go by in a bounded
// buffer. Offsets are the document's own (0: where the device stood).
class DeviceWindow {
public:
    DeviceWindow(QIODevice &dev, const std::function<bool(qint64 done, qint64 total)> &progress)
        : dev_(dev), progress_(progress), size_(dev.isSequential() ? 0 : dev.size()), limit_(maxDocumentBytes()),
          held_(dev.isSequential() ? std::numeric_limits<qint64>::max() : std::max<qint64>(size_ - dev.pos(), 0))
    {
    }
    // As readDocumentBytes' own: the first upto bytes are in (those before keepFrom perhaps let go);
    // false when the data ends first or the document would pass the limit. Asked twice a cell, so
    // the answer for bytes already in is kept short enough to be made where it is asked.
    bool need(qint64 upto) { return end() >= upto || fill(upto); }
    const char *at(qint64 offset) const { return buf_.constData() + (offset - base_); }
    int32_t byteAt(qint64 offset) const { return int32_t(uchar(*at(offset))); }
    int32_t int32At(qint64 offset) const { return int32_t(qFromBigEndian<qint32>(at(offset))); }
    QByteArray bytes(qint64 from, qint64 to) const { return QByteArray(at(from), to - from); }
    qint64 end() const { return base_ + buf_.size(); }
    // Walks the counted texts from at, at most left of them, while their counts are in: where
    // the next starts (left counted down; perhaps past what is in), or -1 at a count below 0.
    // The texts themselves are not looked at, so the walk goes from count to count.
    qint64 skipTexts(qint64 at, int64_t &left) const
    {
        const char *const b = buf_.constData();
        const qint64 last = qint64(buf_.size()) - 4;
        qint64 i = at - base_;
        int64_t n = left;
        while (n > 0 && i <= last) {
            const int32_t len = qFromBigEndian<qint32>(b + i);
            if (len < 0)
                return -1;
            i += 4 + qint64(len);
            --n;
        }
        left = n;
        return base_ + i;
    }

    static constexpr qint64 kPieceBytes = qint64(4) << 20;
    qint64 keepFrom = 0;
    bool tooLarge = false, failed = false, ended = false, cancelled = false;

private:
    bool fill(qint64 upto)
    {
        while (end() < upto) {
            if (upto > held_ && upto > limit_)
                return false; // cut short: damaged, whatever it says
            if (upto > limit_) {
                tooLarge = true;
                return false;
            }
            if (ended || failed)
                return false;
            // What is still wanted moves to the front of the one buffer, which is never given
            // back and taken again: fresh memory for every piece would be a page fault a page.
            const qint64 drop = std::min(keepFrom, end()) - base_;
            if (drop > 0) {
                std::memmove(buf_.data(), buf_.constData() + drop, size_t(buf_.size() - drop));
                buf_.resize(buf_.size() - drop);
                base_ += drop;
            }
            const qint64 step = std::min<qint64>(std::max<qint64>(upto - end(), 64 * 1024),
                                                 std::min<qint64>(kPieceBytes, limit_ - end()));
            const qsizetype at = buf_.size();
            buf_.resize(at + step);
            const qint64 n = dev_.read(buf_.data() + at, step);
            buf_.resize(at + std::max<qint64>(n, 0));
            failed = n < 0;
            ended = n == 0;
            if (progress_ && !failed && !progress_(end(), std::max<qint64>(size_, end()))) {
                failed = true;
                cancelled = true;
            }
        }
        return true;
    }

    QIODevice &dev_;
    std::function<bool(qint64, qint64)> progress_;
    const qint64 size_, limit_, held_;
    QByteArray buf_;
    qint64 base_ = 0;
};

// The count texts from at walked as they go by, the window keeping none of them (at moves past
// them): false when the data ends first or a count is below 0.
bool skipTextsGoingBy(DeviceWindow &in, qint64 &at, int64_t count)
{
    for (int64_t left = count; left > 0;) {
        in.keepFrom = at;
        if (!in.need(at + 4))
            return false;
        at = in.skipTexts(at, left);
        if (at < 0)
            return false;
    }
    return true;
}

// The R row heights from at, read as they go by (at moves past them), a stretch at a time:
// neither the window nor the kept bytes ever hold them all (at a million rows each would be 4 MB
// more). While every row has the first row's height, as in most documents, no list is made at
// all and sameHeight takes it; the first row of another height makes the document's list in
// heights, and the rest go straight into it. Their count was held to the device's size (or the
// document limit) before. False when the data ends first.
bool readHeightsGoingBy(DeviceWindow &in, qint64 &at, int32_t R, QList<int32_t> &heights,
                        std::optional<int32_t> &sameHeight)
{
    constexpr int32_t kHeightsAtOnce = 16384;
    uint32_t firstWord = 0; // the first height as it lies in the file
    for (int32_t y = 0; y < R;) {
        in.keepFrom = at;
        const int32_t n = std::min(R - y, kHeightsAtOnce);
        if (!in.need(at + int64_t(n) * 4))
            return false;
        const char *p = in.at(at);
        if (y == 0)
            std::memcpy(&firstWord, p, 4);
        int32_t k = 0;
        if (heights.isEmpty()) {
            // Compared as they lie, the stretch in one pass without a branch a row.
            uint32_t differs = 0;
            for (int32_t i = 0; i < n; ++i) {
                uint32_t word;
                std::memcpy(&word, p + qsizetype(i) * 4, 4);
                differs |= word ^ firstWord;
            }
            if (differs == 0)
                k = n;
            else
                heights.fill(int32_t(qFromBigEndian<quint32>(firstWord)), R);
        }
        int32_t *const height = heights.data();
        for (; k < n; ++k)
            height[y + k] = int32_t(qFromBigEndian<qint32>(p + qsizetype(k) * 4));
        y += n;
        at += int64_t(n) * 4;
    }
    if (R > 0 && heights.isEmpty())
        sameHeight = int32_t(qFromBigEndian<quint32>(firstWord));
    return true;
}

ReadResult readParts(const QByteArray &bytes, Document &out,
                     const std::function<bool(qint64 done, qint64 total)> &progress, bool cellsLater, qint64 skipped,
                     bool moreAfter, QList<int32_t> *heightsRead = nullptr,
                     std::optional<int32_t> sameHeight = std::nullopt);

} // namespace

ReadResult readFrom(QIODevice &dev, Document &doc, const std::function<bool(qint64 done, qint64 total)> &reading,
                    const std::function<bool(qint64 done, qint64 total)> &checking)
{
    const qint64 start = dev.pos();
    DeviceWindow in(dev, reading);
    // The walk of readDocumentBytes, but the cells go by: kept are what comes before them, and
    // the row heights after them are read as they go by too.
    QByteArray kept;
    QList<int32_t> heights;
    std::optional<int32_t> sameHeight;
    qint64 cellsAt = -1, cellBytes = 0, heightBytes = 0;
    qint64 settingsEnd = -1, documentEnd = -1;
    bool inCells = false, whole = false;
    const auto walk = [&]() {
        QByteArray header;
        qint64 at = 0;
        int32_t C = 0, R = 0;
        const qint64 held = dev.isSequential() ? std::numeric_limits<qint64>::max() : dev.size() - start;
        if (!walkSettings(in, header, C, R, at))
            return;
        settingsEnd = at;
        if (!countsLeadOn(header, C, R, at, held, maxDocumentBytes(), in.tooLarge))
            return;
        if (!walkColumnBlock(in, at, C) || !in.need(at))
            return;
        kept = in.bytes(0, at);
        inCells = true;
        cellsAt = at;
        if (!skipTextsGoingBy(in, at, int64_t(R) * C))
            return;
        cellBytes = at - cellsAt;
        heightBytes = int64_t(R) * 4;
        if (!readHeightsGoingBy(in, at, R, heights, sameHeight))
            return;
        documentEnd = at;
        whole = true;
    };
    walk();
    // Whether the file goes on past end: known from its size where it has one, else by reading
    // on (a document at the very limit with more after it is damaged, not too large).
    const auto goesOnPast = [&](qint64 end) {
        if (!dev.isSequential())
            return dev.size() - start > end;
        const bool wasTooLarge = in.tooLarge;
        const bool more = in.need(end + 1);
        in.tooLarge = wasTooLarge;
        return more;
    };
    ReadResult r;
    const bool moreAfter = whole && goesOnPast(documentEnd);
    if (in.tooLarge || in.failed) {
        r.error = in.tooLarge ? ReadError::TooLarge : ReadError::Damaged;
        r.cancelled = in.cancelled;
        return r;
    }
    if ((inCells && !whole) || moreAfter) {
        r.error = ReadError::Damaged; // cut short in its cells, or more cells than it counts
        return r;
    }
    if (!whole) {
        // Stopped before the cells: what is there is all read() needs to tell what it is, and
        // whether the file goes on past the bytes read (after the settings of a file without
        // columns: bytes its counts leave out).
        const qint64 upto = in.end();
        const bool more = settingsEnd >= 0 && goesOnPast(upto);
        return readParts(upto > 0 ? in.bytes(0, upto) : QByteArray(), doc, checking, true, -1, more);
    }
    r = readParts(kept, doc, checking, true, cellBytes + heightBytes, false, &heights, sameHeight);
    if (r && doc.cellsAt >= 0) {
        doc.cellDevice = &dev;
        doc.cellsAt = start + cellsAt;
        doc.cellsEnd = start + cellsAt + cellBytes;
    }
    return r;
}

namespace {

// The header and the settings: false when they are damaged.
bool readSettingsPart(fw::BinaryStream &s, Document &doc, ReadResult &r, QByteArray &header)
{
    if (!readPString(s, header))
        return false;

    // Each entry takes at least its length byte, so a count can never make the loops run longer
    // than the file is; entries beyond the 51 and 21 the program knows are read and dropped.
    const auto readEntries = [&s](int32_t &count, const auto &keep) {
        if (s.remaining() < 4)
            return false;
        count = s.ReadInt32();
        if (count > s.remaining())
            return false;
        for (int32_t i = 0; i < count; ++i) {
            QByteArray t;
            if (!readPString(s, t))
                return false;
            keep(i, t);
        }
        return true;
    };
    int32_t n = 0, m = 0;
    bool countsPlain = true;
    if (!readEntries(n, [&](int32_t i, const QByteArray &t) {
            if (i < kSettings)
                doc.pref[size_t(i)] = settingValue(t);
            if (i == SetColumns || i == SetRows)
                countsPlain = countsPlain && isPlainCount(t);
        }) ||
        !countsPlain)
        return false;
    r.settingsRead = std::clamp(n, 0, kSettings);
    if (!readEntries(m, [&](int32_t i, const QByteArray &t) {
            if (i < kStringSettings)
                doc.prefS[size_t(i)] = t;
        }))
        return false;
    r.stringSettingsRead = std::clamp(m, 0, kStringSettings);
    return true;
}

// The R rows of C cells after the colours: left where they stand when skipped is 0 or more (they
// were checked as they went by), only their counts checked with cellsLater, else each read by
// counted. False when they are damaged, or when progress said stop (r.cancelled).
template <typename Counted>
bool readCellsPart(fw::BinaryStream &s, Document &doc, ReadResult &r, int32_t C, int32_t R, bool cellsLater,
                   qint64 skipped, const Counted &counted,
                   const std::function<bool(qint64 done, qint64 total)> &progress)
{
    if (skipped >= 0) {
        doc.cellsAt = s.position();
    } else if (cellsLater) {
        // Only the counts: each must fit in what is left.
        doc.cellsAt = s.position();
        for (qsizetype i = 0, total = qsizetype(R) * C; i < total; ++i) {
            if (s.remaining() < 4)
                return false;
            const int32_t len = s.ReadInt32();
            if (len < 0 || len > s.remaining())
                return false;
            s.setPosition(s.position() + len);
        }
    } else {
        doc.cells.resize(qsizetype(R) * C);
        for (int32_t y = 0; y < R; ++y) {
            if (progress && !progress(y, R)) {
                r.cancelled = true;
                return false;
            }
            for (qsizetype i = qsizetype(y) * C, end = i + C; i < end; ++i)
                if (!counted(doc.cells[i]))
                    return false;
        }
    }
    return true;
}

// The R row heights after the cells: one for all when sameHeight says so, those heightsRead holds
// (read as they went by), or the bytes' own. False when they are damaged.
bool readHeightsPart(fw::BinaryStream &s, const char *base, Document &doc, int32_t R, QList<int32_t> *heightsRead,
                     std::optional<int32_t> sameHeight)
{
    if (sameHeight && R > 0) {
        doc.rowHeight = [h = *sameHeight](int32_t) { return h; };
        doc.rowsInPlace = R;
        doc.sameHeight = sameHeight;
    } else if (heightsRead) {
        if (heightsRead->size() != R)
            return false;
        doc.rowHeights = std::move(*heightsRead);
    } else {
        if (int64_t(R) * 4 > s.remaining())
            return false;
        // Taken straight from the bytes (their room was checked above): a row at a time
        // through the list's append costs more than the reading.
        doc.rowHeights.resize(R);
        int32_t *heights = doc.rowHeights.data();
        const char *heightBytes = base + s.position();
        for (int32_t y = 0; y < R; ++y)
            heights[y] = int32_t(qFromBigEndian<qint32>(heightBytes + qsizetype(y) * 4));
        s.setPosition(s.position() + qsizetype(R) * 4);
    }
    return true;
}

// Check-box columns keep their state, not their text.
void takeCheckMarks(Document &doc, int32_t C, int32_t R)
{
    for (int32_t c = 0; c < C; ++c) {
        if (ColumnInfo::unpack(doc.rinfo[c]).kind != KindCheck)
            continue;
        if (doc.checked.empty())
            doc.checked.assign(size_t(R) * size_t(C), 0);
        for (int32_t y = 0; y < R; ++y) {
            QString &cell = doc.cells[qsizetype(y) * C + c];
            doc.checked[size_t(y) * size_t(C) + size_t(c)] = equalsTrue(cell);
            cell.clear();
        }
    }
}

// The table after the settings, doc.pref's C columns (more than 0) of its rows: the column words
// and headings, the colours, the cells and the row heights (see readParts). False with r.error
// set when it is damaged or refused.
bool readTablePart(fw::BinaryStream &s, const QByteArray &bytes, const QByteArray &header, Document &doc,
                   ReadResult &r, const std::function<bool(qint64 done, qint64 total)> &progress, bool cellsLater,
                   qint64 skipped, QList<int32_t> *heightsRead, std::optional<int32_t> sameHeight)
{
    const int32_t C = doc.pref[SetColumns];
    const auto damaged = [&r]() {
        r.error = ReadError::Damaged;
        return false;
    };
    if (!versionIsOne(header)) {
        r.error = ReadError::WrongVersion;
        return false;
    }
    // A table wider than any the program makes is refused before anything is sized by it.
    if (C > kMaxColumns) {
        r.error = ReadError::TooManyColumns;
        return false;
    }
    const int32_t R = doc.pref[SetRows];
    // Everything the counts promise must be there before anything is sized by them:
    // 8 bytes per column word and heading count, 4 per colour, 4 per cell count, 4 per height.
    const int64_t left = s.remaining() + std::max<qint64>(skipped, 0);
    const int64_t perRow = int64_t(C) * 4 + 4;
    if (int64_t(C) * 12 > left || (R > 0 && perRow > (left - int64_t(C) * 12) / R))
        return damaged();

    ShiftJisCodec codec;
    const char *base = bytes.constData();
    const auto counted = [&](QString &into) {
        if (s.remaining() < 4)
            return false;
        const int32_t len = s.ReadInt32();
        if (len < 0 || len > s.remaining())
            return false;
        into = codec.decode(base + s.position(), len);
        s.setPosition(s.position() + len);
        return true;
    };

    doc.rinfo.reserve(C);
    doc.headings.resize(C);
    for (int32_t c = 0; c < C; ++c) {
        doc.rinfo.append(s.ReadInt32());
        if (!counted(doc.headings[c]))
            return damaged();
    }
    if (int64_t(C) * 4 > s.remaining())
        return damaged();
    doc.colours.reserve(C);
    for (int32_t c = 0; c < C; ++c)
        doc.colours.append(s.ReadInt32());

    if (R > 0 && perRow > (s.remaining() + std::max<qint64>(skipped, 0)) / R)
        return damaged();
    if (!readCellsPart(s, doc, r, C, R, cellsLater, skipped, counted, progress))
        return damaged();
    if (!readHeightsPart(s, base, doc, R, heightsRead, sameHeight))
        return damaged();
    if (!cellsLater)
        takeCheckMarks(doc, C, R);
    return true;
}

// read() of bytes whose cell block, when skipped is 0 or more, is not among them: it was checked
// as it went by (its counts, skipped bytes in all) and stands in the file where the cells would
// be; the bytes go on with the row heights, unless heightsRead holds them (read as they went by,
// their bytes counted in skipped), or sameHeight says they all are one. moreAfter: the file
// holds more than the bytes given (and so more than the document, which is then damaged).
ReadResult readParts(const QByteArray &bytes, Document &out,
                     const std::function<bool(qint64 done, qint64 total)> &progress, bool cellsLater, qint64 skipped,
                     bool moreAfter, QList<int32_t> *heightsRead, std::optional<int32_t> sameHeight)
{
    ReadResult r;
    const auto damaged = [&r]() {
        r.error = ReadError::Damaged;
        return r;
    };
    fw::BinaryStream s(bytes);
    Document doc;
    doc.pref = out.pref;
    doc.prefS = out.prefS;

    QByteArray header;
    if (!readSettingsPart(s, doc, r, header))
        return damaged();

    // The counts the file holds were checked as plain numbers above; a file too short to hold
    // them keeps the values it came in with, which are no grid's below 0 either.
    const int32_t C = std::max(doc.pref[SetColumns], 0);
    doc.pref[SetColumns] = C;
    if (doc.pref[SetRows] < 0)
        return damaged();

    if (C > 0 && !readTablePart(s, bytes, header, doc, r, progress, cellsLater, skipped, heightsRead, sameHeight))
        return r;
    // The document's counts account for every byte of its file. Bytes after the last of them
    // are cells or rows the counts do not count (a row count too small leaves the last rows'
    // cells there, and reads row heights out of cell bytes): opened, the next save would drop
    // them.
    if (s.overran() || s.remaining() > 0 || moreAfter)
        return damaged();
    if (doc.cellsAt >= 0 && skipped < 0)
        doc.cellBytes = bytes;
    out = std::move(doc);
    return r;
}

} // namespace

ReadResult read(const QByteArray &bytes, Document &out,
                const std::function<bool(qint64 done, qint64 total)> &progress, bool cellsLater)
{
    return readParts(bytes, out, progress, cellsLater, -1, false);
}

} // namespace docfile
