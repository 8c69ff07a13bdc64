/*
 * Maps each edition to the name users see and, in builds with test hooks, such a name back to its
 * edition.
 */
#include "common/AppHost.h"

QString AppHost::editionName(Edition e)
{
    return e == Edition::SingleLine ? QStringLiteral("Quelmo") : QStringLiteral("Zudirevivav");
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
std::optional<Edition> AppHost::editionNamed(const QString &name)
{
    for (const Edition e : {Edition::MultiLine, Edition::SingleLine})
        if (name == editionName(e))
            return e;
    return std::nullopt;
}
#endif
