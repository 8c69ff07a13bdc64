#include "fw/core/TextEncoding.h"

#include "fw/core/EucJpMs.h"
#include "fw/core/ShiftJisQuick.h"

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
    bad->bytes += std::max(length, 0);
    if (bad->first.size() < UnreadBytes::kKept) {
        bad->first.append(QByteArray(codeUnits, std::max(length, 0)));
        // The mark goes where the output stands now (past its end, when full: into the
        // converter's overflow, which comes out next).
        bad->at.append(bad->outStart ? bad->outBase + (reinterpret_cast<const char16_t *>(args->target) - bad->outStart) : -1);
    }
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

#ifndef QUELMO_WITHOUT_TEST_HOOKS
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
#endif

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

TextDecoder::TextDecoder(TextEncoding enc, bool littleEndian, Road road)
    : enc_(enc), little_(littleEndian), road_(road)
{
}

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
    decoded_ += out.size();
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
        bad_.bytes += len;
        out = QString::fromLatin1(src, len);
        return;
    }
    // ASCII between whole characters is ASCII in every encoding but UTF-16, and in ISO-2022-JP
    // until an escape shifts it.
    if (kind == TextEncoding::ISO2022JP && !escaped_)
        escaped_ = std::memchr(src, 0x1B, size_t(len)) != nullptr;
    if (kind != TextEncoding::UTF16 && !escaped_ && !holdsPart() && allAscii(src, len)) {
        out = QString::fromLatin1(src, len);
        return;
    }
    // At most one unit per byte, and two for the bytes of a character left from the last piece.
    out.resize(len + 16);
    qsizetype done = 0;
    bool icuRead = true;
    if (kind == TextEncoding::ShiftJIS && road_ == Road::Quick) {
        icuRead = readShiftJisQuickly(src, src + len, last, out, done);
    } else {
        const char *from = src;
        readWithIcu(from, src + len, last, out, done);
    }
    out.truncate(done);
    // The quick road reads none of the moved control codes: what it alone read holds none.
    if (kind == TextEncoding::ShiftJIS && icuRead && textenc::hasMovedControls(src, len))
        textenc::restoreShiftJisControls(out.data(), out.size());
    if (kind == TextEncoding::EUCJP)
        takeEucBrokenBar(out.data(), out.size());
}

bool TextDecoder::holdsPart() const
{
    UErrorCode err = U_ZERO_ERROR;
    return ucnv_toUCountPending(cnv_, &err) != 0 || U_FAILURE(err);
}

bool TextDecoder::readWithIcu(const char *&from, const char *end, bool last, QString &out, qsizetype &done)
{
    for (;;) {
        UErrorCode err = U_ZERO_ERROR;
        UChar *to = reinterpret_cast<UChar *>(out.data()) + done;
        UChar *const start = to;
        const qsizetype room = std::min<qsizetype>(out.size() - done, qsizetype(1) << 30);
        bad_.outStart = reinterpret_cast<const char16_t *>(start);
        bad_.outBase = decoded_ + done;
        ucnv_toUnicode(cnv_, &to, start + room, &from, end, nullptr, last, &err);
        bad_.outStart = nullptr;
        done += to - start;
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() + (end - from) + 16);
            continue;
        }
        if (U_FAILURE(err)) {
            bad_.any = true;
            return false;
        }
        return true;
    }
}

bool TextDecoder::readShiftJisQuickly(const char *from, const char *end, bool last, QString &out, qsizetype &done)
{
    // Shift-JIS holds no state between whole characters, so the tables and ICU can take turns at
    // any place where ICU holds no part of a character: the tables read what they are sure of,
    // ICU a few bytes from there (more, while a character it began goes on), the tables again.
    constexpr qsizetype kIcuBytes = 64;
    bool icuRead = false;
    for (;;) {
        if (!holdsPart()) {
            if (out.size() - done < end - from)
                out.resize(done + (end - from) + 16);
            qsizetype units = 0;
            from += sjisquick::decodeSure(from, end - from, reinterpret_cast<char16_t *>(out.data()) + done, &units);
            done += units;
            if (from == end)
                return icuRead;
        }
        const char *const to = end - from > kIcuBytes ? from + kIcuBytes : end;
        icuRead = true;
        if (!readWithIcu(from, to, last && to == end, out, done) || from == end)
            return true;
    }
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

} // namespace fw
