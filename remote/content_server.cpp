#include "remote/content_server.h"

#include "runtime/runtime_settings.h"
#include "tessik_constants.h"

QString ContentServerBase()
{
    const QString base = CurrentRuntimeSettings().contentServer;
    return base.isEmpty() ? QString::fromUtf8(TESSIK_CONTENT_SERVER) : base;
}
