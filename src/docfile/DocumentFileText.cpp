#include "docfile/DocumentFileText.h"

#include "fw/core/TextEncoding.h"
#include "model/CellView.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/uset.h>

#include <vector>

namespace docfile {

namespace {

// Same table as fw::TextEncoding::ShiftJIS.
constexpr const char *kShiftJisTable = "ibm-943_P15A-2003";

struct Flags {
    bool bad = false;
    UChar32 firstBad = -1;
};

// Bytes that are no text read as U+FFFD (the table's own substitute is the control code U+001A).
void U_CALLCONV toUFlag(const void *context, UConverterToUnicodeArgs *args, const char *, int32_t,
                        UConverterCallbackReason reason, UErrorCode *err)
{
    if (reason > UCNV_IRREGULAR)
        return;
    static_cast<Flags *>(const_cast<void *>(context))->bad = true;
    static const UChar replacement = 0xFFFD;
    *err = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

void U_CALLCONV fromUFlag(const void *context, UConverterFromUnicodeArgs *args, const UChar *units,
                          int32_t length, UChar32 cp, UConverterCallbackReason reason,
                          UErrorCode *err)
{
    if (reason <= UCNV_IRREGULAR) {
        auto *f = static_cast<Flags *>(const_cast<void *>(context));
        if (!f->bad)
            f->firstBad = cp;
        f->bad = true;
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, cp, reason, err);
}

bool hasUtf16Mark(const char *p, qsizetype len)
{
    if (len < 2)
        return false;
    const auto a = static_cast<unsigned char>(p[0]), b = static_cast<unsigned char>(p[1]);
    return (a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE);
}

// The table as lookups, for the texts of a million cells: one converter call per cell costs
// more than the conversion itself. Each entry is what the converter gives for that one character
// or byte sequence (the table is stateless, so a sequence converts the same inside any text);
// whatever is not in them (broken bytes, unmappable characters, surrogates) takes the
// converter's road, so that every text converts exactly as it always did. Reading and writing
// each have their own, made when first needed: opening a document needs only the first, an
// import saved as a document only the second, and each costs tens of thousands of converter
// calls to make.

// The table's converter, reporting what it could not convert in flags.
struct FlaggedConverter {
    UConverter *cnv = nullptr;
    Flags flags;
    FlaggedConverter()
    {
        UErrorCode err = U_ZERO_ERROR;
        cnv = ucnv_open(kShiftJisTable, &err);
        if (!cnv)
            return;
        err = U_ZERO_ERROR;
        ucnv_setToUCallBack(cnv, toUFlag, &flags, nullptr, nullptr, &err);
        err = U_ZERO_ERROR;
        ucnv_setFromUCallBack(cnv, fromUFlag, &flags, nullptr, nullptr, &err);
    }
    ~FlaggedConverter()
    {
        if (cnv)
            ucnv_close(cnv);
    }
    FlaggedConverter(const FlaggedConverter &) = delete;
    FlaggedConverter &operator=(const FlaggedConverter &) = delete;
};

// Bytes to characters.
struct ReadTables {
    bool singleOk[256] = {};
    char16_t single[256] = {};
    char16_t dbl[128 * 256] = {}; // lead 0x80..0xFF, any trail; 0: not a character
    bool ok = false;

    ReadTables()
    {
        FlaggedConverter c;
        if (!c.cnv)
            return;
        UChar u[4];
        const auto toU = [&](const char *b, int32_t n) -> int32_t {
            c.flags = {};
            UErrorCode e = U_ZERO_ERROR;
            const int32_t k = ucnv_toUChars(c.cnv, u, 4, b, n, &e);
            return U_SUCCESS(e) && !c.flags.bad && k == 1 ? int32_t(u[0]) : -1;
        };
        for (int b = 0; b < 256; ++b) {
            const char ch = char(b);
            const int32_t v = toU(&ch, 1);
            if (v < 0)
                continue;
            singleOk[b] = true;
            // The control bytes the table moves come back to their own places, as decode does.
            single[b] = b == 0x1A || b == 0x1C || b == 0x7F ? char16_t(b) : char16_t(v);
        }
        for (int lead = 0x80; lead < 0x100; ++lead) {
            if (singleOk[lead])
                continue;
            for (int trail = 0x40; trail < 0x100; ++trail) {
                const char b[2] = {char(lead), char(trail)};
                const int32_t v = toU(b, 2);
                if (v > 0)
                    dbl[(lead - 0x80) * 256 + trail] = char16_t(v);
            }
        }
        ok = true;
    }
};

// Characters to bytes.
struct WriteTable {
    uint16_t bytes[0x10000] = {}; // 1..0xFF one byte, above two (lead, trail); 0: not here
                                  // (of the character's written form, see encodeAppend)
    bool ok = false;

    // The characters the table can write (as it says), in one call of the converter, each
    // after a NUL so that no two of them can be taken as one sequence: one call per character
    // cost a quarter of a whole small import and save, most of it in the characters that are
    // not there. A character the table cannot write after all is skipped, so it gives no
    // bytes; the converter says which character each byte came from.
    WriteTable()
    {
        UErrorCode err = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(kShiftJisTable, &err);
        if (!cnv)
            return;
        err = U_ZERO_ERROR;
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &err);
        // The table's characters as ranges, laid out as one flag per unit.
        USet *set = uset_openEmpty();
        err = U_ZERO_ERROR;
        ucnv_getUnicodeSet(cnv, set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &err);
        std::vector<bool> writable(0x10000, U_FAILURE(err));
        for (int32_t i = 0, items = U_SUCCESS(err) ? uset_getItemCount(set) : 0; i < items; ++i) {
            UChar32 first = 0, last = -1;
            UErrorCode e = U_ZERO_ERROR;
            if (uset_getItem(set, i, &first, &last, nullptr, 0, &e) != 0)
                continue; // a string, not a range
            for (UChar32 c = first; c <= last && c < 0x10000; ++c)
                writable[size_t(c)] = true;
        }
        uset_close(set);
        std::vector<UChar> in;
        std::vector<char16_t> charAt; // the character each unit of in stands for; 0 for a NUL
        in.reserve(2 * 0x10000);
        charAt.reserve(2 * 0x10000);
        for (int32_t ch = 1; ch < 0x10000; ++ch) {
            if (ch >= 0xD800 && ch < 0xE000)
                continue;
            // A character typed in an input method's JIS form takes its Windows form's bytes,
            // as encodeAppend writes it: the lookup covers that step too.
            const QChar typed{char16_t(ch)};
            QString windowsForm;
            const bool changed = fw::textenc::prepareForWriting(fw::TextEncoding::ShiftJIS, &typed, 1, windowsForm);
            const UChar written = changed ? UChar(windowsForm.at(0).unicode()) : UChar(ch);
            if (!writable[written])
                continue;
            in.push_back(0);
            charAt.push_back(0);
            in.push_back(written);
            charAt.push_back(char16_t(ch));
        }
        std::vector<char> out(4 * in.size());
        std::vector<int32_t> from(out.size());
        char *target = out.data();
        int32_t *offsets = from.data();
        const UChar *source = in.data();
        err = U_ZERO_ERROR;
        ucnv_fromUnicode(cnv, &target, out.data() + out.size(), &source, in.data() + in.size(), offsets, true, &err);
        ucnv_close(cnv);
        if (U_FAILURE(err))
            return;
        const qsizetype written = target - out.data();
        for (qsizetype i = 0; i < written;) {
            const int32_t unit = from[i];
            qsizetype n = 1;
            while (i + n < written && from[i + n] == unit)
                ++n;
            const char16_t ch = unit >= 0 && size_t(unit) < charAt.size() ? charAt[size_t(unit)] : 0;
            const auto b0 = uint8_t(out[i]);
            if (ch && n == 1 && b0 != 0)
                bytes[ch] = b0;
            else if (ch && n == 2 && b0 > 0)
                bytes[ch] = uint16_t(b0 << 8 | uint8_t(out[i + 1]));
            i += n;
        }
        ok = true;
    }
};

const ReadTables &readTables()
{
    static const ReadTables t;
    return t;
}

const WriteTable &writeTable()
{
    static const WriteTable t;
    return t;
}

// The units of these bytes by the tables into d (room for len units): how many, or -1 where a
// byte sequence is not in them.
qsizetype decodeByTable(const ReadTables &t, const char *data, qsizetype len, char16_t *d)
{
    if (!t.ok)
        return -1;
    qsizetype n = 0;
    for (qsizetype i = 0; i < len; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (t.singleOk[b]) {
            d[n++] = t.single[b];
            continue;
        }
        if (b < 0x80 || i + 1 >= len)
            return -1;
        const char16_t u = t.dbl[(b - 0x80) * 256 + static_cast<unsigned char>(data[++i])];
        if (!u)
            return -1;
        d[n++] = u;
    }
    return n;
}

// The bytes of a text by the tables, appended to out, or false (out as it was) where a
// character is not in them.
bool encodeByTable(const QChar *u, qsizetype n, QByteArray &out)
{
    const WriteTable &t = writeTable();
    if (!t.ok)
        return false;
    const qsizetype start = out.size();
    out.resize(start + 2 * n);
    char *d = out.data() + start;
    for (qsizetype i = 0; i < n; ++i) {
        const uint16_t v = t.bytes[u[i].unicode()];
        if (!v) {
            out.resize(start);
            return false;
        }
        if (v > 0xFF)
            *d++ = char(v >> 8);
        *d++ = char(v);
    }
    out.resize(d - out.constData());
    return true;
}

} // namespace

struct ShiftJisCodec::Impl {
    const ReadTables *reading = nullptr; // looked up once, when first needed, not for every text
    UConverter *toU = nullptr;
    UConverter *fromU = nullptr;
    Flags toFlags, fromFlags;
    std::vector<UChar> scratch;

    Impl()
    {
        UErrorCode err = U_ZERO_ERROR;
        toU = ucnv_open(kShiftJisTable, &err);
        err = U_ZERO_ERROR;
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

qsizetype ShiftJisCodec::decodeInto(const char *data, qsizetype len, char16_t *out)
{
    if (len <= 0)
        return 0;
    // As decode reads plain text: each byte its own character, written as it is found plain, so
    // that a plain text (most are) is passed over once. Any other is read from its start by the
    // tables, over what was written.
    qsizetype i = 0;
    for (; i < len && plainByte(static_cast<unsigned char>(data[i])); ++i)
        out[i] = char16_t(static_cast<unsigned char>(data[i]));
    if (i == len)
        return len;
    if (!d->reading)
        d->reading = &readTables();
    return decodeByTable(*d->reading, data, len, out);
}

QString ShiftJisCodec::decode(const char *data, qsizetype len)
{
    if (len <= 0)
        return {};
    qsizetype i = 0;
    while (i < len && plainByte(static_cast<unsigned char>(data[i])))
        ++i;
    if (i == len)
        return QString::fromLatin1(data, len);

    // Through the scratch buffer, so that the text is made at its exact size: Japanese text has
    // fewer units than bytes, and a million cells keep whatever room they are given.
    if (d->scratch.size() < size_t(len) + 8)
        d->scratch.resize(size_t(len) + 8);
    const qsizetype units = decodeByTable(readTables(), data, len, reinterpret_cast<char16_t *>(d->scratch.data()));
    if (units >= 0)
        return QString(reinterpret_cast<const QChar *>(d->scratch.data()), units);
    QString sjis;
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
    return sjis;
}

qsizetype ShiftJisCodec::encodeInto(QStringView text, char *out)
{
    // As encodeAppend writes: plain text byte for byte, any other text wholly by the lookup.
    const char16_t *u = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n && u[i] < 0x80; ++i)
        out[i] = static_cast<char>(u[i]);
    if (i == n)
        return n;
    const WriteTable &t = writeTable();
    if (!t.ok)
        return -1;
    char *d = out;
    for (qsizetype k = 0; k < n; ++k) {
        const uint16_t v = t.bytes[u[k]];
        if (!v)
            return -1;
        if (v > 0xFF)
            *d++ = char(v >> 8);
        *d++ = char(v);
    }
    return d - out;
}

qsizetype ShiftJisCodec::encodeKanaInto(const char *bytes, qsizetype n, char *out)
{
    const WriteTable &t = writeTable();
    if (!t.ok)
        return -1;
    char *d = out;
    for (qsizetype k = 0; k < n; ++k) {
        const uint16_t v = t.bytes[model::CellView::kanaChar(uchar(bytes[k]))];
        if (!v)
            return -1;
        if (v > 0xFF)
            *d++ = char(v >> 8);
        *d++ = char(v);
    }
    return d - out;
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
    while (i < n && u[i].unicode() < 0x80 && plainByte(static_cast<unsigned char>(u[i].unicode())))
        ++i;
    const qsizetype start = out.size();
    if (i == n) {
        out.resize(start + n);
        char *dst = out.data() + start;
        for (qsizetype k = 0; k < n; ++k)
            dst[k] = static_cast<char>(u[k].unicode());
        r.bytes = n;
        return r;
    }
    if (!d->fromU) {
        out.append(QByteArray(n, '?'));
        r.bytes = n;
        r.bad = true;
        return r;
    }
    // The lookup gives the JIS forms that input methods type the bytes of their Windows forms.
    if (encodeByTable(u, n, out)) {
        r.bytes = out.size() - start;
        return r;
    }
    // The JIS forms that input methods type take the bytes of their Windows forms, and kana
    // with a combining sound mark the bytes of the one character they make.
    QString prepared;
    qsizetype m = n;
    if (fw::textenc::prepareForWriting(fw::TextEncoding::ShiftJIS, u, n, prepared)) {
        u = prepared.constData();
        m = prepared.size();
    }
    d->fromFlags = {};
    const qsizetype cap = UCNV_GET_MAX_BYTES_FOR_STRING(m, 2) + 8;
    out.resize(start + cap);
    UErrorCode err = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(d->fromU, out.data() + start, static_cast<int32_t>(cap),
                                            reinterpret_cast<const UChar *>(u),
                                            static_cast<int32_t>(m), &err);
    if (U_FAILURE(err)) {
        out.resize(start);
        out.append(QByteArray(m, '?'));
        r.bytes = m;
        r.bad = true;
        return r;
    }
    out.resize(start + written);
    r.bytes = written;
    r.bad = d->fromFlags.bad;
    if (r.bad && firstBad && firstBad->isEmpty()) {
        const UChar32 cp = d->fromFlags.firstBad;
        *firstBad = cp >= 0 ? QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1)
                            : QString(QChar(0xFFFD));
    }
    return r;
}

bool equalsTrue(QStringView t)
{
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace docfile
