#include "common/AppHost.h"

namespace {
AppHost *g_host = nullptr;
QString g_edition;
} // namespace

AppHost *AppHost::instance()
{
    return g_host;
}

const QString &AppHost::edition()
{
    return g_edition;
}

void AppHost::useEdition(const QString &edition)
{
    g_edition = edition;
}

AppHost::AppHost()
{
    g_host = this;
}

AppHost::~AppHost()
{
    if (g_host == this)
        g_host = nullptr;
}
