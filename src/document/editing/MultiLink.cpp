#include "document/editing/MultiLink.h"

#include <QStringList>

namespace MultiLink {

QUrl urlForCell(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QUrl();
    static const QStringList kSchemes = {QStringLiteral("http://"), QStringLiteral("https://"),
                                         QStringLiteral("ftp://"), QStringLiteral("mailto:")};
    QString address;
    for (const QString &s : kSchemes)
        if (t.startsWith(s, Qt::CaseInsensitive))
            address = t;
    if (address.isEmpty())
        address = (t.contains(QLatin1Char('@')) ? QStringLiteral("mailto:") : QStringLiteral("http://")) + t;
    const QUrl url(address, QUrl::TolerantMode);
    // The scheme is checked again on the parsed form: only these four ever leave the program.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("ftp") && scheme != QLatin1String("mailto")))
        return QUrl();
    return url;
}

} // namespace MultiLink
