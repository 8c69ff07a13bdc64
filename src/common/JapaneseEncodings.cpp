/*
 * Maps the names in kEncodings to fw::TextEncoding values and back, and decodes and encodes text
 * by name. Under the test hooks it also converts byte texts between named encodings. Common pairs
 * go straight to a direct converter, and the rest go through convertWithFreshConverter, which
 * counts its calls.
 */
#include "common/JapaneseEncodings.h"

namespace JapaneseEncodings {

using fw::TextConverter;
using fw::TextEncoding;

QString nameOf(TextEncoding::Kind kind)
{
    for (const NamedEncoding &e : kEncodings)
        if (e.kind == kind)
            return QString::fromUtf16(e.name);
    return QString();
}

TextEncoding encodingNamed(const QString &name)
{
    for (const NamedEncoding &e : kEncodings)
        if (name == QStringView(e.name))
            return e.kind;
    // "デフォルト" and any other name.
    return TextEncoding::systemDefault();
}

QString decode(const QByteArray &bytes, const QString &name, bool *ok)
{
    // "Auto" guesses from the bytes and falls back to the system default when no guess holds.
    const TextEncoding enc = name == u"Auto"
                                 ? TextEncoding::guessJapanese(bytes).value_or(TextEncoding::systemDefault())
                                 : encodingNamed(name);
    return enc.decode(bytes, ok);
}

QByteArray encode(const QString &text, const QString &name, bool *ok)
{
    return encodingNamed(name).encode(text, ok);
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
namespace {

// Counts conversions through convertWithFreshConverter; freshConversions reads it and
// resetFreshConversions zeroes it.
int g_fresh = 0;

const QString kDefault = QStringLiteral("デフォルト");
// These names are taken from kEncodings when the file is initialised, so they stay in step with
// the table.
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

QString guessedEncodingName(const QByteArray &text)
{
    const auto guess = TextEncoding::guessJapanese(text);
    if (!guess)
        return kDefault;
    // Only entries marked guessed are returned, so a guess of the JIS or EUC kind also yields the
    // default name.
    for (const NamedEncoding &e : kEncodings)
        if (e.guessed && e.kind == guess->kind())
            return QString::fromUtf16(e.name);
    return kDefault;
}

QByteArray convertBytes(const QByteArray &text, const QString &source, const QString &target, bool *ok)
{
    // With "Auto", the source becomes the guessed name. When that is the default name it matches
    // no pair and goes the fresh road.
    const QString src = source == u"Auto" ? guessedEncodingName(text) : source;
    // The pairs converted most often go straight to their converter.
    struct Pair {
        // The pairs refer to the file-level name constants, which outlive this call.
        const QString &from, &to;
        TextEncoding::Kind fromKind, toKind;
    };
    const Pair pairs[] = {
        {kSJIS, kUTF8, TextEncoding::ShiftJIS, TextEncoding::UTF8},
        {kUTF16, kUTF8, TextEncoding::UTF16, TextEncoding::UTF8},
        {kUTF8, kSJIS, TextEncoding::UTF8, TextEncoding::ShiftJIS},
        {kUTF16, kSJIS, TextEncoding::UTF16, TextEncoding::ShiftJIS},
        {kUTF8, kUTF16, TextEncoding::UTF8, TextEncoding::UTF16},
        {kEUC, kUTF8, TextEncoding::EUCJP, TextEncoding::UTF8},
        {kJIS, kUTF8, TextEncoding::ISO2022JP, TextEncoding::UTF8},
    };
    // Example: "Shift-JIS" to "UTF-8" matches the first pair and converts directly, while "JIS" to
    // "Shift-JIS" matches none.
    for (const Pair &p : pairs)
        if (src == p.from && target == p.to)
            return TextConverter(p.fromKind, p.toKind).convert(text, ok);
    return convertWithFreshConverter(text, src, target, ok);
}

QByteArray convertWithFreshConverter(const QByteArray &text, const QString &source, const QString &target, bool *ok)
{
    // Counted on entry, before the identity shortcut, so an identity conversion also counts.
    ++g_fresh;
    const TextEncoding from = encodingNamed(source);
    const TextEncoding to = encodingNamed(target);
    // When both names resolve to encodings with the same internet name, the bytes come back
    // unchanged and ok is set.
    if (from.internetName() == to.internetName()) {
        if (ok)
            *ok = true;
        return text;
    }
    return TextConverter(from, to).convert(text, ok);
}

QByteArray shiftJisFromUnicode(const QByteArray &text, bool *ok)
{
    // ok starts true, so the early returns that leave the text untouched report success.
    if (ok)
        *ok = true;
    const auto name = guessInternetName(text);
    if (!name)
        return text;
    // Both UTF-16 internet names are taken; any other guess, such as Shift_JIS, leaves the text as
    // it is.
    if (*name == u"UTF-16" || *name == u"UNICODE-2-0")
        return convertBytes(text, kUTF16, kSJIS, ok);
    if (*name == u"UTF-8")
        return convertBytes(text, kUTF8, kSJIS, ok);
    return text;
}

QByteArray utf8FromGuess(const QByteArray &text, const QString &fallback, bool *ok)
{
    if (ok)
        *ok = true;
    // The fallback is used only when no guess holds. It is compared as an internet name
    // ("Shift_JIS" with an underscore), not as a table name.
    const QString name = guessInternetName(text).value_or(fallback);
    if (name == u"Shift_JIS")
        return convertBytes(text, kSJIS, kUTF8, ok);
    if (name == u"UTF-16" || name == u"UNICODE-2-0")
        return convertBytes(text, kUTF16, kUTF8, ok);
    // UTF-8 and any unrecognised name pass through unchanged.
    return text;
}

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
