#include "common/AppHost.h"

namespace {
std::optional<Edition> g_edition;
} // namespace

std::optional<Edition> AppHost::edition()
{
    return g_edition;
}

void AppHost::useEdition(std::optional<Edition> edition)
{
    g_edition = edition;
}

QString AppHost::editionName(Edition e)
{
    return e == Edition::SingleLine ? QStringLiteral("Quelmo") : QStringLiteral("Zudirevivav");
}

QString AppHost::editionName()
{
    return g_edition ? editionName(*g_edition) : QString();
}

std::optional<Edition> AppHost::editionNamed(const QString &name)
{
    for (const Edition e : {Edition::MultiLine, Edition::SingleLine})
        if (name == editionName(e))
            return e;
    return std::nullopt;
}
