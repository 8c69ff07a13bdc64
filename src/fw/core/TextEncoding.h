#pragma once
// The text encodings the program reads and writes, over ICU converters.
//   ShiftJIS   Windows-compatible Shift-JIS (keeps 髙, ①, Ⅲ, ㎝), internet name "Shift_JIS"
//   UTF8       "UTF-8" (also what the system default stands for here)
//   UTF16      "UTF-16": written big-endian without a byte-order mark (a caller that wants one
//              writes byteOrderMark() once at the start of a file); a mark is honoured on input
//   ISO2022JP  "ISO-2022-JP"
//   EUCJP      "EUC-JP" as Linux tools write it (eucJP-ms: the IBM extension kanji and the
//              user-defined characters in JIS X 0212's rows); their two-byte Windows form is read too
// Conversions never drop a character silently: what cannot be mapped becomes a substitute
// ('?' on writing, U+FFFD on reading) and the caller is told through the ok flag.
//
// The Japanese encodings share three rules. Bytes 00-7F are ASCII both ways (the IBM Shift-JIS
// table moves three control codes; we move them back). Writing takes the JIS forms that Linux
// and Mac input methods type (〜 U+301C, — U+2014, ‖ U+2016, − U+2212, ¢, £, ¬, and for the two
// encodings without a JIS-Roman set ¥ and ‾) to the bytes of their Windows forms; reading gives
// the Windows forms, as it always did, so a file read and written again keeps its bytes.
// U+FFFD, what unreadable bytes became, is no character any of them holds.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QIODevice;
struct UConverter;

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
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // By internet name (any case, a few aliases); nothing for a name we do not know.
    static std::optional<TextEncoding> fromInternetName(const QString &name);
#endif

    // Bytes to text. ok is false when some bytes were not valid in this encoding; each such
    // sequence reads as U+FFFD. UTF-16 without a byte-order mark is read in the byte order its
    // zero bytes (or, failing them, its Japanese high bytes) show; big-endian when nothing does.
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
    // The bytes the guess of a long file is made from, read from dev (from its start) in
    // bounded time and memory: a file of up to kGuessWholeBytes whole; a longer one's first
    // kGuessHeadBytes and kGuessPieces pieces of kGuessPieceBytes spread evenly over the rest,
    // each cut to whole lines. head, when given, takes the first bytes alone (the byte order of
    // UTF-16 is read from them). dev is left at an unknown position.
    static constexpr qint64 kGuessWholeBytes = qint64(4) << 20;
    static constexpr qint64 kGuessHeadBytes = qint64(2) << 20;
    static constexpr qint64 kGuessPieceBytes = qint64(128) << 10;
    static constexpr int kGuessPieces = 16;
    static QByteArray guessSample(QIODevice &dev, QByteArray *head = nullptr);
    // The guess from the sample of dev: what guessJapanese gives for the whole file when it is
    // short, and for a long one what its first bytes already settle (a byte-order mark, UTF-16,
    // escapes) or else what the sample reads as.
    static std::optional<TextEncoding> guessJapanese(QIODevice &dev, QByteArray *head = nullptr);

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

// What a decoding met of bytes that are no text: whether any, how many bytes in all, and the
// first few sequences (enough that those of a few cells are among them).
struct UnreadBytes {
    static constexpr int kKept = 16;
    bool any = false;
    qint64 bytes = 0;
    QList<QByteArray> first;
    // Where each of the first became U+FFFD in the decoded text, in UTF-16 units from its start
    // (-1: not known); told apart from a U+FFFD the text itself holds.
    QList<qint64> at;
    // While a decoder converts: where its output begins, and how much text came before it.
    const char16_t *outStart = nullptr;
    qint64 outBase = 0;
};

// Bytes to text a piece at a time, read as TextEncoding::decode reads them whole: a character
// cut between two pieces is read whole, ISO-2022-JP keeps its shift state from piece to piece,
// and a byte-order mark at the start (UTF-8's, UTF-16's) is no text. UTF-16 without a mark is
// read in the byte order given.
class TextDecoder {
public:
    // How Shift-JIS is read. Quick reads the plain bytes (ASCII, half-width katakana, mapped
    // pairs) through tables made by reading each of them the ICU way, and lets ICU read from the
    // first byte they are not sure of until it holds no part of a character: the same text, in
    // less time. Plain reads all with ICU; tests compare the two.
    enum class Road {
        Quick,
        Plain,
    };
    explicit TextDecoder(TextEncoding enc, bool littleEndian = false, Road road = Road::Quick);
    ~TextDecoder();
    TextDecoder(const TextDecoder &) = delete;
    TextDecoder &operator=(const TextDecoder &) = delete;

    // The text of the next piece, into out (what was there goes); last reads what a cut
    // character at the end left as U+FFFD.
    void decode(QByteArrayView bytes, bool last, QString &out);
    // False once some bytes were no text of the encoding (each such place holds U+FFFD).
    bool ok() const { return !bad_.any; }
    // The first of those byte sequences, in the order they came.
    const QList<QByteArray> &firstUnread() const { return bad_.first; }
    // How many bytes were no text, in all.
    qint64 unreadBytes() const { return bad_.bytes; }
    // Where each of them stands in the text decoded so far (all pieces together), in UTF-16 units.
    const QList<qint64> &firstUnreadAt() const { return bad_.at; }

private:
    void convert(const char *src, qsizetype len, bool last, QString &out);
    // Whether the converter holds the first bytes of a character from what it read before.
    bool holdsPart() const;
    // The bytes from from (which moves to where ICU stopped) into out from done on, by ICU;
    // false when ICU failed.
    bool readWithIcu(const char *&from, const char *end, bool last, QString &out, qsizetype &done);
    // The same for Shift-JIS, the plain bytes by the tables; true when ICU read some.
    bool readShiftJisQuickly(const char *from, const char *end, bool last, QString &out, qsizetype &done);

    TextEncoding enc_;
    bool little_ = false;
    UConverter *cnv_ = nullptr; // opened for this text alone
    UnreadBytes bad_;
    qint64 decoded_ = 0;   // the text's units handed out by the pieces before
    bool started_ = false; // the start was looked at for a byte-order mark
    QByteArray head_;      // the first bytes, while too few to tell a mark
    bool escaped_ = false; // ISO-2022-JP met an escape: no byte is read as plain ASCII
    Road road_ = Road::Quick;
};

// Text to bytes a piece at a time, written as the pieces' text would be written whole: UTF-16
// gets one byte-order mark in front (as a file starts), a surrogate pair cut between two pieces
// is written whole, and ISO-2022-JP keeps its shift state and its runs of half-width katakana
// open from piece to piece, so that its escapes stand where a whole encode puts them. One
// difference from TextEncoding::encode: that writes text that is ASCII throughout as it stands,
// so that ISO-2022-JP's own shift codes (ESC, SO, SI) then go out raw instead of as substitutes;
// a caller that needs those bytes finds out first and writes such a text as UTF-8.
class TextEncoder {
public:
    explicit TextEncoder(TextEncoding enc);
    ~TextEncoder();
    TextEncoder(const TextEncoder &) = delete;
    TextEncoder &operator=(const TextEncoder &) = delete;

    // The bytes of the next piece, into out (what was there goes); last ends the text: the
    // encoding goes back to its starting state and what was held back comes out.
    void encode(QStringView text, bool last, QByteArray &out);
    // False once some character had no code in the encoding (a substitute stands for it).
    bool ok() const { return !bad_; }

private:
    enum class Jis { Idle, Text, Kana };
    void convert(QStringView text, bool flush, QByteArray &out);
    void convertEuc(QStringView text, bool flush, QByteArray &out);
    void convertRun(QStringView text, bool flush, QByteArray &out);
    void encodeJis(QStringView text, bool last, QByteArray &out);
    void endJisText(QByteArray &out);
    void chopBefore(QByteArray &out, qsizetype at);

    TextEncoding enc_;
    UConverter *cnv_ = nullptr; // opened for this text alone
    bool bad_ = false;
    bool started_ = false;
    // ISO-2022-JP: the run being written, whether a run of text has given no bytes yet, and an
    // escape back to ASCII kept from the end of the last piece (the next run may make it moot).
    Jis jis_ = Jis::Idle;
    bool fresh_ = false;
    bool held_ = false;
};

// The pieces that a codec of its own (the document file's, which converts a million short texts
// on one open converter) needs to read and write exactly as TextEncoding does.
namespace textenc {
// The text as the ICU table of kind must see it to write the bytes described above; false (and
// out untouched) when the text needs no change.
bool prepareForWriting(TextEncoding::Kind kind, const QChar *text, qsizetype n, QString &out);
// Puts back, in text decoded by the Shift-JIS table, the three control codes it moves.
void restoreShiftJisControls(QChar *text, qsizetype n);
// Whether the bytes need the Shift-JIS table's care after decoding (hold 1A, 1C or 7F).
bool hasMovedControls(const char *bytes, qsizetype n);
// The byte order of UTF-16 text without a mark: true for little-endian.
bool looksLittleEndian(const char *bytes, qsizetype n);
} // namespace textenc

} // namespace fw
