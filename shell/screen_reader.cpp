/*
 * Finds out on a worker whether a screen reader runs, and switches on the web engine's
 * accessibility variable if one does. The shared future from AskWhetherScreenReaderRuns carries
 * the answer to ShowPagesToScreenReaders, which waits for it.
 */
#include "shell/screen_reader.h"

#include "ui/ui_thread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <memory>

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
    // Properties.Get wraps the value in a D-Bus variant; a reply of another shape ends as false.
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

std::shared_future<bool> AskWhetherScreenReaderRuns()
{
    std::promise<bool> promise;
    std::shared_future<bool> answer = promise.get_future().share();
    if (qEnvironmentVariableIsSet(kWebAccessibility)) {
        // Means only that there is nothing left to set, not that no screen reader runs.
        promise.set_value(false);
        return answer;
    }
    // A promise can only be moved; sharing it lets the lambda be copied and keeps the promise
    // alive until it is answered.
    auto ask = std::make_shared<std::promise<bool>>(std::move(promise));
    const auto question = [ask] {
        ask->set_value(ScreenReaderEnabled(QDBusConnection::sessionBus(), kStatusTimeout));
    };
    // Without a thread the question is asked here, as it was before there were workers.
    if (!StartWorker(question))
        question();
    return answer;
}

void ShowPagesToScreenReaders(const std::shared_future<bool>& screenReaderRuns)
{
    // With the variable already set, the future is not waited for.
    if (!qEnvironmentVariableIsSet(kWebAccessibility) && screenReaderRuns.get())
        qputenv(kWebAccessibility, "1");
}
