// Which encoding a Japanese text file is in, from its bytes alone: marks, escapes and zero bytes
// first, then how the bytes read as Shift-JIS, EUC-JP and UTF-8.
#include "fw/core/TextEncoding.h"

#include <QIODevice>

#include <algorithm>

namespace fw {

namespace {

// How a byte string reads as Shift-JIS or EUC-JP: characters typical of Japanese text count for
// the reading, invalid sequences against it. Scores are per byte alike: a two-byte character of
// the common kind weighs as much as two half-width kana letters.
struct Reading {
    int invalid = 0;
    int common = 0;           // kana, Japanese punctuation, level-1 kanji
    int other = 0;            // any other double-byte character
    int halfKana = 0;         // half-width katakana letters (EUC-JP: each with its 8E prefix)
    int halfPunct = 0;        // Shift-JIS ｡｢｣､･: what the kana rows of EUC-JP read as, seldom text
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

std::optional<TextEncoding> TextEncoding::guessJapanese(const QByteArray &b)
{
    if (b.isEmpty())
        return UTF8;
    if (b.startsWith("\xEF\xBB\xBF"))
        return UTF8;
    if (b.startsWith("\xFE\xFF") || b.startsWith("\xFF\xFE"))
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

QByteArray TextEncoding::guessSample(QIODevice &dev, QByteArray *head)
{
    const qint64 size = dev.isSequential() ? -1 : dev.size();
    if (size < 0 || size <= kGuessWholeBytes) {
        QByteArray all = dev.read(kGuessWholeBytes);
        if (head)
            *head = all;
        return all;
    }
    // Pieces are cut to whole lines, so that no character is split where two of them meet: a
    // line feed is no part of a two-byte character in any of the encodings guessed between.
    const auto lines = [](QByteArray piece, bool cutStart) {
        if (cutStart) {
            const qsizetype first = piece.indexOf('\n');
            piece = first < 0 ? QByteArray() : piece.mid(first + 1);
        }
        const qsizetype last = piece.lastIndexOf('\n');
        if (last >= 0)
            piece.truncate(last + 1);
        return piece;
    };
    QByteArray first = dev.read(kGuessHeadBytes);
    if (head)
        *head = first;
    QByteArray sample = lines(first, false);
    if (sample.isEmpty())
        sample = first;
    sample.reserve(sample.size() + kGuessPieces * kGuessPieceBytes);
    const qint64 rest = size - kGuessHeadBytes - kGuessPieceBytes;
    for (int i = 1; i <= kGuessPieces && rest > 0; ++i) {
        if (!dev.seek(kGuessHeadBytes + rest * i / kGuessPieces))
            break;
        sample += lines(dev.read(kGuessPieceBytes), true);
    }
    return sample;
}

std::optional<TextEncoding> TextEncoding::guessJapanese(QIODevice &dev, QByteArray *head)
{
    QByteArray first;
    const QByteArray sample = guessSample(dev, &first);
    std::optional<TextEncoding> guess;
    if (sample.size() != first.size() || sample != first) {
        // What the first bytes alone settle holds for the whole file.
        guess = guessJapanese(first);
        if (!guess || (guess->kind() != UTF16 && guess->kind() != ISO2022JP))
            guess = guessJapanese(sample);
    } else {
        guess = guessJapanese(sample);
    }
    if (head)
        *head = std::move(first);
    return guess;
}

} // namespace fw
