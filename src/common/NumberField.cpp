/*
 * Reads a dialog's number field. A value whose whole part lies in min..max is returned, its text
 * rewritten in ASCII; any other value shows a caution over the owner and returns nothing.
 */
#include "common/NumberField.h"

#include "common/CautionDialog.h"
#include "fw/core/Val.h"

#include <QLineEdit>
#include <cmath>
#include <limits>

namespace NumberField {

std::optional<int32_t> read(QWidget *owner, QLineEdit *field, const QString &name, int32_t min,
                            int32_t max, const QString &message)
{
    const std::optional<double> v = fw::fieldNumber(field->text());
    // Both bounds test the truncated value, so with min 0 and max 5 a typed 5.9 passes as 5.
    if (v && std::trunc(*v) >= min && std::trunc(*v) <= max) {
        const QString ascii = fw::asciiNumberText(field->text());
        if (ascii != field->text())
            field->setText(ascii);
        return int32_t(std::trunc(*v));
    }
    QString say = message;
    if (say.isEmpty() && min == std::numeric_limits<int32_t>::min()
        && max == std::numeric_limits<int32_t>::max())
        say = QStringLiteral("%1には数を入力して下さい。").arg(name);
    else if (say.isEmpty() && max == std::numeric_limits<int32_t>::max())
        say = QStringLiteral("%1には%2以上の数を入力して下さい。").arg(name).arg(min);
    else if (say.isEmpty())
        say = QStringLiteral("%1には%2〜%3の数を入力して下さい。").arg(name).arg(min).arg(max);
    Globals::gShowCaution(owner, say, QString());
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}

} // namespace NumberField
