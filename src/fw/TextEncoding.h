#pragma once
// The text encodings the program reads and writes, over ICU converters.
//   ShiftJIS   Windows-compatible Shift-JIS (keeps 髙, ①, Ⅲ, ㎝), internet name "Shift_JIS"
//   UTF8       "UTF-8" (also what the system default stands for here)
//   UTF16      "UTF-16": written big-endian without a byte-order mark (a caller that wants one
//              writes byteOrderMark() once at the start of a file); a mark is honoured on input
//   ISO2022JP  "ISO-2022-JP"
//   EUCJP      "EUC-JP"
// Conversions never drop a character silently: what cannot be mapped becomes a substitute
// ('?' or U+FFFD) and the caller is told through the ok flag.

#include <QByteArray>
#include <QString>
#include <optional>

namespace fw {

class TextEncoding {
public:
    enum Kind { ShiftJIS, UTF8, UTF16, ISO2022JP, EUCJP };

    TextEncoding() = default; // UTF-8
    constexpr TextEncoding(Kind k) : m_kind(k) {}

    Kind kind() const { return m_kind; }
    // The standard (IANA) name: "Shift_JIS", "UTF-8", "UTF-16", "ISO-2022-JP", "EUC-JP".
    QString internetName() const;
    // The encoding the system treats as its default ("デフォルト").
    static TextEncoding systemDefault() { return UTF8; }
    // By internet name (any case, a few aliases); nothing for a name we do not know.
    static std::optional<TextEncoding> fromInternetName(const QString &name);

    // Bytes to text. ok is false when some bytes were not valid in this encoding.
    QString decode(const QByteArray &bytes, bool *ok = nullptr) const;
    // Text to bytes. ok is false when some character has no code in this encoding.
    QByteArray encode(const QString &text, bool *ok = nullptr) const;
    // The encoded text cut to at most maxBytes without splitting a character.
    QByteArray encodeTruncated(const QString &text, qsizetype maxBytes, bool *ok = nullptr) const;
    // Bytes from one encoding to another (ok is false when anything was lost either way).
    static QByteArray convert(const QByteArray &bytes, TextEncoding from, TextEncoding to,
                              bool *ok = nullptr);
    // FE FF for UTF-16, empty for the others.
    QByteArray byteOrderMark() const;

    // The most likely Japanese encoding of a byte string. Byte-order marks, escape sequences and
    // strict UTF-8 validity are checked first; then Shift-JIS is scored against EUC-JP. Pure ASCII
    // and empty input answer UTF-8. Never a Western single-byte encoding; nothing only for input
    // that none of the candidates can read.
    static std::optional<TextEncoding> guessJapanese(const QByteArray &bytes);

    bool operator==(const TextEncoding &o) const { return m_kind == o.m_kind; }

private:
    Kind m_kind = UTF8;
};

// A converter between two encodings, kept for a pair that is converted often.
class TextConverter {
public:
    TextConverter(TextEncoding from, TextEncoding to) : m_from(from), m_to(to) {}
    QByteArray convert(const QByteArray &bytes, bool *ok = nullptr) const
    {
        return TextEncoding::convert(bytes, m_from, m_to, ok);
    }
    TextEncoding source() const { return m_from; }
    TextEncoding target() const { return m_to; }

private:
    TextEncoding m_from, m_to;
};

} // namespace fw
