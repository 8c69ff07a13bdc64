// The cells of a document left in its file by a read with cellsLater, decoded a row at a time
// straight into a loader's storage.

#include "docfile/DocumentFile.h"

#include "docfile/DocumentFileText.h"
#include "fw/core/MappedMemory.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace docfile {

namespace {

// The file's bytes that the table has taken, given back to the system while the rest is still
// decoded: a document then needs about the memory of its table, not that and its file's size
// besides. Only whole pages between the cells already read and the next are given back, and only
// while these bytes are nobody else's; they are never read again.
class BytesTaken {
public:
    explicit BytesTaken(QByteArray &bytes, const char *from) : bytes_(bytes), from_(from) {}
    void upTo(const char *p)
    {
        if (p - from_ < kStep || !bytes_.isDetached())
            return;
        static const uintptr_t page = uintptr_t(fw::pages::smallPageSize());
        const uintptr_t start = (uintptr_t(from_) + page - 1) & ~(page - 1), end = uintptr_t(p) & ~(page - 1);
        if (end > start)
            fw::pages::discard(reinterpret_cast<void *>(start), end - start);
        from_ = p;
    }

private:
    static constexpr qsizetype kStep = qsizetype(4) << 20;
    QByteArray &bytes_;
    const char *from_;
};

// The cells from the device the document was checked on, each row handed to decodeRow: false when
// cancelled, or when the file changed since (doc.cellsChanged).
template <typename DecodeRow>
bool readCellsFromDevice(Document &doc, const DecodeRow &decodeRow,
                         const std::function<bool(qint64 done, qint64 total)> &progress)
{
    const int32_t C = doc.columns(), R = doc.rows();
    bool whole = true;
    // Read again from the file a piece at a time; it was checked, but may have changed since,
    // so every count is held to the cell block again. The piece is smaller than the check's:
    // it stands beside the whole table at the load's fullest moment.
    constexpr qint64 kCellPieceBytes = qint64(1) << 20;
    QIODevice &dev = *doc.cellDevice;
    QByteArray piece;
    qint64 pieceAt = doc.cellsAt; // where piece's first byte stands in the device
    qsizetype from = 0;           // the next row's first byte in piece
    const qint64 blockEnd = doc.cellsEnd;
    const auto changed = [&doc]() {
        doc.cellsChanged = true;
        return false;
    };
    // The first n bytes from the next row's start brought in (they are not all at hand).
    const auto refill = [&](qint64 n) {
        if (pieceAt + from + n > blockEnd)
            return changed();
        // The row's start moves to the front of the one buffer (see DeviceWindow::need).
        std::memmove(piece.data(), piece.constData() + from, size_t(piece.size() - from));
        piece.resize(piece.size() - from);
        pieceAt += from;
        from = 0;
        const qint64 want = std::min<qint64>(std::max<qint64>(n, kCellPieceBytes), blockEnd - pieceAt);
        const qsizetype at = piece.size();
        if (at == 0 && !dev.seek(pieceAt))
            return changed();
        // Exactly the room asked for: a growing byte array would take twice the piece.
        if (want > piece.capacity())
            piece.reserve(qsizetype(want));
        piece.resize(qsizetype(want));
        for (qsizetype got = at; got < want;) {
            const qint64 r = dev.read(piece.data() + got, want - got);
            if (r <= 0) {
                piece.resize(got);
                return changed();
            }
            got += r;
        }
        return true;
    };
    // Asked twice a cell, and nearly always already so: that answer is made where it is asked.
    const auto have = [&](qint64 n) { return from + n <= piece.size() || refill(n); };
    for (int32_t y = 0; y < R && whole; ++y) {
        if (progress && !progress(y, R)) {
            whole = false;
            break;
        }
        qsizetype rowBytes = 0, at = 0;
        for (int32_t c = 0; c < C && whole; ++c) {
            if (!have(at + 4)) {
                whole = false;
                break;
            }
            const int32_t len = qFromBigEndian<qint32>(piece.constData() + from + at);
            if (len < 0 || !have(at + 4 + len)) {
                whole = changed();
                break;
            }
            rowBytes += len;
            at += 4 + len;
        }
        if (!whole)
            break;
        decodeRow(y, piece.constData() + from, rowBytes);
        from += at;
    }
    if (whole && pieceAt + from != blockEnd)
        whole = changed();
    doc.cellDevice = nullptr;
    return whole;
}

// The cells from the file's bytes in memory, each row handed to decodeRow: false when cancelled.
template <typename DecodeRow>
bool readCellsInPlace(Document &doc, const DecodeRow &decodeRow,
                      const std::function<bool(qint64 done, qint64 total)> &progress)
{
    const int32_t C = doc.columns(), R = doc.rows();
    bool whole = true;
    // read checked every count against the bytes; they are read here as they were checked.
    const char *p = doc.cellBytes.constData() + doc.cellsAt;
    BytesTaken taken(doc.cellBytes, p);
    for (int32_t y = 0; y < R && whole; ++y) {
        if (progress && !progress(y, R)) {
            whole = false;
            break;
        }
        qsizetype rowBytes = 0;
        for (int32_t c = 0, at = 0; c < C; ++c) {
            const int32_t len = qFromBigEndian<qint32>(p + at);
            rowBytes += len;
            at += 4 + len;
        }
        p = decodeRow(y, p, rowBytes);
        taken.upTo(p);
    }
    return whole;
}

} // namespace

bool readCells(Document &doc, const std::function<void(int32_t row, const QStringView *texts)> &putRow,
               const std::function<bool(qint64 done, qint64 total)> &progress)
{
    if (doc.cellsAt < 0)
        return true;
    const int32_t C = doc.columns(), R = doc.rows();
    std::vector<char> isCheck(size_t(std::max(C, 0)), 0);
    for (int32_t c = 0; c < C; ++c)
        if (ColumnInfo::unpack(doc.rinfo.value(c)).kind == KindCheck) {
            isCheck[size_t(c)] = 1;
            if (doc.checked.empty())
                doc.checked.assign(size_t(R) * size_t(C), 0);
        }
    // A row's texts are decoded side by side into one buffer, made no text of their own.
    ShiftJisCodec codec;
    std::vector<char16_t> units;
    std::vector<QString> longRoad(isCheck.size());
    std::vector<QStringView> texts(isCheck.size());
    // The row y whose bytes (rowBytes of text among them) start at p, all of them at hand.
    const auto decodeRow = [&](int32_t y, const char *p, qsizetype rowBytes) {
        if (units.size() < size_t(rowBytes)) // never more units than bytes
            units.resize(size_t(rowBytes));
        qsizetype used = 0;
        for (int32_t c = 0; c < C; ++c) {
            const int32_t len = qFromBigEndian<qint32>(p);
            const char *text = p + 4;
            p += 4 + len;
            QStringView &view = texts[size_t(c)];
            view = QStringView();
            if (len > 0) {
                const qsizetype n = codec.decodeInto(text, len, units.data() + used);
                if (n >= 0) {
                    view = QStringView(units.data() + used, n);
                    used += n;
                } else {
                    longRoad[size_t(c)] = codec.decode(text, len);
                    view = longRoad[size_t(c)];
                }
            }
            if (isCheck[size_t(c)]) {
                doc.checked[size_t(y) * size_t(C) + size_t(c)] = equalsTrue(view);
                view = QStringView();
            }
        }
        putRow(y, texts.data());
        return p;
    };
    const bool whole =
        doc.cellDevice ? readCellsFromDevice(doc, decodeRow, progress) : readCellsInPlace(doc, decodeRow, progress);
    doc.cellBytes = QByteArray();
    doc.cellsAt = -1;
    doc.cellsEnd = -1;
    return whole;
}

} // namespace docfile
