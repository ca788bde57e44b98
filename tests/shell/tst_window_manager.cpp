// The real program under a window manager (openbox on an X server of the test's own): the window
// manager is given each window's own title, and a docked side panel goes and comes back with the
// minimised main window.

#include "own_x_server.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeout = 60000;
// Each wait polls X tools, which take their time: bounded by the clock, not by a count of polls.
// Points of the main window's controls, in its own coordinates.
const QPoint kRightsLabel(964, 565); // 版权申明 (936, 557, 56 × 16)
const QPoint kHistoryButton(479, 14); // 图形按钮1 (448, 0, 62 × 28)
const QPoint kMinimiseLabel(958, 10); // 最小化 (949, -2, 19 × 24)
}

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void BoxesAndWindowsCarryTheirOwnTitles();
    void PanelGoesAndComesBackWithTheMainWindow();

private:
    QString X(const QStringList& arguments) const
    {
        return RunXTool(m_display, u"xdotool"_s, arguments).trimmed();
    }
    // The shown top-level windows of the program.
    QStringList Windows() const
    {
        return X({ u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s,
                     QString::number(m_program.processId()), u"--class"_s, u"."_s })
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // _NET_WM_NAME, as the window manager reads it.
    QString NameOf(const QString& window) const { return X({ u"getwindowname"_s, window }); }
    QRect GeometryOf(const QString& window) const;
    bool ClickIn(const QString& window, QPoint at) const
    {
        return !RunXTool(m_display, u"xdotool"_s,
            { u"mousemove"_s, u"--window"_s, window, QString::number(at.x()),
                QString::number(at.y()), u"click"_s, u"1"_s, u"getmouselocation"_s })
                    .isEmpty();
    }
    // The shown window of that size, empty when there is none.
    QString ShownWindowSized(QSize size) const
    {
        for (const QString& window : Windows())
            if (GeometryOf(window).size() == size)
                return window;
        return {};
    }

    OwnXServer m_xserver;
    QString m_display;
    QProcess m_windowManager;
    QProcess m_program;
    QString m_main;
};

QRect TestWindowManager::GeometryOf(const QString& window) const
{
    const QString info = RunXTool(m_display, u"xwininfo"_s, { u"-id"_s, window });
    auto value = [&](const QString& label) {
        const QRegularExpression line(QRegularExpression::escape(label) + u":\\s*(-?\\d+)"_s);
        const QRegularExpressionMatch match = line.match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    return QRect(value(u"Absolute upper-left X"_s), value(u"Absolute upper-left Y"_s),
        value(u"Width"_s), value(u"Height"_s));
}

void TestWindowManager::initTestCase()
{
    const QString program
        = QDir(qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR")).filePath(u"tessik"_s);
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    for (const char* tool : { "Xvfb", "openbox", "xdotool", "xwininfo" }) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
            qPrintable(
                u"%1 is missing: scripts/install-deps.sh installs it"_s.arg(QLatin1String(tool))));
    }
    QVERIFY2(m_xserver.Start(u"1280x800x24"_s), "Xvfb did not start");
    m_display = m_xserver.Display();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    for (const QString& name : { u"WAYLAND_DISPLAY"_s, u"XDG_SESSION_TYPE"_s })
        environment.remove(name);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.start(u"openbox"_s, { u"--sm-disable"_s });
    QVERIFY(m_windowManager.waitForStarted());
    // The window manager is up once it names itself on the root window.
    const auto managed = [&] {
        return RunXTool(m_display, u"xprop"_s, { u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s })
            .contains(u"window id"_s);
    };
    QVERIFY(QTest::qWaitFor([&] { return managed(); }, kStartTimeout));

    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(program, {});
    QVERIFY(m_program.waitForStarted());
    QVERIFY(QTest::qWaitFor(
        [&] { return !(m_main = ShownWindowSized(QSize(1000, 585))).isEmpty(); }, kStartTimeout));
}

void TestWindowManager::cleanupTestCase()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished();
    }
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
        m_windowManager.waitForFinished();
    }
    m_xserver.Stop();
}

void TestWindowManager::BoxesAndWindowsCarryTheirOwnTitles()
{
    QCOMPARE(NameOf(m_main), u"Tessik"_s);
    // Nothing added to the box's title: no "版权申明 — Tessik".
    QVERIFY(ClickIn(m_main, kRightsLabel));
    QString box;
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !(box = X({ u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"版权申明"_s }))
                        .isEmpty();
        },
        kStartTimeout));
    box = box.section(u'\n', 0, 0);
    QCOMPARE(NameOf(box), u"版权申明"_s);
    // Answered as a user does: the box active, then a real key press.
    X({ u"windowactivate"_s, u"--sync"_s, box });
    X({ u"key"_s, u"Return"_s });
    QVERIFY(QTest::qWaitFor([&] { return !Windows().contains(box); }, kStartTimeout));
    QCOMPARE(NameOf(m_main), u"Tessik"_s);
}

void TestWindowManager::PanelGoesAndComesBackWithTheMainWindow()
{
    const QRect main = GeometryOf(m_main);
    const QRect docked(main.x() + main.width(), main.y(), 120, 585);
    QVERIFY(ClickIn(m_main, kHistoryButton));
    QString panel;
    QVERIFY(QTest::qWaitFor(
        [&] { return !(panel = ShownWindowSized(QSize(120, 585))).isEmpty(); }, kStartTimeout));
    (void)QTest::qWaitFor([&] { return GeometryOf(panel) == docked; }, kStartTimeout);
    QCOMPARE(GeometryOf(panel), docked);

    // Minimised by its own label: neither window is left on the desktop.
    QVERIFY(ClickIn(m_main, kMinimiseLabel));
    QVERIFY2(QTest::qWaitFor([&] { return Windows().isEmpty(); }, kStartTimeout),
        qPrintable(u"still shown: "_s + Windows().join(u' ')));

    // Restored through the window manager: the panel is back, docked, and the main window keeps
    // the activation.
    X({ u"windowactivate"_s, m_main });
    QVERIFY2(
        QTest::qWaitFor(
            [&] { return Windows().contains(m_main) && Windows().contains(panel); }, kStartTimeout),
        qPrintable(u"shown: "_s + Windows().join(u' ')));
    (void)QTest::qWaitFor([&] { return GeometryOf(panel) == docked; }, kStartTimeout);
    QCOMPARE(GeometryOf(panel), docked);
    (void)QTest::qWaitFor([&] { return X({ u"getactivewindow"_s }) == m_main; }, kStartTimeout);
    QCOMPARE(X({ u"getactivewindow"_s }), m_main);
}

QTEST_GUILESS_MAIN(TestWindowManager)
#include "tst_window_manager.moc"
