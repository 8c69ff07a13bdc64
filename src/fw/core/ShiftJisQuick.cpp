#include "fw/core/ShiftJisQuick.h"

#include "fw/core/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace fw::sjisquick {

namespace {

// No byte or pair of Shift-JIS reads as U+FFFF, so it marks what the tables are not sure of.
constexpr char16_t kNotSure = 0xFFFF;

struct SureReadings {
    std::array<char16_t, 256> single;
    // Indexed by (lead - 0x80) << 8 | trail.
    std::array<char16_t, 0x8000> pair;
    // Every ASCII byte that is sure reads as itself, so that a run of them can be widened whole.
    bool asciiSelf = true;
};

// The bytes the Shift-JIS table moves (and the reading puts back): left to the slow road, which
// decides from the bytes of the whole piece whether to put them back.
bool isMovedControl(unsigned v)
{
    return v == 0x1A || v == 0x1C || v == 0x7F;
}

// What the slow road reads the bytes as, when it is one plain unit; kNotSure otherwise.
char16_t plainUnit(const QByteArray &bytes)
{
    bool ok = false;
    const QString text = TextEncoding(TextEncoding::ShiftJIS).decode(bytes, &ok);
    if (!ok || text.size() != 1)
        return kNotSure;
    const char16_t u = text.front().unicode();
    return u == 0xFFFD || isMovedControl(u) ? kNotSure : u;
}

char16_t singleReading(unsigned b)
{
    if (isMovedControl(b))
        return kNotSure;
    const char c = static_cast<char>(b);
    const char16_t u = plainUnit(QByteArray(1, c));
    // A byte that starts a pair when a trail follows is no character by itself ('A' is a trail).
    bool ok = false;
    const QString withA = TextEncoding(TextEncoding::ShiftJIS).decode(QByteArray(1, c) + 'A', &ok);
    return ok && withA.size() == 2 && withA[0].unicode() == u && withA[1] == u'A' ? u : kNotSure;
}

std::unique_ptr<SureReadings> readEveryByteAndPair()
{
    auto r = std::make_unique<SureReadings>();
    for (unsigned b = 0; b < 256; ++b) {
        r->single[b] = singleReading(b);
        if (b < 0x80 && !isMovedControl(b) && r->single[b] != b)
            r->asciiSelf = false;
    }
    r->pair.fill(kNotSure);
    QByteArray two(2, '\0');
    for (unsigned lead = 0x80; lead < 256; ++lead) {
        if (r->single[lead] != kNotSure)
            continue;
        two[0] = static_cast<char>(lead);
        for (unsigned trail = 0; trail < 256; ++trail) {
            if (isMovedControl(trail))
                continue;
            two[1] = static_cast<char>(trail);
            r->pair[(lead - 0x80) << 8 | trail] = plainUnit(two);
        }
    }
    return r;
}

const SureReadings &sureReadings()
{
    // Made on the first Shift-JIS text read, by whichever thread reads it first.
    static const std::unique_ptr<SureReadings> readings = readEveryByteAndPair();
    return *readings;
}

#ifdef __SSE2__
// Widens whole blocks of 16 plain ASCII bytes; gives the bytes done (also units, one each). May
// write up to 16 units past what it gives, never past n.
qsizetype widenAscii(const unsigned char *p, qsizetype n, char16_t *out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c1a = _mm_set1_epi8(0x1A), c1c = _mm_set1_epi8(0x1C), c7f = _mm_set1_epi8(0x7F);
    qsizetype i = 0;
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i moved = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, c1a), _mm_cmpeq_epi8(v, c1c)),
                                           _mm_cmpeq_epi8(v, c7f));
        const unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, moved)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(v, zero));
        if (stop)
            return i + __builtin_ctz(stop);
        i += 16;
    }
    return i;
}
#endif

} // namespace

qsizetype decodeSure(const char *bytes, qsizetype n, char16_t *out, qsizetype *units)
{
    const SureReadings &r = sureReadings();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0, w = 0;
    while (i < n) {
#ifdef __SSE2__
        // Runs of ASCII are most of a typical file; a short one is not worth the setup.
        if (r.asciiSelf && p[i] < 0x80 && n - i >= 16) {
            const qsizetype k = widenAscii(p + i, n - i, out + w);
            i += k;
            w += k;
            if (i >= n)
                break;
        }
#endif
        const unsigned b = p[i];
        if (const char16_t u = r.single[b]; u != kNotSure) {
            out[w++] = u;
            ++i;
            continue;
        }
        if (b < 0x80 || i + 1 >= n)
            break;
        const char16_t u = r.pair[(b - 0x80) << 8 | p[i + 1]];
        if (u == kNotSure)
            break;
        out[w++] = u;
        i += 2;
    }
    *units = w;
    return i;
}

} // namespace fw::sjisquick
