#pragma once
// The edition the program runs as, which the parts below the application read: the application
// (or a test standing in for it) sets it at start-up. What the windows tell the application of
// their documents goes through the list of documents (common/DocumentList.h).

#include <QString>

class AppHost {
public:
    // The edition the program runs as ("Zudirevivav" or "Quelmo"): the kind of window new
    // documents get, the messages' owners and the About panel follow it. Empty until the
    // application (or a test standing in for it) sets it.
    static const QString &edition();
    static void useEdition(const QString &edition);
    static bool isEdition(const char *name) { return edition() == QLatin1String(name); }

    AppHost() = delete;
};
