#include "shell/screen_reader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace {
constexpr char kWebAccessibility[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
// The session bus answers at once or not at all; a start must not wait for a stuck one longer.
constexpr std::chrono::milliseconds kStatusTimeout { 500 };
}

bool ScreenReaderEnabled(const QDBusConnection& bus, std::chrono::milliseconds timeout)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << u"org.a11y.Status"_s << u"ScreenReaderEnabled"_s;
    get.setAutoStartService(false);
    const QDBusMessage reply = bus.call(get, QDBus::Block, int(timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

void ShowPagesToScreenReaders()
{
    if (qEnvironmentVariableIsSet(kWebAccessibility))
        return;
    if (ScreenReaderEnabled(QDBusConnection::sessionBus(), kStatusTimeout))
        qputenv(kWebAccessibility, "1");
}
