/*
 * Reads and writes big-endian values over one QByteArray. Reads advance m_pos through need(),
 * which on a short read sets m_overran and moves m_pos to the end, so every later read also gives
 * 0. Writes always append to m_data, whatever m_pos is. takeData hands the buffer out and resets
 * the stream to empty.
 */
#include "fw/core/BinaryStream.h"

#include "fw/core/TextEncoding.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>

namespace fw {

BinaryStream::BinaryStream() = default;

BinaryStream::BinaryStream(QByteArray data) : m_data(std::move(data)) {}

bool BinaryStream::need(qsizetype n)
{
    if (n <= remaining())
        return true;
    m_overran = true;
    // Jumping to the end makes every later read fail too, so a parser gets zeros rather than bytes
    // taken from the middle of a truncated value.
    m_pos = m_data.size();
    return false;
}

void BinaryStream::setPosition(qsizetype pos)
{
    // Out-of-range positions are clamped: -5 becomes 0, and a position past the end becomes
    // length(); m_overran is not cleared.
    m_pos = std::clamp<qsizetype>(pos, 0, m_data.size());
}

int32_t BinaryStream::ReadInt32()
{
    if (!need(4))
        return 0;
    const auto v = qFromBigEndian<qint32>(m_data.constData() + m_pos);
    m_pos += 4;
    return v;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
int16_t BinaryStream::ReadInt16()
{
    if (!need(2))
        return 0;
    const auto v = qFromBigEndian<qint16>(m_data.constData() + m_pos);
    m_pos += 2;
    return v;
}
#endif

uint8_t BinaryStream::ReadUInt8()
{
    if (!need(1))
        return 0;
    return static_cast<uint8_t>(m_data.at(m_pos++));
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
double BinaryStream::ReadDouble()
{
    if (!need(8))
        return 0.0;
    const auto bits = qFromBigEndian<quint64>(m_data.constData() + m_pos);
    m_pos += 8;
    return std::bit_cast<double>(bits);
}

bool BinaryStream::ReadBoolean()
{
    return ReadUInt8() != 0;
}
#endif

QByteArray BinaryStream::Read(qsizetype n)
{
    if (n <= 0)
        return {};
    // A short read still returns what is left: asking for 10 bytes with 3 remaining gives 3 bytes,
    // sets m_overran and leaves m_pos at the end.
    const qsizetype take = std::min(n, remaining());
    if (take < n)
        m_overran = true;
    QByteArray out = m_data.mid(m_pos, take);
    m_pos += take;
    return out;
}

QByteArray BinaryStream::ReadPString()
{
    if (!need(1))
        return {};
    const auto len = static_cast<uint8_t>(m_data.at(m_pos++));
    return Read(len);
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
QByteArray BinaryStream::ReadBlock()
{
    const int32_t n = ReadInt32();
    // A negative count becomes 0, which Read answers with empty data without setting m_overran.
    return Read(std::max<int32_t>(n, 0));
}
#endif

void BinaryStream::WriteInt32(int32_t v)
{
    char b[4];
    qToBigEndian<qint32>(v, b);
    m_data.append(b, 4);
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void BinaryStream::WriteInt16(int16_t v)
{
    char b[2];
    qToBigEndian<qint16>(v, b);
    m_data.append(b, 2);
}
#endif

void BinaryStream::WriteUInt8(uint8_t v)
{
    m_data.append(static_cast<char>(v));
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void BinaryStream::WriteDouble(double v)
{
    char b[8];
    qToBigEndian<quint64>(std::bit_cast<quint64>(v), b);
    m_data.append(b, 8);
}

void BinaryStream::WriteBoolean(bool v)
{
    WriteUInt8(v ? 1 : 0);
}

void BinaryStream::Write(const QByteArray &bytes)
{
    m_data.append(bytes);
}
#endif

void BinaryStream::WritePString(const QByteArray &bytes)
{
    // The count is clamped to 255 so that it fits in one byte: 300 bytes are written as length 255
    // followed by the first 255 bytes.
    const qsizetype n = std::min<qsizetype>(bytes.size(), 255);
    WriteUInt8(static_cast<uint8_t>(n));
    m_data.append(bytes.constData(), n);
}

void BinaryStream::WritePString(const QString &text, const TextEncoding &enc)
{
    WritePString(enc.encodeTruncated(text, 255));
}

void BinaryStream::WriteBlock(const QByteArray &bytes)
{
    // A block beyond 2 GiB cannot be described by its Int32 count; nothing we store is that big.
    Q_ASSERT(bytes.size() <= INT32_MAX);
    WriteInt32(static_cast<int32_t>(bytes.size()));
    m_data.append(bytes);
}

QByteArray BinaryStream::takeData()
{
    m_pos = 0;
    m_overran = false;
    return std::exchange(m_data, {});
}

} // namespace fw
