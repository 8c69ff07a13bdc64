#pragma once
// The edition the program runs as, which the parts below the application read: the application
// (or a test standing in for it) sets it at start-up. What the windows tell the application of
// their documents goes through the list of documents (common/DocumentList.h).

#include <QString>
#include <optional>

// The two editions a build can make: one whose documents have cells of several lines, and one
// whose documents have cells of a single line.
enum class Edition { MultiLine, SingleLine };

class AppHost {
public:
    // The edition the program runs as: the kind of window new documents get, the messages'
    // owners and the About panel follow it. None until the application (or a test standing in
    // for it) sets it.
    static std::optional<Edition> edition();
    static void useEdition(std::optional<Edition> edition);
    static bool isEdition(Edition e) { return edition() == e; }
    // The name users know an edition by (titles, the About panel, menu items).
    static QString editionName(Edition e);
    // The running edition's name; empty while there is none.
    static QString editionName();
    // The edition of that name (as editionName gives it), or none.
    static std::optional<Edition> editionNamed(const QString &name);

    AppHost() = delete;
};
