#include "fw/TextEncoding.h"

#include "fw/EucJpMs.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <array>
#include <memory>
#include <vector>

namespace fw {

namespace {

const char *icuName(TextEncoding::Kind k)
{
    switch (k) {
    case TextEncoding::ShiftJIS: return "ibm-943_P15A-2003"; // the Windows-compatible table
    case TextEncoding::UTF8: return "UTF-8";
    case TextEncoding::UTF16: return "UTF-16BE";
    case TextEncoding::ISO2022JP: return "ISO-2022-JP";
    case TextEncoding::EUCJP: return "EUC-JP";
    }
    return "UTF-8";
}

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// One converter per encoding and thread, reused: import and export convert line by line.
UConverter *converter(TextEncoding::Kind k)
{
    thread_local std::array<ConverterPtr, 5> cache;
    auto &slot = cache[static_cast<size_t>(k)];
    if (!slot) {
        UErrorCode err = U_ZERO_ERROR;
        slot.reset(ucnv_open(icuName(k), &err));
        if (U_FAILURE(err))
            slot.reset();
    }
    if (slot)
        ucnv_reset(slot.get());
    return slot.get();
}

// Bytes that are no text become U+FFFD, whatever substitute the table itself carries (the IBM
// Shift-JIS table's is U+001A, a control code that would then pass for text), and the caller is
// told. The writing side substitutes as ICU's standard callback does and remembers that it had to.
void U_CALLCONV toUnicodeFlag(const void *context, UConverterToUnicodeArgs *args,
                              const char *codeUnits, int32_t length, UConverterCallbackReason reason,
                              UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    auto *bad = static_cast<UnreadBytes *>(const_cast<void *>(context));
    bad->any = true;
    if (bad->first.size() < UnreadBytes::kKept)
        bad->first.append(QByteArray(codeUnits, std::max(length, 0)));
    static const UChar replacement = 0xFFFD;
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

// EUC-JP also reads the sequences Linux tools write that the ICU table lacks (the IBM extension
// kanji in JIS X 0212's user rows, the user-defined characters).
void U_CALLCONV toUnicodeEuc(const void *context, UConverterToUnicodeArgs *args,
                             const char *codeUnits, int32_t length, UConverterCallbackReason reason,
                             UErrorCode *err)
{
    if (reason <= UCNV_IRREGULAR) {
        if (const char16_t c = eucms::charFor(codeUnits, length)) {
            const UChar u = c;
            *err = U_ZERO_ERROR;
            ucnv_cbToUWriteUChars(args, &u, 1, 0, err);
            return;
        }
    }
    toUnicodeFlag(context, args, codeUnits, length, reason, err);
}

// JIS X 0212's broken bar, which Windows text has as the full-width one and Linux tools read so.
void takeEucBrokenBar(QChar *text, qsizetype n)
{
    std::replace(text, text + n, QChar(0x00A6), QChar(0xFFE4));
}

UConverterToUCallback toUnicodeCallback(TextEncoding::Kind kind)
{
    return kind == TextEncoding::EUCJP ? toUnicodeEuc : toUnicodeFlag;
}

void U_CALLCONV fromUnicodeFlag(const void *context, UConverterFromUnicodeArgs *args,
                                const UChar *units, int32_t length, UChar32 cp,
                                UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason <= UCNV_IRREGULAR)
        *static_cast<bool *>(const_cast<void *>(context)) = true;
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, cp, reason, err);
}

bool hasMovedControlChars(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() == 0x1A || c.unicode() == 0x1C || c.unicode() == 0x7F)
            return true;
    return false;
}

bool allAscii(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

bool allAscii(const QChar *u, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (u[i].unicode() >= 0x80)
            return false;
    return true;
}

bool hasPrefix(const QByteArray &b, std::initializer_list<unsigned char> p)
{
    if (b.size() < static_cast<qsizetype>(p.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : p)
        if (static_cast<unsigned char>(b[i++]) != c)
            return false;
    return true;
}

QString decodeWith(UConverter *cnv, const char *src, qsizetype len, bool &bad,
                   UConverterToUCallback callback = toUnicodeFlag)
{
    if (len <= 0)
        return {};
    UnreadBytes unread;
    const auto told = qScopeGuard([&] { bad = bad || unread.any; });
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(cnv, callback, &unread, nullptr, nullptr, &err);
    // Our encodings give at most one UTF-16 unit per byte (UTF-8's four-byte sequences give two);
    // a first guess of the byte count keeps big files at twice their size in memory, not four.
    QString out(len + 16, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        err = U_ZERO_ERROR;
        ucnv_reset(cnv);
        const int32_t n = ucnv_toUChars(cnv, reinterpret_cast<UChar *>(out.data()),
                                        static_cast<int32_t>(out.size()), src,
                                        static_cast<int32_t>(len), &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(n + 1);
            continue;
        }
        if (U_FAILURE(err))
            break;
        out.truncate(n);
        return out;
    }
    bad = true;
    return {};
}

QByteArray encodeWith(UConverter *cnv, const QString &text, bool &bad)
{
    if (text.isEmpty())
        return {};
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv, fromUnicodeFlag, &bad, nullptr, nullptr, &err);
    err = U_ZERO_ERROR;
    ucnv_setSubstChars(cnv, "?", 1, &err); // stateful converters may refuse; theirs is fine too
    QByteArray out(text.size() * 3 + 16, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        err = U_ZERO_ERROR;
        ucnv_resetFromUnicode(cnv);
        const int32_t n = ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()),
                                          reinterpret_cast<const UChar *>(text.constData()),
                                          static_cast<int32_t>(text.size()), &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(n + 1);
            continue;
        }
        if (U_FAILURE(err))
            break;
        out.truncate(n);
        return out;
    }
    bad = true;
    return {};
}

// EUC-JP with the characters whose eucJP-ms bytes differ from the table's written as eucJP-ms:
// the runs between them go through the table (a stateless encoding, so they can be cut anywhere).
QByteArray encodeEuc(UConverter *cnv, QStringView text, bool &bad)
{
    QByteArray out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        qsizetype j = i;
        while (j < n && !eucms::needsOwnBytes(text.at(j).unicode()))
            ++j;
        if (j > i)
            out += encodeWith(cnv, text.mid(i, j - i).toString(), bad);
        for (i = j; i < n && eucms::needsOwnBytes(text.at(i).unicode()); ++i) {
            char bytes[3];
            out.append(bytes, eucms::bytesFor(text.at(i).unicode(), bytes));
        }
    }
    return out;
}

// Text in a Japanese table, its input-method forms first taken to the forms the table holds.
QByteArray encodeJapanese(UConverter *cnv, TextEncoding::Kind kind, QStringView text, bool &bad)
{
    QString prepared;
    const bool changed = textenc::prepareForWriting(kind, text.data(), text.size(), prepared);
    if (kind == TextEncoding::EUCJP && eucms::needsOwnBytes(changed ? QStringView(prepared) : text))
        return encodeEuc(cnv, changed ? QStringView(prepared) : text, bad);
    return encodeWith(cnv, changed ? prepared : text.toString(), bad);
}

bool isHalfwidthKana(QChar c)
{
    return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F;
}

// JIS text with half-width katakana marks them with ESC ( I, the set reading takes them from, so
// that a file read and written again keeps them as they were. The ICU table writes only the
// other sets (and would widen the kana), so each run of kana is put between the escapes here;
// every piece the table writes starts and ends in ASCII. Where one piece's closing escape meets
// the next piece's opening one, the closing one goes: readers refuse an escape sequence that
// selects a set no character uses.
QByteArray encodeJis(UConverter *cnv, const QString &text, bool &bad)
{
    const qsizetype n = text.size();
    if (std::none_of(text.begin(), text.end(), isHalfwidthKana))
        return encodeJapanese(cnv, TextEncoding::ISO2022JP, text, bad);
    static const QByteArray toAscii("\x1B(B");
    QByteArray out;
    const auto append = [&out](const QByteArray &piece) {
        if (out.endsWith(toAscii) && piece.startsWith('\x1B'))
            out.chop(toAscii.size());
        out += piece;
    };
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && !isHalfwidthKana(text.at(j)))
            ++j;
        if (j > i)
            append(encodeJapanese(cnv, TextEncoding::ISO2022JP, QStringView(text).mid(i, j - i), bad));
        if (j == n)
            break;
        QByteArray kana("\x1B(I");
        for (i = j; i < n && isHalfwidthKana(text.at(i)); ++i)
            kana += char(text.at(i).unicode() - 0xFF61 + 0x21);
        append(kana + toAscii);
    }
    return out;
}

// How a byte string reads as Shift-JIS or EUC-JP: characters typical of Japanese text count for
// the reading, invalid sequences against it. Scores are per byte alike: a two-byte character of
// the common kind weighs as much as two half-width kana letters.
struct Reading {
    int invalid = 0;
    int common = 0;     // kana, Japanese punctuation, level-1 kanji
    int other = 0;      // any other double-byte character
    int halfKana = 0;   // half-width katakana letters (EUC-JP: each with its 8E prefix)
    int halfPunct = 0;  // Shift-JIS ｡｢｣､･: what the kana rows of EUC-JP read as, seldom text
    bool twoByteKana = false; // EUC-JP: half-width kana take two bytes each
    int score() const
    {
        int kana = halfKana;
        if (twoByteKana)
            kana = halfKana * 4;
        else if (common + other == 0)
            // Text of nothing but half-width katakana is typical of Shift-JIS business data (bank
            // and address lists); it weighs as much as the two-byte reading of the same bytes.
            kana = halfKana * 2;
        return common * 4 + other * 2 + kana - invalid * 8;
    }
    int readable() const { return common + other + halfKana + halfPunct; }
};

Reading readShiftJIS(const QByteArray &b)
{
    Reading r;
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80)
            continue;
        if (c >= 0xA1 && c <= 0xA5) {
            ++r.halfPunct;
            continue;
        }
        if (c >= 0xA6 && c <= 0xDF) {
            ++r.halfKana;
            continue;
        }
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!lead || i + 1 >= n) {
            ++r.invalid;
            continue;
        }
        const auto t = static_cast<unsigned char>(b[i + 1]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) {
            ++r.invalid;
            continue;
        }
        ++i;
        const bool kana = (c == 0x82 && t >= 0x9F && t <= 0xF1) || (c == 0x83 && t >= 0x40 && t <= 0x96);
        const bool punct = c == 0x81 && t >= 0x40 && t <= 0xAC;
        const bool kanji1 = (c >= 0x88 && c <= 0x98) && !(c == 0x88 && t < 0x9F);
        if (kana || punct || kanji1)
            ++r.common;
        else
            ++r.other;
    }
    return r;
}

Reading readEucJP(const QByteArray &b)
{
    Reading r;
    r.twoByteKana = true;
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80)
            continue;
        auto trail = [&](qsizetype j) {
            return j < n && static_cast<unsigned char>(b[j]) >= 0xA1 && static_cast<unsigned char>(b[j]) <= 0xFE;
        };
        if (c == 0x8E) { // half-width katakana
            if (i + 1 < n && static_cast<unsigned char>(b[i + 1]) >= 0xA1 && static_cast<unsigned char>(b[i + 1]) <= 0xDF) {
                ++r.halfKana;
                ++i;
            } else {
                ++r.invalid;
            }
            continue;
        }
        if (c == 0x8F) { // JIS X 0212
            if (trail(i + 1) && trail(i + 2)) {
                ++r.other;
                i += 2;
            } else {
                ++r.invalid;
            }
            continue;
        }
        if (c < 0xA1 || c == 0xFF || !trail(i + 1)) {
            ++r.invalid;
            continue;
        }
        ++i;
        if (c == 0xA1 || c == 0xA4 || c == 0xA5 || (c >= 0xB0 && c <= 0xCF))
            ++r.common;
        else
            ++r.other;
    }
    return r;
}

// Shift-JIS or EUC-JP, from the two readings. Equal scores go to Shift-JIS, the encoding of most
// Japanese files, with two exceptions where the EUC-JP reading is the likelier text: a single
// two-byte character (one kanji rather than a pair of half-width kana), and a run of three or
// more EUC-JP half-width kana (8E before every letter), which as Shift-JIS would be kanji all
// from the one row 8E.
bool eucWins(const Reading &sj, const Reading &euc)
{
    if (euc.score() != sj.score())
        return euc.score() > sj.score();
    if (euc.invalid != 0)
        return false;
    const bool oneChar = euc.common + euc.other == 1 && euc.halfKana == 0;
    const bool kanaRun = euc.halfKana >= 3 && euc.common + euc.other == 0;
    return oneChar || kanaRun;
}

// Strictly valid UTF-8 whose only non-ASCII characters are two-byte ones outside the Latin
// letters (U+0250 and up) and that reads cleanly as common EUC-JP text: 「表」 (C9 BD) is the
// example. Such text is EUC-JP far more often than IPA letters or Greek.
bool utf8ReadsBetterAsEuc(const QByteArray &b, const Reading &euc)
{
    if (euc.invalid != 0 || euc.other != 0 || euc.common + euc.halfKana == 0)
        return false;
    bool nonLatin = false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80)
            continue;
        if (c >= 0xE0)
            return false; // a three- or four-byte sequence: Japanese UTF-8 is made of these
        if (c >= 0xC0 && i + 1 < b.size()) {
            const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(b[i + 1]) & 0x3Fu);
            if (cp >= 0x250)
                nonLatin = true;
            ++i;
        }
    }
    return nonLatin;
}

bool looksLikeUtf16(const QByteArray &b)
{
    if (b.size() < 2 || b.size() % 2 != 0)
        return false;
    // Latin text in UTF-16 has a zero byte in (nearly) every pair, Japanese text rarely any;
    // a zero in a quarter of the pairs is far beyond what 8-bit text holds.
    qsizetype zeros = 0;
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        if (b[i] == 0 || b[i + 1] == 0)
            ++zeros;
    return zeros * 4 >= b.size() / 2;
}

bool isIso2022Escape(const QByteArray &b)
{
    bool esc = false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c >= 0x80)
            return false;
        if (c == 0x1B && i + 2 < b.size()) {
            const char c1 = b[i + 1], c2 = b[i + 2];
            if ((c1 == '$' && (c2 == '@' || c2 == 'B' || c2 == '(')) || (c1 == '(' && (c2 == 'B' || c2 == 'J' || c2 == 'I')))
                esc = true;
        }
    }
    return esc;
}

} // namespace

QString TextEncoding::internetName() const
{
    switch (m_kind) {
    case ShiftJIS: return QStringLiteral("Shift_JIS");
    case UTF8: return QStringLiteral("UTF-8");
    case UTF16: return QStringLiteral("UTF-16");
    case ISO2022JP: return QStringLiteral("ISO-2022-JP");
    case EUCJP: return QStringLiteral("EUC-JP");
    }
    return QStringLiteral("UTF-8");
}

std::optional<TextEncoding> TextEncoding::fromInternetName(const QString &name)
{
    const QString n = name.trimmed().toUpper();
    if (n == u"SHIFT_JIS" || n == u"SHIFT-JIS" || n == u"SJIS" || n == u"CP932" || n == u"WINDOWS-31J")
        return ShiftJIS;
    if (n == u"UTF-8" || n == u"UTF8")
        return UTF8;
    if (n == u"UTF-16" || n == u"UTF-16BE" || n == u"UNICODE-2-0")
        return UTF16;
    if (n == u"ISO-2022-JP" || n == u"JIS")
        return ISO2022JP;
    if (n == u"EUC-JP" || n == u"EUC")
        return EUCJP;
    return std::nullopt;
}

QString TextEncoding::decode(const QByteArray &bytes, bool *ok) const
{
    bool bad = false;
    QString out;
    const char *src = bytes.constData();
    qsizetype len = bytes.size();
    if (m_kind == UTF16) {
        bool little = false;
        if (hasPrefix(bytes, {0xFF, 0xFE})) {
            little = true;
            src += 2;
            len -= 2;
        } else if (hasPrefix(bytes, {0xFE, 0xFF})) {
            src += 2;
            len -= 2;
        } else {
            little = textenc::looksLittleEndian(src, len);
        }
        if (little) {
            thread_local ConverterPtr le;
            if (!le) {
                UErrorCode err = U_ZERO_ERROR;
                le.reset(ucnv_open("UTF-16LE", &err));
            }
            out = decodeWith(le.get(), src, len, bad);
            if (ok)
                *ok = !bad;
            return out;
        }
    } else if (m_kind == UTF8 && hasPrefix(bytes, {0xEF, 0xBB, 0xBF})) {
        src += 3;
        len -= 3;
    }
    // ASCII is ASCII in every encoding but UTF-16; ISO-2022-JP's escape and shift codes are ASCII
    // bytes too, so there the table reads even plain bytes.
    if (m_kind != UTF16 && allAscii(src, len) &&
        !(m_kind == ISO2022JP && std::memchr(src, 0x1B, size_t(len)))) {
        if (ok)
            *ok = true;
        return QString::fromLatin1(src, len);
    }
    UConverter *cnv = converter(m_kind);
    if (!cnv) {
        if (ok)
            *ok = false;
        return QString::fromLatin1(bytes);
    }
    out = decodeWith(cnv, src, len, bad, toUnicodeCallback(m_kind));
    if (m_kind == ShiftJIS && textenc::hasMovedControls(src, len))
        textenc::restoreShiftJisControls(out.data(), out.size());
    if (m_kind == EUCJP)
        takeEucBrokenBar(out.data(), out.size());
    if (ok)
        *ok = !bad;
    return out;
}

TextDecoder::TextDecoder(TextEncoding enc, bool littleEndian) : enc_(enc), little_(littleEndian) {}

TextDecoder::~TextDecoder()
{
    if (cnv_)
        ucnv_close(cnv_);
}

void TextDecoder::decode(QByteArrayView bytes, bool last, QString &out)
{
    out.resize(0);
    const char *src = bytes.data();
    qsizetype len = bytes.size();
    if (!started_) {
        // The mark is told by the first three bytes, which may come in more than one piece.
        if (!head_.isEmpty() || (len < 3 && !last)) {
            head_.append(src, len);
            if (head_.size() < 3 && !last)
                return;
            src = head_.constData();
            len = head_.size();
        }
        started_ = true;
        const auto *u = reinterpret_cast<const unsigned char *>(src);
        if (enc_.kind() == TextEncoding::UTF8 && len >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
            src += 3;
            len -= 3;
        } else if (enc_.kind() == TextEncoding::UTF16 && len >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
            little_ = u[0] == 0xFF;
            src += 2;
            len -= 2;
        }
        UErrorCode err = U_ZERO_ERROR;
        cnv_ = ucnv_open(enc_.kind() == TextEncoding::UTF16 ? (little_ ? "UTF-16LE" : "UTF-16BE") : icuName(enc_.kind()), &err);
        if (U_FAILURE(err)) {
            cnv_ = nullptr;
        } else {
            err = U_ZERO_ERROR;
            ucnv_setToUCallBack(cnv_, toUnicodeCallback(enc_.kind()), &bad_, nullptr, nullptr, &err);
        }
    }
    convert(src, len, last, out);
    head_ = QByteArray();
}

void TextDecoder::convert(const char *src, qsizetype len, bool last, QString &out)
{
    // The end of a text comes as no bytes, which may be no pointer either.
    static const char kNone = 0;
    if (!src)
        src = &kNone;
    const TextEncoding::Kind kind = enc_.kind();
    if (!cnv_) {
        bad_.any = bad_.any || len > 0;
        out = QString::fromLatin1(src, len);
        return;
    }
    // ASCII between whole characters is ASCII in every encoding but UTF-16, and in ISO-2022-JP
    // until an escape shifts it.
    if (kind == TextEncoding::ISO2022JP && !escaped_)
        escaped_ = std::memchr(src, 0x1B, size_t(len)) != nullptr;
    if (kind != TextEncoding::UTF16 && !escaped_ && allAscii(src, len)) {
        UErrorCode err = U_ZERO_ERROR;
        if (ucnv_toUCountPending(cnv_, &err) == 0 && U_SUCCESS(err)) {
            out = QString::fromLatin1(src, len);
            return;
        }
    }
    // At most one unit per byte, and two for the bytes of a character left from the last piece.
    out.resize(len + 16);
    qsizetype done = 0;
    const char *from = src, *const end = src + len;
    for (;;) {
        UErrorCode err = U_ZERO_ERROR;
        UChar *to = reinterpret_cast<UChar *>(out.data()) + done;
        UChar *const start = to;
        const qsizetype room = std::min<qsizetype>(out.size() - done, qsizetype(1) << 30);
        ucnv_toUnicode(cnv_, &to, start + room, &from, end, nullptr, last, &err);
        done += to - start;
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() + (end - from) + 16);
            continue;
        }
        if (U_FAILURE(err))
            bad_.any = true;
        break;
    }
    out.truncate(done);
    if (kind == TextEncoding::ShiftJIS && textenc::hasMovedControls(src, len))
        textenc::restoreShiftJisControls(out.data(), out.size());
    if (kind == TextEncoding::EUCJP)
        takeEucBrokenBar(out.data(), out.size());
}

TextEncoder::TextEncoder(TextEncoding enc) : enc_(enc)
{
    UErrorCode err = U_ZERO_ERROR;
    cnv_ = ucnv_open(icuName(enc.kind()), &err);
    if (U_FAILURE(err)) {
        cnv_ = nullptr;
        return;
    }
    // Substitutes and the flag for them, as a whole encode sets them.
    err = U_ZERO_ERROR;
    ucnv_setFromUCallBack(cnv_, fromUnicodeFlag, &bad_, nullptr, nullptr, &err);
    err = U_ZERO_ERROR;
    ucnv_setSubstChars(cnv_, "?", 1, &err);
}

TextEncoder::~TextEncoder()
{
    if (cnv_)
        ucnv_close(cnv_);
}

void TextEncoder::encode(QStringView text, bool last, QByteArray &out)
{
    out.resize(0);
    if (!started_) {
        started_ = true;
        out = enc_.byteOrderMark();
    }
    if (!cnv_) {
        bad_ = bad_ || !text.isEmpty();
        return;
    }
    const TextEncoding::Kind kind = enc_.kind();
    if (kind == TextEncoding::ISO2022JP) {
        encodeJis(text, last, out);
        return;
    }
    // ASCII between whole characters is ASCII in the other encodings but UTF-16 (the Shift-JIS
    // table gives the three control codes it moves their own bytes back only through the forms
    // prepared for it, which come to the same bytes).
    UErrorCode err = U_ZERO_ERROR;
    if (kind != TextEncoding::UTF16 && allAscii(text.data(), text.size()) &&
        ucnv_fromUCountPending(cnv_, &err) == 0 && U_SUCCESS(err)) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char *d = out.data() + at;
        for (QChar c : text)
            *d++ = char(c.unicode());
        if (last)
            convert({}, true, out);
        return;
    }
    convert(text, last, out);
}

void TextEncoder::convert(QStringView text, bool flush, QByteArray &out)
{
    QString prepared;
    if (textenc::prepareForWriting(enc_.kind(), text.data(), text.size(), prepared))
        text = prepared;
    if (enc_.kind() == TextEncoding::EUCJP && eucms::needsOwnBytes(text)) {
        convertEuc(text, flush, out);
        return;
    }
    convertRun(text, flush, out);
}

// As encodeEuc: the characters with eucJP-ms bytes of their own between runs through the table.
void TextEncoder::convertEuc(QStringView text, bool flush, QByteArray &out)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && !eucms::needsOwnBytes(text.at(j).unicode()))
            ++j;
        // A half of a surrogate pair the table still holds has no other half coming: it ends
        // as the substitute before the characters written here.
        convertRun(text.sliced(i, j - i), j < n, out);
        for (i = j; i < n && eucms::needsOwnBytes(text.at(i).unicode()); ++i) {
            char bytes[3];
            out.append(bytes, eucms::bytesFor(text.at(i).unicode(), bytes));
        }
    }
    if (flush)
        convertRun({}, true, out);
}

void TextEncoder::convertRun(QStringView text, bool flush, QByteArray &out)
{
    // The end of a text comes as no characters, which may be no pointer either.
    static const UChar kNone = 0;
    const UChar *src = text.isEmpty() ? &kNone : reinterpret_cast<const UChar *>(text.data());
    const UChar *const end = src + text.size();
    qsizetype done = out.size();
    out.resize(done + text.size() * 3 + 16);
    for (;;) {
        UErrorCode err = U_ZERO_ERROR;
        char *to = out.data() + done;
        char *const start = to;
        const qsizetype room = std::min<qsizetype>(out.size() - done, qsizetype(1) << 30);
        ucnv_fromUnicode(cnv_, &to, start + room, &src, end, nullptr, flush, &err);
        done += to - start;
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() + (end - src) * 3 + 16);
            continue;
        }
        if (U_FAILURE(err))
            bad_ = true;
        break;
    }
    out.truncate(done);
}

namespace {
const QByteArray &jisToAscii()
{
    static const QByteArray bytes("\x1B(B");
    return bytes;
}
} // namespace

// Where a run's bytes begin with an escape right after an escape back to ASCII, that escape goes
// (as the whole encode does it: a reader refuses an escape to a set no character uses).
void TextEncoder::chopBefore(QByteArray &out, qsizetype at)
{
    if (at >= 3 && at < out.size() && out.at(at) == '\x1B' &&
        QByteArrayView(out).sliced(at - 3, 3) == QByteArrayView(jisToAscii()))
        out.remove(at - 3, 3);
}

void TextEncoder::endJisText(QByteArray &out)
{
    const qsizetype at = out.size();
    convert({}, true, out);
    if (fresh_)
        chopBefore(out, at);
    ucnv_resetFromUnicode(cnv_);
    jis_ = Jis::Idle;
}

// The runs encodeJis makes of a whole text, kept open across the pieces: text between runs of
// half-width katakana goes through the table as one conversion, each run of kana between ESC ( I
// and ESC ( B.
void TextEncoder::encodeJis(QStringView text, bool last, QByteArray &out)
{
    if (held_) {
        out += jisToAscii();
        held_ = false;
    }
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && !isHalfwidthKana(text.at(j)))
            ++j;
        if (j > i) {
            if (jis_ == Jis::Kana) {
                out += jisToAscii();
                jis_ = Jis::Idle;
            }
            if (jis_ == Jis::Idle) {
                jis_ = Jis::Text;
                fresh_ = true;
            }
            const qsizetype at = out.size();
            convert(text.sliced(i, j - i), false, out);
            if (fresh_ && out.size() > at) {
                chopBefore(out, at);
                fresh_ = false;
            }
        }
        if (j == n)
            break;
        if (jis_ == Jis::Text)
            endJisText(out);
        if (jis_ == Jis::Idle) {
            const qsizetype at = out.size();
            out += "\x1B(I";
            chopBefore(out, at);
            jis_ = Jis::Kana;
        }
        for (i = j; i < n && isHalfwidthKana(text.at(i)); ++i)
            out += char(text.at(i).unicode() - 0xFF61 + 0x21);
    }
    if (last) {
        if (jis_ == Jis::Text)
            endJisText(out);
        else if (jis_ == Jis::Kana)
            out += jisToAscii();
        jis_ = Jis::Idle;
    } else if ((jis_ == Jis::Idle || (jis_ == Jis::Text && fresh_)) && out.endsWith(jisToAscii())) {
        out.chop(3);
        held_ = true;
    }
}

QByteArray TextEncoding::encode(const QString &text, bool *ok) const
{
    bool bad = false;
    QByteArray out;
    if (m_kind != UTF16 && allAscii(text.constData(), text.size()) &&
        !(m_kind == ShiftJIS && hasMovedControlChars(text))) {
        if (ok)
            *ok = true;
        return text.toLatin1();
    }
    UConverter *cnv = converter(m_kind);
    if (cnv) {
        out = m_kind == ISO2022JP ? encodeJis(cnv, text, bad) : encodeJapanese(cnv, m_kind, text, bad);
    } else {
        bad = !text.isEmpty();
    }
    if (ok)
        *ok = !bad;
    return out;
}

QByteArray TextEncoding::encodeTruncated(const QString &text, qsizetype maxBytes, bool *ok) const
{
    QByteArray all = encode(text, ok);
    if (all.size() <= maxBytes)
        return all;
    // The longest prefix of whole characters that fits. Stateful encodings close their escape
    // sequence at the end of each encoded prefix, so every candidate is encoded whole.
    std::vector<qsizetype> ends; // character boundaries after the first character
    for (qsizetype i = 1; i <= text.size(); ++i)
        if (i == text.size() || !text.at(i).isLowSurrogate())
            ends.push_back(i);
    QByteArray best;
    size_t lo = 0, hi = ends.size(); // candidates ends[lo..hi-1]; ends[k] fits for k < lo
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        QByteArray b = encode(text.left(ends[mid]));
        if (b.size() <= maxBytes) {
            best = std::move(b);
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return best;
}

QByteArray TextEncoding::convert(const QByteArray &bytes, TextEncoding from, TextEncoding to, bool *ok)
{
    bool okIn = true, okOut = true;
    const QString text = from.decode(bytes, &okIn);
    QByteArray out = to.encode(text, &okOut);
    if (ok)
        *ok = okIn && okOut;
    return out;
}

QByteArray TextEncoding::byteOrderMark() const
{
    if (m_kind == UTF16)
        return QByteArray("\xFE\xFF", 2);
    return {};
}

std::optional<TextEncoding> TextEncoding::guessJapanese(const QByteArray &b)
{
    if (b.isEmpty())
        return UTF8;
    if (hasPrefix(b, {0xEF, 0xBB, 0xBF}))
        return UTF8;
    if (hasPrefix(b, {0xFE, 0xFF}) || hasPrefix(b, {0xFF, 0xFE}))
        return UTF16;
    if (looksLikeUtf16(b))
        return UTF16;
    if (isIso2022Escape(b))
        return ISO2022JP;
    const bool ascii = std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return UTF8;
    const Reading sj = readShiftJIS(b);
    const Reading euc = readEucJP(b);
    bool utf8ok = false;
    TextEncoding(UTF8).decode(b, &utf8ok);
    if (utf8ok) {
        if (utf8ReadsBetterAsEuc(b, euc) && euc.score() >= sj.score())
            return EUCJP;
        return UTF8;
    }
    const bool euch = eucWins(sj, euc);
    const Reading &best = euch ? euc : sj;
    if (best.invalid == 0 || best.invalid < best.readable())
        return euch ? EUCJP : ShiftJIS;
    // Neither Japanese reading holds; UTF-16 text without a mark is the last candidate.
    bool utf16ok = false;
    if (b.size() % 2 == 0) {
        TextEncoding(UTF16).decode(b, &utf16ok);
        if (utf16ok)
            return UTF16;
    }
    return std::nullopt;
}

namespace textenc {

namespace {

// What the Japanese tables lack, and the Windows form whose bytes they give it.
constexpr char16_t kJisForms[][2] = {
    {0x301C, 0xFF5E}, // 〜 wave dash
    {0x2014, 0x2015}, // — em dash
    {0x2016, 0x2225}, // ‖ double vertical line
    {0x2212, 0xFF0D}, // − minus sign
    {0x00A2, 0xFFE0}, // ¢
    {0x00A3, 0xFFE1}, // £
    {0x00AC, 0xFFE2}, // ¬
};
// Shift-JIS and EUC-JP have no JIS-Roman set: the yen sign and the overline take the bytes of
// backslash and tilde, as Japanese Shift-JIS has always printed them.
constexpr char16_t kRomanForms[][2] = {
    {0x00A5, 0x005C},
    {0x203E, 0x007E},
};
// The IBM Shift-JIS table writes U+001C as 1A, U+007F as 1C and U+001A as 7F: to get each byte
// for its own code, the table is handed the code that it writes as that byte.
constexpr char16_t kShiftJisControlsIn[][2] = {
    {0x001A, 0x001C},
    {0x001C, 0x007F},
    {0x007F, 0x001A},
};

char16_t writingForm(TextEncoding::Kind kind, char16_t c)
{
    // Most characters are none of them: one range test each.
    if ((c > 0x7F && c < 0xA2) || (c > 0xAC && c < 0x2014) || (c > 0x2212 && c != 0x301C))
        return c;
    if (c < 0x80) {
        if (kind == TextEncoding::ShiftJIS)
            for (const auto &m : kShiftJisControlsIn)
                if (m[0] == c)
                    return m[1];
        return c;
    }
    for (const auto &m : kJisForms)
        if (m[0] == c)
            return m[1];
    if (kind != TextEncoding::ISO2022JP)
        for (const auto &m : kRomanForms)
            if (m[0] == c)
                return m[1];
    return c;
}

// The combining voiced and semi-voiced sound marks, as text from a Mac (file names, pasted
// text) and some input methods give kana: か followed by U+3099 for が.
bool isKanaMark(char16_t c)
{
    return c == 0x3099 || c == 0x309A;
}

// The one character a kana and a following sound mark make, when the Japanese tables hold it
// (ゔ and ヷ–ヺ are not among them); else 0, and the two are written as they are.
char16_t composedKana(char16_t base, char16_t mark)
{
    const bool kana = (base >= 0x3041 && base <= 0x309F) || (base >= 0x30A1 && base <= 0x30FF);
    if (!kana)
        return 0;
    const QChar pair[2] = {QChar(base), QChar(mark)};
    const QString composed = QString(pair, 2).normalized(QString::NormalizationForm_C);
    if (composed.size() != 1)
        return 0;
    const char16_t c = composed.at(0).unicode();
    const bool held = (c >= 0x3041 && c <= 0x3093) || c == 0x309E || (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FE;
    return held ? c : 0;
}

} // namespace

bool prepareForWriting(TextEncoding::Kind kind, const QChar *text, qsizetype n, QString &out)
{
    if (kind != TextEncoding::ShiftJIS && kind != TextEncoding::EUCJP && kind != TextEncoding::ISO2022JP)
        return false;
    qsizetype i = 0;
    while (i < n && writingForm(kind, text[i].unicode()) == text[i].unicode() && !isKanaMark(text[i].unicode()))
        ++i;
    if (i == n)
        return false;
    out.resize(n);
    QChar *d = out.data();
    std::copy(text, text + i, d);
    qsizetype o = i;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (isKanaMark(c) && o > 0 && i > 0) {
            // Composed from the character as typed, not from its writing form.
            if (const char16_t k = composedKana(text[i - 1].unicode(), c)) {
                d[o - 1] = QChar(k);
                continue;
            }
        }
        d[o++] = QChar(writingForm(kind, c));
    }
    out.truncate(o);
    return true;
}

void restoreShiftJisControls(QChar *text, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        switch (text[i].unicode()) {
        case 0x001C: text[i] = QChar(0x001A); break;
        case 0x007F: text[i] = QChar(0x001C); break;
        case 0x001A: text[i] = QChar(0x007F); break;
        default: break;
        }
    }
}

bool hasMovedControls(const char *bytes, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == 0x1A || c == 0x1C || c == 0x7F)
            return true;
    }
    return false;
}

bool looksLittleEndian(const char *bytes, qsizetype n)
{
    // Text with Latin letters or digits has its zero bytes on the high side of each unit.
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    if (evenZeros != oddZeros)
        return oddZeros > evenZeros;
    // Japanese text without them: its high bytes come from few rows (punctuation and kana 30,
    // kanji 4E-9F, full-width forms FF), its low bytes from anywhere.
    auto high = [](unsigned char c) { return c == 0x30 || (c >= 0x4E && c <= 0x9F) || c == 0xFF; };
    qsizetype be = 0, le = 0;
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        be += high(a) && !high(b);
        le += high(b) && !high(a);
    }
    return le > be;
}

} // namespace textenc

} // namespace fw
