#pragma once
// How one field of separated text is written so that a reader takes it back whole: the rule the
// clipboard's block and the text export share, and the one spreadsheets and CSV libraries read. A
// field that holds its separator, a double quote or a line break goes between double quotes, each
// quote inside it doubled; any other field is written as it stands.

#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace quotedfields {

// What a line break inside quotes becomes: kept as the cell holds it (a file read back gives the
// same cell), or LF (the clipboard's rows end with LF, and other programs paste it so).
enum class Breaks { AsTheyAre, AsLf };

// Whether a character makes its field go between quotes; separator 0: the fields have none.
inline bool demandsQuotes(char16_t ch, char16_t separator)
{
    return ch == u'"' || ch == u'\r' || ch == u'\n' || (separator != 0 && ch == separator);
}

// A unit of a text as a character: a QStringView's, or a QLatin1String's byte.
inline char16_t unitOf(QChar c)
{
    return c.unicode();
}
inline char16_t unitOf(char c)
{
    return char16_t(uchar(c));
}

// Text: QStringView or QLatin1String.
template <typename Text>
bool needsQuotes(Text field, char16_t separator)
{
    for (const auto c : field)
        if (demandsQuotes(unitOf(c), separator))
            return true;
    return false;
}

// The field between quotes, whatever it holds.
template <typename Text>
void appendQuoted(QString &out, Text field, Breaks breaks = Breaks::AsTheyAre)
{
    out.reserve(out.size() + field.size() + 8);
    out += u'"';
    for (const auto c : field) {
        const char16_t ch = unitOf(c);
        if (ch == u'"')
            out += u'"';
        out += QChar(breaks == Breaks::AsLf && ch == u'\r' ? u'\n' : ch);
    }
    out += u'"';
}

// The field as the rule writes it: quoted where it needs to be, else as it stands.
template <typename Text>
void append(QString &out, Text field, char16_t separator, Breaks breaks = Breaks::AsTheyAre)
{
    if (needsQuotes(field, separator))
        appendQuoted(out, field, breaks);
    else
        out += field;
}

} // namespace quotedfields
