#include "remote/content_server.h"

#include "seams/test_seams.h"
#include "tessik_constants.h"

QString ContentServerBase()
{
    const QString base = Seams().contentServer;
    return base.isEmpty() ? QString::fromUtf8(TESSIK_CONTENT_SERVER) : base;
}
