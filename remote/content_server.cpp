#include "remote/content_server.h"

#include <QMutex>

static QMutex g_contentServerMutex;
static QString g_contentServerForTests;

QString ContentServerBase()
{
    QMutexLocker lock(&g_contentServerMutex);
    return g_contentServerForTests.isEmpty() ? QString::fromUtf8(TESSIK_CONTENT_SERVER)
                                             : g_contentServerForTests;
}

void SetContentServerBaseForTests(const QString& base)
{
    QMutexLocker lock(&g_contentServerMutex);
    g_contentServerForTests = base;
}
