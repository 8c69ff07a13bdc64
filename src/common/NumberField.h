#pragma once
// Reading the number fields of dialogs. A field that holds no number, or one outside what the
// command can use, is refused where it was typed: the user is told which numbers it takes, the
// field gets the focus with its text selected, and the dialog stays open. A field that passes
// keeps its number in ASCII, so that what reads it afterwards reads the same number.

#include <QString>
#include <cstdint>
#include <optional>

class QLineEdit;
class QWidget;

namespace NumberField {

// The whole number in the field (a fraction dropped) when it lies in min..max; otherwise the
// message (by default "<name>には<min>〜<max>の数を入力して下さい。", or "...<min>以上の数..." when
// max is the largest Int32, "<name>には数を入力して下さい。" when any Int32 will do) is shown over
// owner and nothing is returned.
std::optional<int32_t> read(QWidget *owner, QLineEdit *field, const QString &name, int32_t min,
                            int32_t max, const QString &message = QString());

} // namespace NumberField
