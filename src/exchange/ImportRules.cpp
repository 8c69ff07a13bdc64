#include "exchange/ImportRules.h"

#include "common/JapaneseEncodings.h"
#include "fw/core/TextEncoding.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exchange {

namespace {

const QChar kYen(0x00A5);
const QChar kFullComma(0xFF0C);
const QChar kFullBackslash(0xFF3C);
const QChar kTab(0x0009);

const QString &placeholder()
{
    static const QString p = QString(kYen) + kFullComma;
    return p;
}

} // namespace

SeparatorFlags separatorFlags(int32_t code)
{
    if (code == -2)
        return {false, true, false};
    if (code == -1)
        return {true, false, false};
    // C++ division truncates toward zero, as the rule wants.
    return {code / 100 >= 1, (code % 100) / 10 >= 1, code % 10 >= 1};
}

bool readsQuotedFields(const ImportOptions &o)
{
    return o.cutQuotes && (o.sepCode == -1 || o.sepCode == -2);
}

QString gReduceSpaceES(const QString &text)
{
    // Most lines hold no escape character at all: nothing to copy then.
    if (!text.contains(u'\\') && !text.contains(kYen) && !text.contains(kFullBackslash))
        return text;
    // Each escape character before a comma becomes the placeholder, in one pass: no escape's
    // placeholder makes or unmakes another's pair, so this is the three rewrites one after the
    // other.
    const auto *p = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    QString t(n, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(t.data());
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = p[i];
        if (i + 1 < n && p[i + 1] == u',' &&
            (ch == u'\\' || ch == kYen.unicode() || ch == kFullBackslash.unicode())) {
            out[w++] = kYen.unicode();
            out[w++] = kFullComma.unicode();
            ++i;
        } else {
            out[w++] = ch;
        }
    }
    return t;
}

QString collapseBlanks(const QString &text)
{
    // One pass, no list of pieces: a line of a million blanks costs what the line costs.
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar ch : text) {
        if (ch == u' ') {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += ch;
    }
    return out;
}

QString gReduceSpace(const QString &line, const SeparatorFlags &flags, QString &delimiter,
                     bool backslashComma)
{
    const QString text = backslashComma ? gReduceSpaceES(line) : line;
    const QString tab(kTab);
    const bool c = flags.comma, t = flags.tab, s = flags.space;
    if (c && !t && !s) {
        delimiter = QStringLiteral(",");
        return text;
    }
    if (!c && t && !s) {
        delimiter = tab;
        return text;
    }
    if (!c && !t && s) {
        delimiter = QStringLiteral(" ");
        return collapseBlanks(text);
    }
    if (c && t && !s) {
        delimiter = tab;
        return QString(text).replace(u',', kTab);
    }
    if (c && !t && s) {
        delimiter = QStringLiteral(",");
        return collapseBlanks(text).replace(u' ', u',');
    }
    if (!c && t && s) {
        delimiter = tab;
        return collapseBlanks(text).replace(u' ', kTab);
    }
    if (c && t && s) {
        delimiter = tab;
        return collapseBlanks(text).replace(u' ', kTab).replace(u',', kTab);
    }
    return QString();
}

int countFields(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return 0;
    if (separator.isEmpty())
        return 1;
    return int(text.count(separator)) + 1;
}

QString LoadFileTextCSV(const QString &field, const ImportOptions &o)
{
    QString text = field;
    if (o.backslashComma && text.contains(kYen))
        text.replace(placeholder(), QStringLiteral(","));
    if (o.sepCode != -1)
        return text;
    if (!o.cutQuotes && !o.cutZeros)
        return text;
    const bool quoted = !text.isEmpty() && text.front() == u'"' && text.back() == u'"';
    if (quoted) {
        if (o.cutQuotes)
            text = text.size() <= 2 ? QString() : text.mid(1, text.size() - 2);
        return text;
    }
    if (o.cutZeros)
        text = trimNumberZeros(text);
    return text;
}

// Worked on the digits themselves rather than through a double, so that a long number keeps
// every digit and no rounding creeps in.
QString trimNumberZeros(const QString &field)
{
    qsizetype i = 0;
    const qsizetype n = field.size();
    bool negative = false;
    if (i < n && field.at(i) == u'-') {
        negative = true;
        ++i;
    }
    QString whole, fraction;
    bool point = false;
    for (; i < n; ++i) {
        const QChar ch = field.at(i);
        if (ch >= u'0' && ch <= u'9')
            (point ? fraction : whole) += ch;
        else if (ch == u'.' && !point)
            point = true;
        else
            break;
    }
    const bool hasDigit = !whole.isEmpty() || !fraction.isEmpty();
    const auto allZero = [](const QString &s) {
        for (const QChar ch : s)
            if (ch != u'0')
                return false;
        return true;
    };
    if (!hasDigit || (allZero(whole) && allZero(fraction))) {
        // The value is zero (or there is no number at all).
        if (!field.contains(u'0'))
            return field;
        for (const QChar ch : field)
            if (ch != u'0' && ch != u'.')
                return field;
        return QStringLiteral("0");
    }
    qsizetype lead = 0;
    while (lead < whole.size() && whole.at(lead) == u'0')
        ++lead;
    whole = whole.mid(lead);
    qsizetype end = fraction.size();
    while (end > 0 && fraction.at(end - 1) == u'0')
        --end;
    fraction.truncate(end);
    QString out = negative ? QStringLiteral("-") : QString();
    out += whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

bool decodePieces(const QByteArray &bytes, const QString &encoding, qsizetype pieceBytes, bool *whole,
                  const std::function<bool(QStringView text, qint64 done, qint64 total, bool last)> &take,
                  QList<QByteArray> *unread)
{
    using fw::TextEncoding;
    const TextEncoding enc = encoding == u"Auto"
                                 ? TextEncoding::guessJapanese(bytes).value_or(TextEncoding::systemDefault())
                                 : JapaneseEncodings::encodingNamed(encoding);
    // UTF-16 without a mark is read in the byte order the whole text shows.
    const bool little = enc.kind() == TextEncoding::UTF16 && fw::textenc::looksLittleEndian(bytes.constData(), bytes.size());
    fw::TextDecoder decoder(enc, little);
    const qsizetype n = bytes.size(), piece = std::max<qsizetype>(pieceBytes, 1);
    QString text;
    qsizetype at = 0;
    do {
        const qsizetype len = std::min(piece, n - at);
        decoder.decode(QByteArrayView(bytes).sliced(at, len), at + len >= n, text);
        at += len;
        if (!take(text, at, n, at >= n))
            return false;
    } while (at < n);
    if (whole)
        *whole = decoder.ok();
    if (unread)
        *unread = decoder.firstUnread();
    return true;
}

std::optional<QString> decodeText(const QByteArray &bytes, const QString &encoding, bool *whole,
                                  const std::function<bool(qint64, qint64)> &progress, qsizetype pieceBytes)
{
    if (progress && !progress(0, bytes.size()))
        return std::nullopt;
    QString text;
    bool one = true;
    if (!decodePieces(bytes, encoding, pieceBytes, whole, [&](QStringView part, qint64 done, qint64 total, bool last) {
            // One piece: no copy. More: the text is made in one block (no piece gives more
            // characters than it has bytes), never copied to grow.
            if (one && last) {
                text = part.toString();
                return !progress || progress(done, total);
            }
            if (one)
                text.reserve(total);
            one = false;
            text += part;
            return !progress || progress(done, total);
        }))
        return std::nullopt;
    text.squeeze();
    // A byte-order mark is no part of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

namespace {

bool escapeUnit(char16_t ch)
{
    return ch == u'\\' || ch == kYen.unicode() || ch == kFullBackslash.unicode();
}

bool holdsQuote(QStringView line)
{
    return line.contains(QChar(u'"'));
}

qsizetype quoteClosing(const char16_t *p, qsizetype from, qsizetype n)
{
    for (qsizetype i = from; i < n; ++i) {
        if (p[i] != u'"')
            continue;
        if (i + 1 < n && p[i + 1] == u'"') {
            ++i; // a pair: one quote of the text
            continue;
        }
        return i;
    }
    return -1;
}

// The separator that ends a field read as it stands, from its start on: a comma that an escape
// character stands before ends none (gReduceSpaceES makes it part of the field).
qsizetype plainFieldEnd(const char16_t *p, qsizetype from, qsizetype n, char16_t sep, bool escapes)
{
    const bool escaped = escapes && sep == u',';
    for (qsizetype i = from; i < n; ++i)
        if (p[i] == sep && !(escaped && i > from && escapeUnit(p[i - 1])))
            return i;
    return n;
}

// The fields of a text that holds a double quote, from the field that starts at `from`: each
// field(quoted, begin, end), a quoted field's begin..end lying between its quotes (its pairs of
// quotes still doubled). A quoted field is one whose closing quote is followed by the separator
// or the text's end; a quote that has none is an ordinary character of its field. The answer:
// where the quote stands that has no closing quote at all (the field runs on past the text),
// or -1. Each field's quote is looked for at most once beyond the next lone quote, so the walk
// takes the text's length, whatever quotes it holds.
template <typename Field>
qsizetype walkQuoted(const char16_t *p, qsizetype n, qsizetype from, char16_t sep, bool escapes, Field &&field)
{
    qsizetype open = -1;
    qsizetype pos = from;
    for (;;) {
        if (pos < n && p[pos] == u'"') {
            const qsizetype close = quoteClosing(p, pos + 1, n);
            if (close >= 0 && (close + 1 == n || p[close + 1] == sep)) {
                field(true, pos + 1, close);
                if (close + 1 == n)
                    return open;
                pos = close + 2;
                continue;
            }
            if (close < 0 && open < 0)
                open = pos;
        }
        const qsizetype end = plainFieldEnd(p, pos, n, sep, escapes);
        field(false, pos, end);
        if (end == n)
            return open;
        pos = end + 1;
    }
}

} // namespace

qsizetype FieldSplitter::closingQuote(QStringView text, qsizetype from)
{
    return quoteClosing(text.utf16(), from, text.size());
}

qsizetype FieldSplitter::openQuoteFrom(QStringView line, qsizetype from) const
{
    return walkQuoted(line.utf16(), line.size(), from, direct_, o_.backslashComma, [](bool, qsizetype, qsizetype) {});
}

const std::vector<QStringView> &FieldSplitter::byQuotes(QStringView line, int limit)
{
    out_.clear();
    if (scratch_.size() < size_t(std::max(limit, 0)))
        scratch_.resize(size_t(limit));
    const char16_t *p = line.utf16();
    const bool zeros = o_.sepCode == -1 && o_.cutZeros;
    size_t k = 0;
    open_ = walkQuoted(p, line.size(), 0, direct_, o_.backslashComma, [&](bool quoted, qsizetype b, qsizetype e) {
        if (k >= size_t(std::max(limit, 0)))
            return;
        const QStringView f = line.sliced(b, e - b);
        QString &scratch = scratch_[k++];
        if (quoted) {
            // As it stands between the quotes (escapes and numbers too), each pair one quote.
            if (!holdsQuote(f)) {
                out_.push_back(f);
                return;
            }
            scratch.resize(0);
            for (qsizetype i = 0; i < f.size(); ++i) {
                scratch += f[i];
                if (f[i] == u'"')
                    ++i;
            }
            out_.push_back(scratch);
            return;
        }
        // Any other field as the first road reads it: its escapes, its quotes at both ends, its
        // number.
        bool asIs = !zeros;
        for (qsizetype i = 0; asIs && i < f.size(); ++i)
            asIs = f[i] != u'"' && !(o_.backslashComma && escapeUnit(f[i].unicode()));
        if (asIs) {
            out_.push_back(f);
            return;
        }
        const QString text = f.toString();
        scratch = LoadFileTextCSV(o_.backslashComma ? gReduceSpaceES(text) : text, o_);
        out_.push_back(scratch);
    });
    return out_;
}

FieldSplitter::FieldSplitter(const ImportOptions &options) : o_(options), flags_(separatorFlags(options.sepCode))
{
    if (flags_.comma && !flags_.tab && !flags_.space)
        direct_ = u',';
    else if (!flags_.comma && flags_.tab && !flags_.space)
        direct_ = u'\t';
    quotes_ = direct_ != 0 && readsQuotedFields(options);
}

bool FieldSplitter::plain(QStringView line) const
{
    if (!direct_)
        return false;
    if (!o_.backslashComma)
        return true;
    // Only an escaped comma makes gReduceSpaceES rewrite a line; any escape character at all
    // sends the line the long way, which gives the same fields.
    const char16_t *p = line.utf16();
    for (qsizetype i = 0, n = line.size(); i < n; ++i) {
        const char16_t ch = p[i];
        if (ch == u'\\' || ch == kYen.unicode() || ch == kFullBackslash.unicode())
            return false;
    }
    return true;
}

int FieldSplitter::count(QStringView line)
{
    if (quotes_ && holdsQuote(line)) {
        int fields = 0;
        walkQuoted(line.utf16(), line.size(), 0, direct_, o_.backslashComma, [&](bool, qsizetype, qsizetype) { ++fields; });
        return fields;
    }
    if (plain(line)) {
        if (line.isEmpty())
            return 0;
        return int(std::count(line.utf16(), line.utf16() + line.size(), direct_)) + 1;
    }
    return countFields(gReduceSpace(line.toString(), flags_, delimiter_, o_.backslashComma), delimiter_);
}

namespace {

// Whether a field holds a yen sign (any escaped comma's placeholder starts with one): a loop
// here, as a field is a few characters and a call to look for one cost more than the looking.
bool holdsYen(QStringView f)
{
    const char16_t *p = f.utf16();
    for (qsizetype i = 0; i < f.size(); ++i)
        if (p[i] == kYen.unicode())
            return true;
    return false;
}

} // namespace

QStringView FieldSplitter::clean(QStringView f, QString &scratch, bool mayEscape) const
{
    if (mayEscape && o_.backslashComma && holdsYen(f)) {
        // LoadFileTextCSV's steps, into the field's own scratch: each placeholder becomes the
        // comma it stands for; the quotes or zeros are cut from that below.
        scratch.resize(f.size());
        char16_t *d = reinterpret_cast<char16_t *>(scratch.data());
        const char16_t *p = f.utf16();
        qsizetype m = 0;
        for (qsizetype i = 0; i < f.size(); ++i) {
            if (p[i] == kYen.unicode() && i + 1 < f.size() && p[i + 1] == kFullComma.unicode()) {
                d[m++] = u',';
                ++i;
            } else {
                d[m++] = p[i];
            }
        }
        scratch.resize(m);
        f = scratch;
    }
    if (o_.sepCode != -1 || (!o_.cutQuotes && !o_.cutZeros))
        return f;
    const bool quoted = !f.isEmpty() && f.front() == u'"' && f.back() == u'"';
    if (quoted)
        return !o_.cutQuotes ? f : f.size() <= 2 ? QStringView() : f.sliced(1, f.size() - 2);
    if (o_.cutZeros) {
        scratch = trimNumberZeros(f.toString());
        return scratch;
    }
    return f;
}

namespace {

// findCuts's loop, made for each choice of what sends a line the long way, so that a line of a
// file that quotes nothing pays for no look at quotes and no branch on what to look for.
template <bool Escapes, bool Quotes>
bool separatorsWhereTheyStand(const char16_t *p, qsizetype n, char16_t direct, size_t wanted, std::vector<qsizetype> &cuts)
{
    const auto special = [](char16_t ch) {
        return (Escapes && (ch == u'\\' || ch == kYen.unicode() || ch == kFullBackslash.unicode())) ||
               (Quotes && ch == u'"');
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i sep = _mm_set1_epi16(short(direct));
    const __m128i backslash = _mm_set1_epi16(short(u'\\')), yen = _mm_set1_epi16(short(kYen.unicode())),
                  fullBackslash = _mm_set1_epi16(short(kFullBackslash.unicode())), quote = _mm_set1_epi16(short(u'"'));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if constexpr (Escapes || Quotes) {
            __m128i e = _mm_setzero_si128();
            if constexpr (Escapes)
                e = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, backslash), _mm_cmpeq_epi16(v, yen)),
                                 _mm_cmpeq_epi16(v, fullBackslash));
            if constexpr (Quotes)
                e = _mm_or_si128(e, _mm_cmpeq_epi16(v, quote));
            if (_mm_movemask_epi8(e))
                return false;
        }
        for (auto m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, sep))); m; m &= m - 1) {
            const int bit = __builtin_ctz(m);
            m &= ~(1u << bit); // each unit sets two bits
            if (cuts.size() < wanted)
                cuts.push_back(i + bit / 2);
        }
    }
#endif
    for (; i < n; ++i) {
        const char16_t ch = p[i];
        if (ch == direct) {
            if (cuts.size() < wanted)
                cuts.push_back(i);
        } else if (special(ch)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool FieldSplitter::findCuts(QStringView line, int limit, std::vector<qsizetype> &cuts) const
{
    // One pass over the line finds its separators, up to the fields wanted, and (when escaped
    // commas are read) any escape character, or (when quoted fields are) any double quote, each
    // of which sends the line the long way instead. Eight units at a time where the processor
    // compares them together.
    if (!direct_)
        return false;
    const char16_t *p = line.utf16();
    const qsizetype n = line.size();
    const size_t wanted = cuts.size() + size_t(std::max(limit, 1));
    if (o_.backslashComma)
        return quotes_ ? separatorsWhereTheyStand<true, true>(p, n, direct_, wanted, cuts)
                       : separatorsWhereTheyStand<true, false>(p, n, direct_, wanted, cuts);
    return quotes_ ? separatorsWhereTheyStand<false, true>(p, n, direct_, wanted, cuts)
                   : separatorsWhereTheyStand<false, false>(p, n, direct_, wanted, cuts);
}

const std::vector<QStringView> &FieldSplitter::split(QStringView line, int limit)
{
    open_ = -1;
    cuts_.clear();
    if (findCuts(line, limit, cuts_))
        return fromCuts(line, limit, cuts_.data(), cuts_.size());
    return longRoad(line, limit);
}

const std::vector<QStringView> &FieldSplitter::longRoad(QStringView line, int limit)
{
    if (quotes_ && holdsQuote(line))
        return byQuotes(line, limit);
    if (direct_) {
        // An escape in a line cut at its one separator: its escaped commas are rewritten in a
        // copy of the line (the same length), as those of the lines whose cuts come found ahead.
        line_.assign(line.utf16(), line.utf16() + line.size());
        cuts_.clear();
        rewriteEscapes(line_.data(), line.size(), limit, cuts_);
        return fromCuts(QStringView(line_.data(), line.size()), limit, cuts_.data(), cuts_.size(), true);
    }
    return rewritten(line, limit);
}

const std::vector<QStringView> &FieldSplitter::split(QStringView line, int limit, const Cuts &cuts)
{
    open_ = -1;
    if (cuts.plain || cuts.escapesRewritten)
        return fromCuts(line, limit, cuts.at, cuts.count, cuts.escapesRewritten);
    return longRoad(line, limit);
}

void FieldSplitter::rewriteEscapes(char16_t *p, qsizetype n, int limit, std::vector<qsizetype> &cuts) const
{
    // gReduceSpaceES's one pass, in place; a single separator leaves the rest as it is.
    const size_t wanted = cuts.size() + size_t(std::max(limit, 1));
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = p[i];
        if (i + 1 < n && p[i + 1] == u',' &&
            (ch == u'\\' || ch == kYen.unicode() || ch == kFullBackslash.unicode())) {
            p[i] = kYen.unicode();
            p[++i] = kFullComma.unicode();
        } else if (ch == direct_ && cuts.size() < wanted) {
            cuts.push_back(i);
        }
    }
}

const std::vector<QStringView> &FieldSplitter::fromCuts(QStringView line, int limit, const qsizetype *at, size_t count,
                                                        bool escapesRewritten)
{
    out_.clear();
    if (scratch_.size() < size_t(std::max(limit, 0)))
        scratch_.resize(size_t(limit));
    if (line.isEmpty())
        return out_;
    // Each field runs to the next separator, the last to the line's end; a plain line holds no
    // escape, so no field needs looking at again.
    // Where the clean-up takes no copy (no trailing zeros cut), it is done here, field by field
    // without a call: most lines pass this way.
    const bool asIs = o_.sepCode != -1 || (!o_.cutQuotes && !o_.cutZeros);
    const bool inPlace = asIs || !o_.cutZeros;
    const size_t fields = std::min(count + 1, size_t(std::max(limit, 0)));
    out_.reserve(fields);
    qsizetype pos = 0;
    for (size_t k = 0; k < fields; ++k) {
        const qsizetype end = k < count ? at[k] : line.size();
        const QStringView f = line.sliced(pos, end - pos);
        if (escapesRewritten && holdsYen(f)) {
            out_.push_back(clean(f, scratch_[k], true));
        } else if (asIs) {
            out_.push_back(f);
        } else if (inPlace) {
            // Quotes are cut from a field quoted at both ends; any other stays as it is.
            const bool quoted = !f.isEmpty() && f.front() == u'"' && f.back() == u'"';
            out_.push_back(!quoted ? f : f.size() <= 2 ? QStringView() : f.sliced(1, f.size() - 2));
        } else {
            out_.push_back(clean(f, scratch_[k], false));
        }
        if (end == line.size())
            break;
        pos = end + 1;
    }
    return out_;
}

const std::vector<QStringView> &FieldSplitter::rewritten(QStringView line, int limit)
{
    out_.clear();
    if (scratch_.size() < size_t(std::max(limit, 0)))
        scratch_.resize(size_t(limit));
    // The rewritten line is cut where it lies, and only as far as the fields wanted.
    normal_ = gReduceSpace(line.toString(), flags_, delimiter_, o_.backslashComma);
    if (normal_.isEmpty())
        return out_;
    const QStringView all(normal_);
    qsizetype pos = 0;
    for (int k = 0; k < limit; ++k) {
        qsizetype end = delimiter_.isEmpty() ? -1 : all.indexOf(delimiter_, pos);
        if (end < 0)
            end = all.size();
        out_.push_back(clean(all.sliced(pos, end - pos), scratch_[size_t(k)], true));
        if (end == all.size())
            break;
        pos = end + delimiter_.size();
    }
    return out_;
}

} // namespace exchange
