// The quick Shift-JIS road of TextDecoder reads every input as the plain ICU road does: the same
// text, the same U+FFFD places, the same unread bytes and where they stand, however it is cut.
#include "fw/core/TextEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <ostream>
#include <random>

#include <gtest/gtest.h>

using fw::TextDecoder;
using fw::TextEncoding;

namespace {

struct Reading {
    QString text;
    bool ok = true;
    QList<QByteArray> unread;
    QList<qint64> unreadAt;
    bool operator==(const Reading &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Reading &r)
{
    os << "text";
    for (QChar c : r.text)
        os << ' ' << QString::number(c.unicode(), 16).toStdString();
    os << " ok " << r.ok << " unread";
    for (qsizetype i = 0; i < r.unread.size(); ++i)
        os << ' ' << r.unread[i].toHex().toStdString() << '@' << r.unreadAt.value(i);
    return os;
}

// The bytes read in pieces that end at cuts (ascending, inside the bytes); the last piece ends the
// text unless lastApart, when an empty piece does.
Reading readInPieces(TextDecoder::Road road, const QByteArray &bytes, const QList<qsizetype> &cuts = {},
                     bool lastApart = false)
{
    TextDecoder d(TextEncoding::ShiftJIS, false, road);
    Reading r;
    QString part;
    qsizetype at = 0;
    for (qsizetype i = 0; i <= cuts.size(); ++i) {
        const qsizetype to = i < cuts.size() ? cuts[i] : bytes.size();
        const bool final = i == cuts.size() && !lastApart;
        d.decode(QByteArrayView(bytes).sliced(at, to - at), final, part);
        r.text += part;
        at = to;
    }
    if (lastApart) {
        d.decode(QByteArrayView(), true, part);
        r.text += part;
    }
    r.ok = d.ok();
    r.unread = d.firstUnread();
    r.unreadAt = d.firstUnreadAt();
    return r;
}

void expectSameRoads(const QByteArray &bytes, const QList<qsizetype> &cuts = {}, bool lastApart = false)
{
    ASSERT_EQ(readInPieces(TextDecoder::Road::Quick, bytes, cuts, lastApart),
              readInPieces(TextDecoder::Road::Plain, bytes, cuts, lastApart))
        << "bytes " << bytes.toHex().toStdString() << " cut " << cuts.size();
}

// Long enough that the ASCII on either side is read in whole blocks.
const QByteArray kAsciiRun = QByteArrayLiteral("row,0123456789,abcdefghij,");

} // namespace

TEST(ShiftJisQuickRoad, EverySingleByteReadsAsTheIcuRoadReadsIt)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, static_cast<char>(b));
        expectSameRoads(one);
        expectSameRoads(one, {}, true);
        expectSameRoads(kAsciiRun + one + kAsciiRun);
        expectSameRoads(one + one + kAsciiRun + one, {1});
    }
}

TEST(ShiftJisQuickRoad, EveryPairReadsAsTheIcuRoadReadsIt)
{
    for (int lead = 0x80; lead < 256; ++lead) {
        for (int trail = 0; trail < 256; ++trail) {
            QByteArray pair(2, '\0');
            pair[0] = static_cast<char>(lead);
            pair[1] = static_cast<char>(trail);
            expectSameRoads(pair);
            const QByteArray between = kAsciiRun + pair + kAsciiRun;
            expectSameRoads(between);
            // Cut between the pair's bytes, and at the lead with the text going on.
            expectSameRoads(between, {kAsciiRun.size() + 1});
            expectSameRoads(between + pair, {kAsciiRun.size() + 1, between.size() + 1}, true);
        }
    }
}

TEST(ShiftJisQuickRoad, MixedTextReadsAsTheIcuRoadReadsItWholeAndInPieces)
{
    std::mt19937 rng(20261215);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto leadByte = [&] { return pick(0, 1) ? pick(0x81, 0x9F) : pick(0xE0, 0xFC); };
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const int parts = pick(0, 12);
        for (int p = 0; p < parts; ++p) {
            switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2: // ASCII, now and then a moved control code
                for (int n = pick(1, 40); n > 0; --n)
                    bytes += static_cast<char>(pick(0, 30) ? pick(0x20, 0x7E) : "\x1A\x1C\x7F\n\t"[pick(0, 4)]);
                break;
            case 3:
            case 4:
            case 5: // pairs, mapped or not
                for (int n = pick(1, 8); n > 0; --n) {
                    bytes += static_cast<char>(leadByte());
                    bytes += static_cast<char>(pick(0, 1) ? pick(0x40, 0x7E) : pick(0x80, 0xFC));
                }
                break;
            case 6:
            case 7: // half-width katakana
                for (int n = pick(1, 6); n > 0; --n)
                    bytes += static_cast<char>(pick(0xA1, 0xDF));
                break;
            case 8: // a lead with a trail it cannot take
                bytes += static_cast<char>(leadByte());
                bytes += static_cast<char>(pick(0, 0x3F));
                break;
            default: // any byte at all
                bytes += static_cast<char>(pick(0, 255));
                break;
            }
        }
        expectSameRoads(bytes);
        QList<qsizetype> cuts;
        for (int n = pick(1, 5); n > 0 && !bytes.isEmpty(); --n)
            cuts.append(pick(0, int(bytes.size())));
        std::sort(cuts.begin(), cuts.end());
        expectSameRoads(bytes, cuts, pick(0, 1));
    }
}
