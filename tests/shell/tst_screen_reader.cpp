// Whether a screen reader runs, as the program asks at start: the answer of the accessibility
// bus on a private session bus, and false, within the time given, whatever else the bus holds.

#include "shell/screen_reader.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {
// What the asked bus holds in a row. None is an address without a daemon, WithoutAccessibility is
// the private bus alone, and the other three add the launcher. NeverAnswers is a launcher that was
// told yes and then halted with SIGSTOP.
enum class Bus { None, WithoutAccessibility, SaysNo, SaysYes, NeverAnswers };
const QString kLauncher = u"/usr/libexec/at-spi-bus-launcher"_s;
}

Q_DECLARE_METATYPE(Bus)

class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void Answer_data();
    void Answer();

private:
    bool SetScreenReader(bool enabled);

    // Declared before the processes, so it is destroyed after them: the bus has ended before the
    // directory with its socket is removed.
    QTemporaryDir m_runtime;
    QString m_address;
    QProcess m_bus;
    QProcess m_accessibility;
    // Numbers the connections under test. Qt keeps bus connections by name, so a repeated name
    // could hand back an earlier row's connection.
    int m_connections = 0;
};

void TestScreenReader::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty(), "dbus-daemon is missing");
    QVERIFY2(QFileInfo(kLauncher).isExecutable(), "at-spi2-core is missing");
    m_address = u"unix:path="_s + m_runtime.filePath(u"bus"_s);
    // With --nofork the daemon stays the direct child of m_bus, so it ends with that object.
    m_bus.start(u"dbus-daemon"_s,
        { u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address="_s + m_address });
    QVERIFY(m_bus.waitForStarted());
    // A started process need not be listening yet; the socket file shows that the daemon has come
    // that far.
    QTRY_VERIFY(QFileInfo::exists(m_runtime.filePath(u"bus"_s)));
}

void TestScreenReader::cleanup()
{
    // The rows None and WithoutAccessibility start no launcher.
    if (m_accessibility.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_accessibility.processId()), SIGCONT);
    m_accessibility.kill();
    // The next row starts the same QProcess again, which works only once this run has ended.
    m_accessibility.waitForFinished();
}

// Sets the property from a process of its own, whose session bus is the private one. With
// --print-reply dbus-send waits for the answer, so exit code 0 means that the launcher took the
// value.
bool TestScreenReader::SetScreenReader(bool enabled)
{
    QProcess set;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
    set.setProcessEnvironment(environment);
    set.start(u"dbus-send"_s,
        { u"--session"_s, u"--print-reply"_s, u"--dest=org.a11y.Bus"_s, u"/org/a11y/bus"_s,
            u"org.freedesktop.DBus.Properties.Set"_s, u"string:org.a11y.Status"_s,
            u"string:ScreenReaderEnabled"_s,
            enabled ? u"variant:boolean:true"_s : u"variant:boolean:false"_s });
    return set.waitForFinished(10000) && set.exitCode() == 0;
}

void TestScreenReader::Answer_data()
{
    QTest::addColumn<Bus>("bus");
    QTest::addColumn<bool>("running");
    QTest::newRow("no session bus") << Bus::None << false;
    // Asking never starts the accessibility bus: none there, no screen reader.
    QTest::newRow("no accessibility bus") << Bus::WithoutAccessibility << false;
    QTest::newRow("no screen reader") << Bus::SaysNo << false;
    QTest::newRow("a screen reader") << Bus::SaysYes << true;
    QTest::newRow("an accessibility bus that never answers") << Bus::NeverAnswers << false;
}

void TestScreenReader::Answer()
{
    QFETCH(Bus, bus);
    QFETCH(bool, running);
    if (bus == Bus::SaysNo || bus == Bus::SaysYes || bus == Bus::NeverAnswers) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
        // Else it would name its bus on the display's root window, for every test there.
        environment.remove(u"DISPLAY"_s);
        m_accessibility.setProcessEnvironment(environment);
        m_accessibility.start(kLauncher, { u"--launch-immediately"_s });
        QVERIFY(m_accessibility.waitForStarted());
        // Ours has the name before anything asks: else the bus would start one of its own.
        {
            // While nobody owns the name the call fails and value() is 0, so the comparison holds
            // only once our launcher is the owner.
            const QDBusConnection setup = QDBusConnection::connectToBus(m_address, u"setup"_s);
            QTRY_VERIFY_WITH_TIMEOUT(setup.interface()->servicePid(u"org.a11y.Bus"_s).value()
                    == uint(m_accessibility.processId()),
                20000);
        }
        QDBusConnection::disconnectFromBus(u"setup"_s);
        // NeverAnswers sets true as well, so its expected false can come only from the silence.
        // This has to precede SIGSTOP, since a halted launcher would not reply to dbus-send
        // either.
        QVERIFY(SetScreenReader(bus != Bus::SaysNo));
        if (bus == Bus::NeverAnswers)
            QCOMPARE(::kill(pid_t(m_accessibility.processId()), SIGSTOP), 0);
    }
    const QString address
        = bus == Bus::None ? u"unix:path="_s + m_runtime.filePath(u"no-bus-here"_s) : m_address;
    const QString name = u"test bus %1"_s.arg(++m_connections);
    {
        const QDBusConnection connection = QDBusConnection::connectToBus(address, name);
        // Checks the setup first: only the None row may ask over a dead connection, so a false
        // elsewhere is not due to a missing bus.
        QCOMPARE(connection.isConnected(), bus != Bus::None);
        QCOMPARE(ScreenReaderEnabled(connection, std::chrono::milliseconds(500)), running);
    }
    // Qt holds the named connection until this call, so it comes after the block that ends our own
    // handle.
    QDBusConnection::disconnectFromBus(name);
}

QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screen_reader.moc"
