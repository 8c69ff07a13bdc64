#pragma once
// The one place that names, guesses and converts the encodings of Japanese text. Encoding names:
// "Shift-JIS", "UTF-8", "UTF-16", "JIS", "EUC", "デフォルト" (UTF-8 here; also what any other
// name means) and, as a source only, "Auto" (guess from the text).
//
// Texts are byte strings. Every conversion returns a usable text; the optional ok flag tells the
// caller when a character could not be mapped (a '?' or U+FFFD stands in for it), or when an
// unknown or impossible conversion left the text unchanged.

#include "fw/core/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <iterator>
#include <optional>

namespace JapaneseEncodings {

// The encodings by the names the user chooses and add-ons give and take, in the order the import
// and export dialogs list them (a line before the first of the rarer ones). The one table that
// the dialogs, the names read here, detection and the add-on protocol go by.
struct NamedEncoding {
    const char16_t *name;
    fw::TextEncoding::Kind kind;
    bool rare;    // listed below the dialogs' line
    bool guessed; // a name detection gives
};
inline constexpr NamedEncoding kEncodings[] = {
    {u"Shift-JIS", fw::TextEncoding::ShiftJIS, false, true},
    {u"UTF-8", fw::TextEncoding::UTF8, false, true},
    {u"UTF-16", fw::TextEncoding::UTF16, false, true},
    {u"JIS", fw::TextEncoding::ISO2022JP, true, false},
    {u"EUC", fw::TextEncoding::EUCJP, true, false},
};
// The source name that has the encoding guessed from the text.
inline constexpr char16_t kGuessName[] = u"Auto";
// Every name an import reads by: the table's encodings, then the guess. The one list that the
// fuzz targets, their seed maker (fuzz/make_seeds.py reads both tables here) and the tests pick
// import encodings from.
inline constexpr auto kImportEncodingNames = [] {
    std::array<const char16_t *, std::size(kEncodings) + 1> names{};
    for (size_t i = 0; i < std::size(kEncodings); ++i)
        names[i] = kEncodings[i].name;
    names.back() = kGuessName;
    return names;
}();
// The name of an encoding of the table ("Shift-JIS" for ShiftJIS).
QString nameOf(fw::TextEncoding::Kind kind);
// What an import, an export or an add-on that names none uses: "Shift-JIS".
inline QString defaultEncodingName() { return QString::fromUtf16(kEncodings[0].name); }

// The encoding of a name of the table; "デフォルト" and any other name give UTF-8.
fw::TextEncoding encodingNamed(const QString &name);
// Text in memory is Unicode: these read and write it in a named encoding ("Auto" decodes by guess).
QString decode(const QByteArray &bytes, const QString &name, bool *ok = nullptr);
QByteArray encode(const QString &text, const QString &name, bool *ok = nullptr);

#ifndef QUELMO_WITHOUT_TEST_HOOKS
// Byte texts converted from one named encoding to another (the program itself converts through
// Unicode, with decode and encode).
QByteArray convertBytes(const QByteArray &text, const QString &source, const QString &target,
                        bool *ok = nullptr);
QByteArray convertWithFreshConverter(const QByteArray &text, const QString &source, const QString &target,
                                     bool *ok = nullptr);
// The name of the encoding guessed from the text: "Shift-JIS", "UTF-16", "UTF-8" or, when no
// guess holds, "デフォルト".
QString guessedEncodingName(const QByteArray &text);
// A text guessed to be UTF-16 or UTF-8 in Shift-JIS; any other text as it is.
QByteArray shiftJisFromUnicode(const QByteArray &text, bool *ok = nullptr);
// A text guessed (else taken by the fallback's internet name) to be Shift-JIS or UTF-16 in
// UTF-8; any other text as it is.
QByteArray utf8FromGuess(const QByteArray &text, const QString &fallback, bool *ok = nullptr);
// How many conversions took the fresh-converter road since the last reset (for tests).
int freshConversions();
void resetFreshConversions();
#endif

} // namespace JapaneseEncodings
