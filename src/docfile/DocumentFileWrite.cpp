#include "docfile/DocumentFile.h"

#include "docfile/DocumentFileText.h"
#include "fw/core/BinaryStream.h"
#include "model/CellView.h"

#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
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
// a cell longer than the room makes it grow, to what that cell needs).
class PieceBuffer {
public:
    PieceBuffer(const QByteArray &start, qsizetype piece, const std::function<bool(QByteArrayView piece)> &put,
                WriteResult &result)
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
        if (!put_(QByteArrayView(out_.data(), used_))) {
            result_.stopped = true;
            return false;
        }
        used_ = 0;
        return true;
    }

private:
    // Not a QByteArray: its resize rounds the room up, to twice the piece at the first.
    std::vector<char> out_;
    qsizetype used_;
    const qsizetype piece_;
    const std::function<bool(QByteArrayView piece)> &put_;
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

} // namespace

WriteResult writeTo(const Document &doc, const std::function<bool(QByteArrayView piece)> &put,
                    QList<Unmappable> *unmappable, int maxReported, bool stopAtLimit, qsizetype pieceBytes)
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
        for (int32_t y = 0; y < R; ++y) {
            if (byRow)
                doc.rowText(y, texts.data(), C);
            for (int32_t c = 0; c < C; ++c) {
                if (isCheck[size_t(c)])
                    enc.counted(doc.isChecked(y, c) ? QStringView(u"true") : QStringView(u"false"), y, c);
                else
                    enc.countedCell(byRow ? texts[size_t(c)] : cellText(y, c), y, c);
            }
            if (out.total() > limit) {
                result.tooLarge = true;
                return result;
            }
            if (!out.flush(false))
                return result;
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
