#pragma once
// The number a text begins with, as the whole program reads it: sums, sorts, counts typed into
// dialogs and the number fields of the settings dialogs all go through this one function, so a
// text is worth the same everywhere.
//
// The number: blanks (spaces, tabs) before it skipped, an optional sign, then digits with at most
// one "." among them, and at least one digit. Whatever follows is ignored, an exponent too:
// "12abc" is 12, "1e3" is 1, "-.5" is -0.5, ".5." is 0.5, "abc", "-" and "." are 0. The decimal
// point is "." whatever the user's locale.

#include <QString>
#include <QStringView>
#include <optional>

namespace fw {

double Val(QStringView text);
inline double Val(const QString &text) { return Val(QStringView(text)); }

// Whether a text is a number and nothing else, as Val reads a number: blanks (spaces, tabs)
// around it, an optional sign, digits with at most one "." among them, at least one digit.
// "1234.5", " -12 ", ".5" are numbers; "12abc", "1e3", "1,234", "12.3.4", "" are not.
bool isNumber(QStringView text);

// A number typed into a dialog's field, as Val reads it, but only when the field holds a number
// and nothing else: blanks around it, an optional sign, digits with at most one ".". Digits,
// signs, the point and blanks typed with the input method on (full width: "０"-"９", "－", "＋",
// "．", the ideographic space) count as their ASCII forms; the minus sign "−" counts as "-".
// Anything else ("abc", "12px", "", "1e3") gives no number.
std::optional<double> fieldNumber(QStringView text);
// The text with those full-width characters as ASCII and the blanks around it removed.
QString asciiNumberText(QStringView text);

} // namespace fw
