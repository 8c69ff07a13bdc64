#pragma once
// A big-endian binary stream over a byte buffer: files are read whole into memory and parsed
// from here, or built here and written in one go. Reading past the end never fails loudly: it
// gives 0 or empty data and sets atEnd()/overran(), so that a parser can check once at the end.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace fw {

class TextEncoding;

class BinaryStream {
public:
    BinaryStream();                          // an empty stream to write into
    explicit BinaryStream(QByteArray data);  // a stream to read from (and append to)

    // --- reading ---
    int32_t ReadInt32();
    uint8_t ReadUInt8();
    // Up to n bytes; fewer when the data ends first (n < 0 reads nothing).
    QByteArray Read(qsizetype n);
    // One length byte, then that many bytes.
    QByteArray ReadPString();
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    int16_t ReadInt16();
    double ReadDouble(); // IEEE 754, big-endian
    bool ReadBoolean();  // one byte, non-zero is true
    // An Int32 byte count, then the bytes. A negative count reads as 0; a count beyond the data
    // is cut at the end of the data (and marks the stream overran()).
    QByteArray ReadBlock();
#endif

    bool atEnd() const { return m_pos >= m_data.size(); }
    // True once any read wanted more bytes than were left.
    bool overran() const { return m_overran; }
    qsizetype position() const { return m_pos; }
    void setPosition(qsizetype pos);
    qsizetype length() const { return m_data.size(); }
    qsizetype remaining() const { return m_data.size() - m_pos; }

    // --- writing (always appends at the end) ---
    void WriteInt32(int32_t v);
    void WriteUInt8(uint8_t v);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    void WriteInt16(int16_t v);
    void WriteDouble(double v);
    void WriteBoolean(bool v);
    void Write(const QByteArray &bytes);
#endif
    // The length byte never wraps: bytes beyond 255 are cut off. Use the text overload to cut on a
    // character boundary.
    void WritePString(const QByteArray &bytes);
    // Encodes the text and cuts it to 255 bytes without splitting a character.
    void WritePString(const QString &text, const TextEncoding &enc);
    void WriteBlock(const QByteArray &bytes);

    const QByteArray &data() const { return m_data; }
    QByteArray takeData();

private:
    bool need(qsizetype n);
    QByteArray m_data;
    qsizetype m_pos = 0;
    bool m_overran = false;
};

} // namespace fw
