#pragma once
// The two editions a build can make, and the names users know them by. Which edition runs is the
// application's business (App::edition); what a window needs of it the window is handed. What the
// windows tell the application of their documents goes through the list of documents
// (common/DocumentList.h).

#include <QString>
#include <optional>

// The two editions a build can make: one whose documents have cells of several lines, and one
// whose documents have cells of a single line.
enum class Edition { MultiLine, SingleLine };

class AppHost {
public:
    // The name users know an edition by (titles, the About panel, menu items).
    static QString editionName(Edition e);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The edition of that name (as editionName gives it), or none.
    static std::optional<Edition> editionNamed(const QString &name);
#endif

    AppHost() = delete;
};
