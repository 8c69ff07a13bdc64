// The description an add-on gives of itself: the first line of what its description run prints,
// cut into four fields. Kept apart from the running, so that it can be checked on any bytes.
#include "exchange/Addons.h"

#include "common/JapaneseEncodings.h"
#include "fw/core/TextEncoding.h"

namespace exchange {

AddonInfoLine AddonInfoLine::parse(const QString &line)
{
    const QStringList f = line.split(u',', Qt::KeepEmptyParts);
    return {f.value(0), f.value(1), f.value(2), f.value(3)};
}

AddonInfoLine AddonInfoLine::fallback(const QString &itemName)
{
    return {itemName, QStringLiteral("unknown"), QStringLiteral("import"), JapaneseEncodings::defaultEncodingName()};
}

QString firstLine(const QString &out)
{
    for (const QString &end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        const qsizetype at = out.indexOf(end);
        if (at >= 0)
            return out.left(at);
    }
    return out;
}

bool parseDescription(const QByteArray &out, AddonInfoLine &info)
{
    // Add-ons written for Linux print UTF-8; older ones print Shift-JIS, which is seldom valid
    // UTF-8, so whatever is not UTF-8 reads as Shift-JIS.
    bool utf8 = false;
    QString text = fw::TextEncoding(fw::TextEncoding::UTF8).decode(out, &utf8);
    if (!utf8)
        text = fw::TextEncoding(fw::TextEncoding::ShiftJIS).decode(out);
    const QString line = firstLine(text);
    if (line.isEmpty())
        return false;
    info = AddonInfoLine::parse(line);
    return true;
}

} // namespace exchange
