#include "common/AppHost.h"

namespace {
QString g_edition;
} // namespace

const QString &AppHost::edition()
{
    return g_edition;
}

void AppHost::useEdition(const QString &edition)
{
    g_edition = edition;
}
