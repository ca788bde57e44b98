// What showing pages to screen readers costs: page loads in a web view with the engine's
// accessibility on (QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY, as the program sets it when a screen
// reader runs) against the same loads with it off, both with the desktop's accessibility bus
// saying that a screen reader runs. Each round is a fresh process per mode, interleaved
// (off, on, off, on …); a process loads the page once and then again so many times, and reports
// the median of the loads after the first. Two pages: the demo site's home page, and a long
// list of 3000 links (a big accessibility tree).
//
// usage: bench_web_accessibility [--rounds N] [--loads N]
// It starts a private session bus and the accessibility bus itself; run it under Xvfb.

#include "demo/demo_server.h"
#include "fixture_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr char kWebAccessibility[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";

double Median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The child: loads address `loads` times and prints "load <ms>" for each.
int LoadPage(int argc, char** argv, const QString& address, int loads)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    Q_UNUSED(argc);
    QWebEngineView view;
    view.setGeometry(50, 50, 1000, 585);
    view.show();
    QElapsedTimer clock;
    int done = 0;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool ok) {
        std::printf("load %.1f %s\n", double(clock.nsecsElapsed()) / 1e6, ok ? "ok" : "failed");
        std::fflush(stdout);
        if (++done >= loads) {
            app.quit();
            return;
        }
        clock.start();
        view.triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
    });
    clock.start();
    view.setUrl(QUrl(address));
    return app.exec();
}

// The loads of one child, in ms; empty when it failed.
QList<double> RunChild(const QString& self, const QString& address, int loads, bool accessible,
    const QString& busAddress)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
    environment.remove(QString::fromLatin1(kWebAccessibility));
    if (accessible)
        environment.insert(QString::fromLatin1(kWebAccessibility), u"1"_s);
    child.setProcessEnvironment(environment);
    child.start(self, { u"--child"_s, address, QString::number(loads) });
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    QList<double> times;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(u'\n')) {
        const QStringList words = line.split(u' ');
        if (words.value(0) == u"load"_s && words.value(2) == u"ok"_s)
            times << words.value(1).toDouble();
    }
    return times;
}

bool Run(const QString& program, const QStringList& arguments, const QString& busAddress)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}
}

int main(int argc, char** argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return LoadPage(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    int rounds = 5, loads = 6;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--loads") == 0)
            loads = std::max(2, std::atoi(argv[++i]));
    }
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString launcher = u"/usr/libexec/at-spi-bus-launcher"_s;
    if (!QFileInfo(launcher).isExecutable()) {
        std::printf("@summary\tpage load, screen reader's web content\tskipped: no "
                    "at-spi2-core\t—\t—\t—\t—\n");
        return 0;
    }

    // A session of our own: its bus, its accessibility bus, a screen reader said to run.
    QTemporaryDir runtime;
    const QString busAddress = u"unix:path="_s + runtime.filePath(u"bus"_s);
    QProcess bus;
    bus.start(u"dbus-daemon"_s,
        { u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address="_s + busAddress });
    QProcess accessibilityBus;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
    accessibilityBus.setProcessEnvironment(environment);
    for (int i = 0; i < 100 && !QFileInfo::exists(runtime.filePath(u"bus"_s)); ++i)
        QThread::msleep(50);
    accessibilityBus.start(launcher, { u"--launch-immediately"_s });
    bool said = false;
    for (int i = 0; i < 100 && !said; ++i) {
        said = Run(u"dbus-send"_s,
            { u"--session"_s, u"--print-reply"_s, u"--dest=org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                u"org.freedesktop.DBus.Properties.Set"_s, u"string:org.a11y.Status"_s,
                u"string:ScreenReaderEnabled"_s, u"variant:boolean:true"_s },
            busAddress);
        if (!said)
            QThread::msleep(100);
    }
    if (!said) {
        std::printf("@summary\tpage load, screen reader's web content\tskipped: no accessibility "
                    "bus\t—\t—\t—\t—\n");
        return 0;
    }

    DemoServer demo;
    demo.Start();
    FixtureServer links;
    QByteArray longList = "<!DOCTYPE html><html><head><title>links</title></head><body><ul>";
    for (int i = 0; i < 3000; ++i)
        longList += "<li><a href=\"/film/" + QByteArray::number(i) + "\">film number "
            + QByteArray::number(i) + "</a></li>";
    longList += "</ul></body></html>";
    links.OnBody(u"/"_s, longList, "text/html; charset=utf-8");

    const struct {
        const char* what;
        QString address;
    } pages[] = {
        { "demo home page", demo.SiteAddress() },
        { "3000-link page", links.Address(u"/"_s) },
    };
    for (const auto& page : pages) {
        QList<double> off, on, firstOff, firstOn;
        for (int round = 0; round < rounds; ++round) {
            for (const bool accessible : { false, true }) {
                const QList<double> times
                    = RunChild(self, page.address, loads, accessible, busAddress);
                if (times.size() < 2)
                    continue;
                (accessible ? firstOn : firstOff) << times.first();
                (accessible ? on : off) << Median(times.mid(1));
            }
        }
        const double offMs = Median(off), onMs = Median(on);
        const double ratio = offMs > 0 ? onMs / offMs : 0;
        std::printf("%s: reload %.1f ms with web accessibility off, %.1f ms on (%.2f x); first "
                    "load %.1f ms off, %.1f ms on; %lld/%lld rounds\n",
            page.what, offMs, onMs, ratio, Median(firstOff), Median(firstOn),
            static_cast<long long>(on.size()), static_cast<long long>(rounds));
        std::printf("@summary\tpage reload, %s, screen reader running\tweb accessibility off %.1f "
                    "ms\ton %.1f ms\t%.2f\t—\t—\n",
            page.what, offMs, onMs, ratio);
        std::fflush(stdout);
    }
    accessibilityBus.terminate();
    accessibilityBus.waitForFinished(5000);
    bus.terminate();
    bus.waitForFinished(5000);
    return 0;
}
