#include "common/AppHost.h"

namespace {
AppHost *g_host = nullptr;
} // namespace

AppHost *AppHost::instance()
{
    return g_host;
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
