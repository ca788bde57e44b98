// The real program in a Wayland session, under a real compositor: with Xwayland there it runs as
// an X11 client, so its main window comes up at 50,50 and a side panel docks at its right edge;
// without Xwayland it runs on Wayland and says once that it cannot place its windows.
//
// The compositor is weston on an X server of this test's own (its X11 back end): unlike its
// headless back end that gives it a seat, without which Xwayland crashes on the first XTEST
// input, so the click on the history tab is a real pointer click.

#include "own_x_server.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeout = 60000;
const QRect kMainWindow(50, 50, 1000, 585);
// Docked: against the main window's right edge, at its top.
const QRect kDockedPanel(1050, 50, 120, 585);
// The middle of the history tab button (448, 0, 62 × 28).
const QPoint kHistoryButton(478, 14);
const QByteArray kNotice = "tessik: running as a Wayland client";

// The shown top-level X windows of a process.
QList<quint32> WindowsOf(const QString& display, qint64 pid)
{
    QList<quint32> windows;
    const QString found = RunXTool(display, u"xdotool"_s,
        { u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid),
            u"--class"_s, u"."_s });
    for (const QString& line : found.split(u'\n', Qt::SkipEmptyParts))
        windows << line.trimmed().toUInt();
    return windows;
}

// Where the X server shows a window, in root coordinates (a window manager's frame around it
// taken into account).
QRect GeometryOf(const QString& display, quint32 window)
{
    const QString info = RunXTool(display, u"xwininfo"_s, { u"-id"_s, QString::number(window) });
    auto value = [&](const QString& label) {
        const QRegularExpression line(QRegularExpression::escape(label) + u":\\s*(-?\\d+)"_s);
        const QRegularExpressionMatch match = line.match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return QRect(value(u"Absolute upper-left X"_s), value(u"Absolute upper-left Y"_s),
        value(u"Width"_s), value(u"Height"_s));
}

QString NameOf(const QString& display, quint32 window)
{
    return RunXTool(display, u"xdotool"_s, { u"getwindowname"_s, QString::number(window) })
        .trimmed();
}

// A real pointer click (XTEST) at a point of the X screen.
bool ClickAt(const QString& display, QPoint at)
{
    return !RunXTool(display, u"xdotool"_s,
        { u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s,
            u"getmouselocation"_s })
                .isEmpty();
}
}

class TestWaylandSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void WithXwaylandWindowsArePlaced();
    void WithoutXwaylandRunsOnWaylandAndSaysSo();

private:
    // The program in the compositor's session; `xDisplay` empty: a session without Xwayland.
    QProcess* Start(const QString& xDisplay);
    QString XDisplayOfCompositor() const;

    QString m_program;
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    QString m_socket;
    QString m_xDisplay;
    OwnXServer m_screen;
    QProcess m_compositor;
    QList<QProcess*> m_started;
};

void TestWaylandSession::initTestCase()
{
    m_program = QDir(qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR")).filePath(u"tessik"_s);
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    for (const char* tool : { "Xvfb", "weston", "Xwayland", "xdotool", "xwininfo" }) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
            qPrintable(
                u"%1 is missing: scripts/install-deps.sh installs it"_s.arg(QLatin1String(tool))));
    }
    QVERIFY(m_runtime.isValid() && m_home.isValid());

    // The screen the compositor shows on.
    QVERIFY(m_screen.Start(u"1400x800x24"_s));
    const QString screenDisplay = m_screen.Display();

    m_socket = u"tessik-test-%1"_s.arg(QCoreApplication::applicationPid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    environment.insert(u"DISPLAY"_s, screenDisplay);
    for (const QString& name : { u"WAYLAND_DISPLAY"_s, u"XDG_SESSION_TYPE"_s })
        environment.remove(name);
    m_compositor.setProcessEnvironment(environment);
    m_compositor.setProcessChannelMode(QProcess::MergedChannels);
    // Its output is wide enough for the main window and a panel beside it.
    m_compositor.start(u"weston"_s,
        { u"--backend=x11-backend.so"_s, u"--use-pixman"_s, u"--width=1300"_s, u"--height=700"_s,
            u"--xwayland"_s, u"--idle-time=0"_s, u"--socket="_s + m_socket,
            u"--log="_s + m_runtime.filePath(u"weston.log"_s) });
    QVERIFY(m_compositor.waitForStarted());
    // Its log names the X display it opened for Xwayland.
    QTRY_VERIFY_WITH_TIMEOUT(!(m_xDisplay = XDisplayOfCompositor()).isEmpty(), 30000);
    QVERIFY(QFileInfo::exists(m_runtime.filePath(m_socket)));
}

void TestWaylandSession::cleanupTestCase()
{
    m_compositor.terminate();
    if (!m_compositor.waitForFinished(10000))
        m_compositor.kill();
    m_screen.Stop();
}

void TestWaylandSession::cleanup()
{
    for (QProcess* program : std::exchange(m_started, {})) {
        program->kill();
        program->waitForFinished(10000);
        delete program;
    }
}

QString TestWaylandSession::XDisplayOfCompositor() const
{
    QFile log(m_runtime.filePath(u"weston.log"_s));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression line(u"xserver listening on display (:\\d+)"_s);
    return line.match(QString::fromUtf8(log.readAll())).captured(1);
}

QProcess* TestWaylandSession::Start(const QString& xDisplay)
{
    auto* program = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A desktop session as a login manager leaves it; the user has chosen no platform.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
    environment.insert(u"WAYLAND_DISPLAY"_s, m_socket);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    if (xDisplay.isEmpty())
        environment.remove(u"DISPLAY"_s);
    else
        environment.insert(u"DISPLAY"_s, xDisplay);
    environment.insert(u"HOME"_s, m_home.path());
    environment.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u"data"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"cache"_s));
    program->setProcessEnvironment(environment);
    program->start(m_program, {});
    m_started << program;
    return program;
}

void TestWaylandSession::WithXwaylandWindowsArePlaced()
{
    QProcess* program = Start(m_xDisplay);
    QVERIFY(program->waitForStarted());
    quint32 main = 0;
    auto findMain = [&] {
        for (quint32 window : WindowsOf(m_xDisplay, program->processId())) {
            if (GeometryOf(m_xDisplay, window).size() == kMainWindow.size())
                main = window;
        }
        return main != 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findMain(), kStartTimeout);
    QCOMPARE(NameOf(m_xDisplay, main), u"Tessik"_s);
    QTRY_COMPARE(GeometryOf(m_xDisplay, main), kMainWindow);

    QVERIFY(ClickAt(m_xDisplay, kMainWindow.topLeft() + kHistoryButton));
    auto panel = [&] {
        for (quint32 window : WindowsOf(m_xDisplay, program->processId())) {
            if (window != main && GeometryOf(m_xDisplay, window).size() == kDockedPanel.size())
                return GeometryOf(m_xDisplay, window);
        }
        return QRect();
    };
    QTRY_COMPARE_WITH_TIMEOUT(panel(), kDockedPanel, kStartTimeout);
    QCOMPARE(program->state(), QProcess::Running);
    QVERIFY(!program->readAllStandardError().contains(kNotice));
}

void TestWaylandSession::WithoutXwaylandRunsOnWaylandAndSaysSo()
{
    QProcess* program = Start(QString());
    QVERIFY(program->waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT(
        (said += program->readAllStandardError()).contains(kNotice), kStartTimeout);
    // It runs on: a second start finds it answering and hands over to it.
    QProcess* second = Start(QString());
    QVERIFY(second->waitForFinished(kStartTimeout));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(program->state(), QProcess::Running);
    said += program->readAllStandardError();
    QCOMPARE(said.count(kNotice), 1);
    // Nothing of it reached the X server.
    QVERIFY(WindowsOf(m_xDisplay, program->processId()).isEmpty());
}

QTEST_GUILESS_MAIN(TestWaylandSession)
#include "tst_wayland_session.moc"
