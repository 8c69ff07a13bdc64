// The forms in which text is handed to the Japanese tables: the characters they lack given the
// Windows forms whose bytes they hold, kana with a combining sound mark composed, and the control
// codes the IBM Shift-JIS table moves; and the little guesses about UTF-16 byte order.
#include "fw/core/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace fw {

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
    // Most characters are none of them: one range test each, printable ASCII first.
    if ((c >= 0x20 && c < 0x7F) || (c > 0x7F && c < 0xA2) || (c > 0xAC && c < 0x2014) || (c > 0x2212 && c != 0x301C))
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
    // Three passes of the library's vector search cost less than one byte-by-byte pass: most
    // texts hold none of these bytes, so each pass runs to the end.
    const auto size = static_cast<size_t>(std::max<qsizetype>(n, 0));
    return size > 0 && (std::memchr(bytes, 0x1A, size) || std::memchr(bytes, 0x1C, size) || std::memchr(bytes, 0x7F, size));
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
