#include "common/JapaneseEncodings.h"

namespace JapaneseEncodings {

using fw::TextConverter;
using fw::TextEncoding;

std::optional<TextConverter> gTc_SJISUTF8;
std::optional<TextConverter> gTc_UTF16UTF8;
std::optional<TextConverter> gTc_UTF8SJIS;
std::optional<TextConverter> gTc_UTF16SJIS;
std::optional<TextConverter> gTc_UTF8UTF16;
std::optional<TextConverter> gTc_EUCUTF8;
std::optional<TextConverter> gTc_JISUTF8;

QString nameOf(TextEncoding::Kind kind)
{
    for (const NamedEncoding &e : kEncodings)
        if (e.kind == kind)
            return QString::fromUtf16(e.name);
    return QString();
}

namespace {

int g_fresh = 0;

const QString kDefault = QStringLiteral("デフォルト");
const QString kSJIS = nameOf(TextEncoding::ShiftJIS);
const QString kUTF8 = nameOf(TextEncoding::UTF8);
const QString kUTF16 = nameOf(TextEncoding::UTF16);
const QString kJIS = nameOf(TextEncoding::ISO2022JP);
const QString kEUC = nameOf(TextEncoding::EUCJP);

std::optional<QString> guessInternetName(const QByteArray &text)
{
    const auto g = TextEncoding::guessJapanese(text);
    if (!g)
        return std::nullopt;
    return g->internetName();
}

} // namespace

void gEncInit()
{
    gTc_SJISUTF8.emplace(TextEncoding::ShiftJIS, TextEncoding::UTF8);
    gTc_UTF16UTF8.emplace(TextEncoding::UTF16, TextEncoding::UTF8);
    gTc_UTF8SJIS.emplace(TextEncoding::UTF8, TextEncoding::ShiftJIS);
    gTc_UTF16SJIS.emplace(TextEncoding::UTF16, TextEncoding::ShiftJIS);
    gTc_UTF8UTF16.emplace(TextEncoding::UTF8, TextEncoding::UTF16);
    gTc_EUCUTF8.emplace(TextEncoding::EUCJP, TextEncoding::UTF8);
    gTc_JISUTF8.emplace(TextEncoding::ISO2022JP, TextEncoding::UTF8);
}

void gEncRelease()
{
    gTc_SJISUTF8.reset();
    gTc_UTF16UTF8.reset();
    gTc_UTF8SJIS.reset();
    gTc_UTF16SJIS.reset();
    gTc_UTF8UTF16.reset();
    gTc_EUCUTF8.reset();
    gTc_JISUTF8.reset();
}

TextEncoding gEncGet(const QString &name)
{
    for (const NamedEncoding &e : kEncodings)
        if (name == QStringView(e.name))
            return e.kind;
    // "デフォルト" and any other name.
    return TextEncoding::systemDefault();
}

QString gEncTextGetEnc(const QByteArray &text)
{
    const auto guess = TextEncoding::guessJapanese(text);
    if (!guess)
        return kDefault;
    for (const NamedEncoding &e : kEncodings)
        if (e.guessed && e.kind == guess->kind())
            return QString::fromUtf16(e.name);
    return kDefault;
}

QByteArray gEncText(const QByteArray &text, const QString &source, const QString &target, bool *ok)
{
    const QString src = source == u"Auto" ? gEncTextGetEnc(text) : source;
    struct Pair {
        const QString &from, &to;
        std::optional<TextConverter> &tc;
    };
    const Pair pairs[] = {
        {kSJIS, kUTF8, gTc_SJISUTF8},   {kUTF16, kUTF8, gTc_UTF16UTF8}, {kUTF8, kSJIS, gTc_UTF8SJIS},
        {kUTF16, kSJIS, gTc_UTF16SJIS}, {kUTF8, kUTF16, gTc_UTF8UTF16}, {kEUC, kUTF8, gTc_EUCUTF8},
        {kJIS, kUTF8, gTc_JISUTF8},
    };
    for (const Pair &p : pairs) {
        if (src == p.from && target == p.to) {
            if (p.tc)
                return p.tc->convert(text, ok);
            break;
        }
    }
    return gEncTextEtc(text, src, target, ok);
}

QByteArray gEncTextEtc(const QByteArray &text, const QString &source, const QString &target, bool *ok)
{
    ++g_fresh;
    const TextEncoding from = gEncGet(source);
    const TextEncoding to = gEncGet(target);
    if (from.internetName() == to.internetName()) {
        if (ok)
            *ok = true;
        return text;
    }
    return TextConverter(from, to).convert(text, ok);
}

QByteArray gEncSJIS(const QByteArray &text, bool *ok)
{
    if (ok)
        *ok = true;
    const auto name = guessInternetName(text);
    if (!name)
        return text;
    if (*name == u"UTF-16" || *name == u"UNICODE-2-0")
        return gEncText(text, kUTF16, kSJIS, ok);
    if (*name == u"UTF-8")
        return gEncText(text, kUTF8, kSJIS, ok);
    return text;
}

QByteArray gEncUTF8alt(const QByteArray &text, const QString &fallback, bool *ok)
{
    if (ok)
        *ok = true;
    const QString name = guessInternetName(text).value_or(fallback);
    if (name == u"Shift_JIS")
        return gEncText(text, kSJIS, kUTF8, ok);
    if (name == u"UTF-16" || name == u"UNICODE-2-0")
        return gEncText(text, kUTF16, kUTF8, ok);
    return text;
}

QString decode(const QByteArray &bytes, const QString &name, bool *ok)
{
    const TextEncoding enc = name == u"Auto"
                                 ? TextEncoding::guessJapanese(bytes).value_or(TextEncoding::systemDefault())
                                 : gEncGet(name);
    return enc.decode(bytes, ok);
}

QByteArray encode(const QString &text, const QString &name, bool *ok)
{
    return gEncGet(name).encode(text, ok);
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
int freshConversions()
{
    return g_fresh;
}

void resetFreshConversions()
{
    g_fresh = 0;
}
#endif

} // namespace JapaneseEncodings
