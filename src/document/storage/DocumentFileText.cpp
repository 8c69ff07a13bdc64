/*
 * Converts between Shift-JIS bytes and Qt strings through a pair of ICU converters, one for each
 * direction, held in Impl. Their callbacks record bad input in Impl's Flags, which each call
 * clears first and reads after converting. decode returns text whose bytes all pass plainByte as
 * Latin-1 at once. Other text goes through ICU, and if any byte was bad it is tried as UTF-16
 * (only with a byte-order mark) and then UTF-8. encodeAppend appends to the caller's buffer and
 * reports the byte count, whether anything was replaced by '?', and the first such character.
 */
#include "document/storage/DocumentFileText.h"

#include "fw/TextEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <vector>

namespace docfile {

namespace {

// Same table as fw::TextEncoding::ShiftJIS.
constexpr const char *kShiftJisTable = "ibm-943_P15A-2003";

// Filled by the callbacks during one conversion: bad is set for any unassigned, illegal or
// irregular input, and firstBad keeps the code point that came first.
struct Flags {
    bool bad = false;
    UChar32 firstBad = -1;
};

// Bytes that are no text read as U+FFFD (the table's own substitute is the control code U+001A).
void U_CALLCONV toUFlag(const void *context, UConverterToUnicodeArgs *args, const char *, int32_t,
                        UConverterCallbackReason reason, UErrorCode *err)
{
    // Only ICU's unassigned, illegal and irregular reasons are bad input; reset, close and clone
    // calls pass through without writing anything.
    if (reason > UCNV_IRREGULAR)
        return;
    static_cast<Flags *>(const_cast<void *>(context))->bad = true;
    static const UChar replacement = 0xFFFD;
    *err = U_ZERO_ERROR;
    // ICU enters the callback with an error set. Clearing it lets the conversion go on after the
    // substitute is written.
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

void U_CALLCONV fromUFlag(const void *context, UConverterFromUnicodeArgs *args, const UChar *units,
                          int32_t length, UChar32 cp, UConverterCallbackReason reason,
                          UErrorCode *err)
{
    if (reason <= UCNV_IRREGULAR) {
        auto *f = static_cast<Flags *>(const_cast<void *>(context));
        // Only the first bad code point of the call is kept; encodeAppend clears the flags before
        // each conversion.
        if (!f->bad)
            f->firstBad = cp;
        f->bad = true;
    }
    // Writes the substitute set on the converter in Impl, "?".
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, cp, reason, err);
}

bool hasUtf16Mark(const char *p, qsizetype len)
{
    if (len < 2)
        return false;
    const auto a = static_cast<unsigned char>(p[0]), b = static_cast<unsigned char>(p[1]);
    // A byte-order mark in either order, FE FF or FF FE.
    return (a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE);
}

} // namespace

// Each direction has its own converter because each carries its own callback and context. scratch
// is reused by decode and only ever grows.
struct ShiftJisCodec::Impl {
    UConverter *toU = nullptr;
    UConverter *fromU = nullptr;
    Flags toFlags, fromFlags;
    std::vector<UChar> scratch;

    Impl()
    {
        UErrorCode err = U_ZERO_ERROR;
        toU = ucnv_open(kShiftJisTable, &err);
        err = U_ZERO_ERROR;
        // A converter that fails to open stays null; decode and encodeAppend check for that before
        // using it.
        fromU = ucnv_open(kShiftJisTable, &err);
        if (toU) {
            err = U_ZERO_ERROR;
            ucnv_setToUCallBack(toU, toUFlag, &toFlags, nullptr, nullptr, &err);
        }
        if (fromU) {
            err = U_ZERO_ERROR;
            ucnv_setFromUCallBack(fromU, fromUFlag, &fromFlags, nullptr, nullptr, &err);
            err = U_ZERO_ERROR;
            ucnv_setSubstChars(fromU, "?", 1, &err);
        }
    }
    ~Impl()
    {
        if (toU)
            ucnv_close(toU);
        if (fromU)
            ucnv_close(fromU);
    }
};

ShiftJisCodec::ShiftJisCodec() : d(std::make_unique<Impl>()) {}
ShiftJisCodec::~ShiftJisCodec() = default;

QString ShiftJisCodec::decode(const char *data, qsizetype len)
{
    if (len <= 0)
        return {};
    qsizetype i = 0;
    while (i < len && plainByte(static_cast<unsigned char>(data[i])))
        ++i;
    if (i == len)
        return QString::fromLatin1(data, len);

    QString sjis;
    // A missing converter counts as bad input, so the Unicode forms are still tried.
    d->toFlags.bad = !d->toU;
    if (d->toU) {
        // One byte never gives more than one UTF-16 unit in this table; the margin covers the
        // substitutes of a broken sequence.
        const auto cap = static_cast<size_t>(len) + 8;
        if (d->scratch.size() < cap)
            d->scratch.resize(cap);
        UErrorCode err = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(d->toU, d->scratch.data(), static_cast<int32_t>(cap), data,
                                        static_cast<int32_t>(len), &err);
        if (U_SUCCESS(err)) {
            sjis = QString(reinterpret_cast<const QChar *>(d->scratch.data()), n);
            if (fw::textenc::hasMovedControls(data, len))
                fw::textenc::restoreShiftJisControls(sjis.data(), sjis.size());
        } else
            d->toFlags.bad = true;
    }
    // With every byte read as Shift-JIS the result stands; the Unicode forms are tried only after
    // a failure.
    if (!d->toFlags.bad)
        return sjis;

    // Not Shift-JIS: a text another program stored in a Unicode form?
    const QByteArray raw = QByteArray::fromRawData(data, len);
    bool ok = false;
    if (hasUtf16Mark(data, len)) {
        QString t = fw::TextEncoding(fw::TextEncoding::UTF16).decode(raw, &ok);
        if (ok)
            return t;
    }
    QString t = fw::TextEncoding(fw::TextEncoding::UTF8).decode(raw, &ok);
    if (ok)
        return t;
    // Neither Unicode form fits: the Shift-JIS reading with its U+FFFD substitutes is returned, or
    // an empty string when there was no converter or ICU failed.
    return sjis;
}

ShiftJisCodec::Encoded ShiftJisCodec::encodeAppend(QStringView text, QByteArray &out,
                                                   QString *firstBad)
{
    Encoded r;
    const qsizetype n = text.size();
    if (n == 0)
        return r;
    const QChar *u = text.data();
    qsizetype i = 0;
    // Only UTF-16 units below 0x80 that pass plainByte are copied as single bytes.
    while (i < n && u[i].unicode() < 0x80 && plainByte(static_cast<unsigned char>(u[i].unicode())))
        ++i;
    // out keeps what it held; the new bytes start at this offset and every failure path cuts back
    // to it.
    const qsizetype start = out.size();
    if (i == n) {
        out.resize(start + n);
        char *dst = out.data() + start;
        for (qsizetype k = 0; k < n; ++k)
            dst[k] = static_cast<char>(u[k].unicode());
        r.bytes = n;
        return r;
    }
    // Without a converter each UTF-16 unit becomes one '?', and firstBad is left as it was.
    if (!d->fromU) {
        out.append(QByteArray(n, '?'));
        r.bytes = n;
        r.bad = true;
        return r;
    }
    // The JIS forms that input methods type take the bytes of their Windows forms.
    QString prepared;
    if (fw::textenc::prepareForWriting(fw::TextEncoding::ShiftJIS, u, n, prepared))
        u = prepared.constData();
    d->fromFlags = {};
    // ICU's bound for n units at 2 bytes per character, plus a margin: n = 10 gives (10 + 10) * 2
    // + 8 = 48 bytes.
    const qsizetype cap = UCNV_GET_MAX_BYTES_FOR_STRING(n, 2) + 8;
    out.resize(start + cap);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(d->fromU, out.data() + start, static_cast<int32_t>(cap),
                                            reinterpret_cast<const UChar *>(u),
                                            static_cast<int32_t>(n), &err);
    // A failed conversion drops its partial bytes and writes one '?' per unit instead.
    if (U_FAILURE(err)) {
        out.resize(start);
        out.append(QByteArray(n, '?'));
        r.bytes = n;
        r.bad = true;
        return r;
    }
    // Shrinks the buffer to what ICU wrote.
    out.resize(start + written);
    r.bytes = written;
    r.bad = d->fromFlags.bad;
    // A caller's firstBad that already holds a character is kept, so across several calls it names
    // the first bad character of all of them. With no code point recorded it becomes U+FFFD.
    if (r.bad && firstBad && firstBad->isEmpty()) {
        const UChar32 cp = d->fromFlags.firstBad;
        *firstBad = cp >= 0 ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1)
                            : QString(QChar(0xFFFD));
    }
    return r;
}

} // namespace docfile
