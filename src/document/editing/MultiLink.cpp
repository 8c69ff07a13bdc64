#include "document/editing/MultiLink.h"

#include <QRegularExpression>

namespace MultiLink {

namespace {

// The scheme a text starts with ("http" of "http:…"), or "" when it starts with none. A host
// followed by a port number ("example.jp:8080/a") is an address without a scheme, not the
// scheme "example.jp".
QString leadingScheme(const QString &t)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    static const QRegularExpression port(QStringLiteral("^[0-9]+(?:[/?#]|$)"));
    const QRegularExpressionMatch m = scheme.match(t);
    if (!m.hasMatch())
        return QString();
    if (port.match(t.mid(m.capturedEnd())).hasMatch())
        return QString();
    return m.captured(1).toLower();
}

// A mail link as far as it is safe to hand on: the address, with only the subject and body of
// its parameters. The others ask the mail program for more than a new message to someone:
// "attach" with a local file's path has made mail programs attach that file, unseen.
QUrl safeMailUrl(const QUrl &url)
{
    QString address = url.path(QUrl::FullyEncoded);
    // An address cannot carry parameters of its own in disguise ("a@b.jp%3Fattach=…").
    const qsizetype hidden = QUrl::fromPercentEncoding(address.toUtf8()).indexOf(u'?');
    if (hidden >= 0)
        address = QString::fromUtf8(
            QUrl::toPercentEncoding(QUrl::fromPercentEncoding(address.toUtf8()).left(hidden), "@,!$'()*+;=:"));
    QStringList kept;
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString &item : query.split(u'&', Qt::SkipEmptyParts)) {
        const QString key = QUrl::fromPercentEncoding(item.section(u'=', 0, 0).toUtf8()).trimmed().toLower();
        if (key == QLatin1String("subject") || key == QLatin1String("body"))
            kept << item;
    }
    QString text = QStringLiteral("mailto:") + address;
    if (!kept.isEmpty())
        text += u'?' + kept.join(u'&');
    const QUrl safe(text, QUrl::TolerantMode);
    return safe.isValid() ? safe : QUrl();
}

} // namespace

QUrl urlForCell(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QUrl();
    const QString scheme = leadingScheme(t);
    QString address;
    if (scheme.isEmpty()) {
        address = (t.contains(QLatin1Char('@')) ? QStringLiteral("mailto:") : QStringLiteral("http://")) + t;
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) {
        // Written with or without the "//" before the host: "http:example.jp" is that host.
        QString rest = t.mid(scheme.size() + 1);
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        address = scheme + QStringLiteral("://") + rest;
    } else if (scheme == QLatin1String("mailto")) {
        QString rest = t.mid(scheme.size() + 1);
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        address = QStringLiteral("mailto:") + rest;
    } else {
        // Any other scheme (a local file, a script, another program's handler) opens nothing.
        return QUrl();
    }
    const QUrl url(address, QUrl::TolerantMode);
    // The scheme is checked again on the parsed form: only these four ever leave the program.
    const QString parsed = url.scheme().toLower();
    if (!url.isValid() || (parsed != QLatin1String("http") && parsed != QLatin1String("https") &&
                           parsed != QLatin1String("ftp") && parsed != QLatin1String("mailto")))
        return QUrl();
    if (parsed == QLatin1String("mailto"))
        return safeMailUrl(url);
    if (url.host().isEmpty())
        return QUrl();
    return url;
}

} // namespace MultiLink
