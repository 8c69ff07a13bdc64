#pragma once
// The address a link cell stands for. A cell's text is a web, FTP or mail address as the user
// typed it; only those kinds are ever handed to the desktop, so a document can never launch a
// local file or another handler.

#include <QString>
#include <QUrl>

namespace MultiLink {

// The URL to open for a link cell's text, or an empty URL when nothing should open: blanks
// trimmed; a text with its own http, https, ftp or mailto scheme (any case) as it is; otherwise
// "mailto:" in front of a text holding "@" and "http://" in front of any other. A mail link keeps
// its address and its subject and body, nothing else (no attachments, no further recipients).
QUrl urlForCell(const QString &text);

} // namespace MultiLink
