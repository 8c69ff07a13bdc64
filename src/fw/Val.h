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

namespace fw {

double Val(QStringView text);
inline double Val(const QString &text) { return Val(QStringView(text)); }

} // namespace fw
