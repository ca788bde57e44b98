// The real program as a screen reader and a keyboard-only user meet it. It runs on an X server of
// the test's own, with a window manager, a private session bus and the accessibility bus on it,
// the bus saying that a screen reader runs; atspi_probe.py reads the program's tree over AT-SPI
// as a screen reader does. The user's input is keys only (xdotool, through XTEST).

#include "built_content_server.h"
#include "demo/demo_server.h"
#include "library_fixture.h"
#include "own_x_server.h"
#include "remote/gbk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeout = 120000;
const QString kAnnouncement = u"试验公告，键盘与读屏"_s;
const QString kTip = u"试验提示，按 Ctrl+L 搜索"_s;
// The lines as the program shows them.
const QString kAnnouncementLine = u"公告："_s + kAnnouncement;
const QString kTipsLine = u"小提示："_s + kTip;
const QString kFilm = u"试验影片"_s;
const QString kFavourite = u"试验收藏"_s;

// One object of the tree as the probe prints it.
struct Accessible {
    QString role;
    QString name;
    QStringList states;
    QStringList actions;
};
}

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void ChromeControlsNamed_data();
    void ChromeControlsNamed();
    void AnnouncementLineReadsItsText();
    void TabPressedThroughItsAction();
    void PageHeadingReadable();
    void PanelsListTheirEntries();
    void MessageBoxIsADialog();
    void KeyboardAlone();

private:
    // Starts the program on the test's display and bus; waits until its tree shows the window.
    bool StartProgram(QProcess* program);
    void StopProgram(QProcess* program);
    // The probe's output for the running program, one line each; empty when it fails.
    QStringList Probe(qint64 pid, const QStringList& arguments, int* exitCode = nullptr) const;
    QList<Accessible> Tree(qint64 pid) const;
    bool Has(qint64 pid, const QString& role, const QString& name,
        const QString& state = QString()) const;
    bool Press(qint64 pid, const QString& role, const QString& name) const;
    QStringList Focused(qint64 pid) const;
    void Key(const QString& keys) const;
    // Tab until the object (role, name) has the focus, at most so many presses.
    bool TabTo(qint64 pid, const QString& role, const QString& name, int most = 60) const;

    OwnXServer m_screen;
    QProcess m_windowManager;
    QProcess m_bus;
    QProcess m_accessibilityBus;
    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
    FreshProgramDirectory m_program;
    DemoServer m_server;
    QString m_busAddress;
    QString m_probe;
    QProcess m_main;
};

void TestAccessibility::initTestCase()
{
    for (const char* tool : { "Xvfb", "openbox", "dbus-daemon", "xdotool" }) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
            qPrintable(
                u"%1 is missing: scripts/install-deps.sh installs it"_s.arg(QLatin1String(tool))));
    }
    const QString launcher = u"/usr/libexec/at-spi-bus-launcher"_s;
    QVERIFY2(QFileInfo(launcher).isExecutable(), "at-spi2-core is missing");
    m_probe = QStringLiteral(TESSIK_ATSPI_PROBE);
    QVERIFY2(QProcess::execute(u"/usr/bin/python3"_s, { u"-c"_s, u"import pyatspi"_s }) == 0,
        "python3-pyatspi is missing: scripts/install-deps.sh installs it");
    QVERIFY(m_runtime.isValid() && m_home.isValid());
    QVERIFY2(m_program.IsValid(), qPrintable(m_program.Error()));

    // A program directory of our own, so its library is the test's.
    const QString built = qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR");
    QVERIFY(QFile::copy(built + u"/tessik"_s, m_program.Path() + u"/tessik"_s));
    QVERIFY(QDir(m_program.Path()).mkdir(u"tv"_s));
    for (const QString& page : { u"tv/tv.htm"_s, u"tv/kongxian.html"_s })
        QVERIFY(QFile::copy(built + u'/' + page, m_program.Path() + u'/' + page));
    {
        SqliteConnection library;
        QVERIFY(library.Open(m_program.LibraryFile()));
        for (const auto& [table, name] :
            { std::pair { "历史记录", kFilm }, std::pair { "我的收藏", kFavourite } }) {
            SqliteStatement add(
                library, "insert into " + std::string(table) + " (电影名称, url) values (?, ?)");
            add.BindText(1, name);
            add.BindText(2, u"http://127.0.0.1/site/detail1/1.html"_s);
            QCOMPARE(add.Step(), SqliteStatement::StepResult::Done);
        }
    }

    // The content server the program was built for, with one announcement and one tip.
    const QUrl contentServer = BuiltContentServer();
    QVERIFY2(m_server.Start(contentServer.port(80)), "the content server's port is taken");
    m_server.SetText(u"/vistor/gonggao.txt"_s,
        EncodeGbk(kAnnouncement + u"@@"_s + m_server.BaseAddress() + u"/bbs/"_s));
    m_server.SetText(u"/vistor/bangzhutishi.txt"_s, EncodeGbk(kTip));

    QVERIFY(m_screen.Start(u"1280x800x24"_s));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_screen.Display());
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.start(u"openbox"_s, { u"--sm-disable"_s });
    QVERIFY(m_windowManager.waitForStarted());

    m_busAddress = u"unix:path="_s + m_runtime.filePath(u"bus"_s);
    m_bus.start(u"dbus-daemon"_s,
        { u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--address="_s + m_busAddress });
    QVERIFY(m_bus.waitForStarted());
    QTRY_VERIFY(QFileInfo::exists(m_runtime.filePath(u"bus"_s)));
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_busAddress);
    m_accessibilityBus.setProcessEnvironment(environment);
    m_accessibilityBus.start(launcher, { u"--launch-immediately"_s });
    QVERIFY(m_accessibilityBus.waitForStarted());
    // How a screen reader says it runs.
    QProcess set;
    set.setProcessEnvironment(environment);
    auto setScreenReader = [&] {
        set.start(u"dbus-send"_s,
            { u"--session"_s, u"--print-reply"_s, u"--dest=org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                u"org.freedesktop.DBus.Properties.Set"_s, u"string:org.a11y.Status"_s,
                u"string:ScreenReaderEnabled"_s, u"variant:boolean:true"_s });
        return set.waitForFinished(10000) && set.exitCode() == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(setScreenReader(), 20000);

    QVERIFY(StartProgram(&m_main));
}

void TestAccessibility::cleanupTestCase()
{
    StopProgram(&m_main);
    for (QProcess* process : { &m_accessibilityBus, &m_bus, &m_windowManager }) {
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished();
    }
    m_screen.Stop();
    m_server.Stop();
}

bool TestAccessibility::StartProgram(QProcess* program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    // The program itself finds out that a screen reader runs.
    environment.remove(u"QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"_s);
    environment.insert(u"DISPLAY"_s, m_screen.Display());
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_busAddress);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    environment.insert(u"HOME"_s, m_home.path());
    environment.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u"data"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"cache"_s));
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(m_program.Path() + u"/tessik"_s, {});
    if (!program->waitForStarted())
        return false;
    const qint64 pid = program->processId();
    // Started once its window is there and the announcement has come.
    if (QTest::qWaitFor(
            [&] { return Has(pid, u"status bar"_s, kAnnouncementLine); }, kStartTimeout))
        return true;
    qWarning().noquote() << "the program's tree:" << Probe(pid, { u"walk"_s }).join(u'\n');
    return false;
}

void TestAccessibility::StopProgram(QProcess* program)
{
    if (program->state() == QProcess::NotRunning)
        return;
    program->kill();
    program->waitForFinished(10000);
}

QStringList TestAccessibility::Probe(qint64 pid, const QStringList& arguments, int* exitCode) const
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_busAddress);
    // A client finds the accessibility bus through its display first: ours, not the one the
    // test runs on.
    environment.insert(u"DISPLAY"_s, m_screen.Display());
    probe.setProcessEnvironment(environment);
    probe.start(u"/usr/bin/python3"_s, QStringList { m_probe, QString::number(pid) } + arguments);
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    if (exitCode)
        *exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    return QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QList<Accessible> TestAccessibility::Tree(qint64 pid) const
{
    QList<Accessible> tree;
    for (const QString& line : Probe(pid, { u"walk"_s })) {
        const QStringList fields = line.split(u'\t');
        tree << Accessible { fields.value(0), fields.value(1),
            fields.value(2).split(u',', Qt::SkipEmptyParts),
            fields.value(3).split(u',', Qt::SkipEmptyParts) };
    }
    return tree;
}

bool TestAccessibility::Has(
    qint64 pid, const QString& role, const QString& name, const QString& state) const
{
    for (const Accessible& a : Tree(pid)) {
        if (a.role == role && a.name == name && (state.isEmpty() || a.states.contains(state)))
            return true;
    }
    return false;
}

bool TestAccessibility::Press(qint64 pid, const QString& role, const QString& name) const
{
    int exitCode = -1;
    Probe(pid, { u"press"_s, role, name }, &exitCode);
    return exitCode == 0;
}

QStringList TestAccessibility::Focused(qint64 pid) const { return Probe(pid, { u"focused"_s }); }

void TestAccessibility::Key(const QString& keys) const
{
    RunXTool(m_screen.Display(), u"xdotool"_s, { u"key"_s, u"--delay"_s, u"60"_s, keys });
}

bool TestAccessibility::TabTo(qint64 pid, const QString& role, const QString& name, int most) const
{
    const QString wanted = role + u'\t' + name;
    QStringList trail;
    for (int i = 0; i < most; ++i) {
        const QStringList focused = Focused(pid);
        if (focused.contains(wanted))
            return true;
        trail << focused.join(u" + "_s);
        Key(u"Tab"_s);
    }
    if (QTest::qWaitFor([&] { return Focused(pid).contains(wanted); }, 2000))
        return true;
    qWarning().noquote() << "Tab went through:" << trail.join(u" | "_s);
    return false;
}

void TestAccessibility::ChromeControlsNamed_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    const QString button = u"push button"_s, press = u"Press"_s;
    QTest::newRow("window") << u"frame"_s << u"Tessik"_s << QString();
    // The movies tab is the current one: disabled, so it has no press.
    QTest::newRow("play tab") << button << u"播放"_s << press;
    QTest::newRow("movies tab") << button << u"电影"_s << QString();
    QTest::newRow("TV tab") << button << u"电视"_s << press;
    QTest::newRow("news tab") << button << u"资讯"_s << press;
    QTest::newRow("favourites tab") << button << u"收藏"_s << press;
    QTest::newRow("history tab") << button << u"历史"_s << press;
    QTest::newRow("search box") << u"text"_s << u"输入电影名称或演员搜索"_s << QString();
    QTest::newRow("search button") << button << u"搜索"_s << press;
    QTest::newRow("minimise") << button << u"最小化"_s << press;
    QTest::newRow("close") << button << u"关闭"_s << press;
    QTest::newRow("rights statement") << button << u"版权申明"_s << press;
    QTest::newRow("announcement line") << u"status bar"_s << kAnnouncementLine << press;
    QTest::newRow("tips line") << u"status bar"_s << kTipsLine << QString();
    QTest::newRow("version") << u"label"_s << u"Velmora电影盒子V2.02"_s << QString();
}

void TestAccessibility::ChromeControlsNamed()
{
    QFETCH(QString, role);
    QFETCH(QString, name);
    QFETCH(QString, action);
    const QList<Accessible> tree = Tree(m_main.processId());
    const auto it = std::find_if(tree.cbegin(), tree.cend(),
        [&](const Accessible& a) { return a.role == role && a.name == name; });
    QVERIFY2(it != tree.cend(), qPrintable(u"no %1 named %2"_s.arg(role, name)));
    QVERIFY(it->states.contains(u"showing"_s));
    if (!action.isEmpty())
        QVERIFY2(it->actions.contains(action), qPrintable(it->actions.join(u',')));
    // No picture's file name stands for a control anywhere.
    for (const Accessible& a : tree)
        QVERIFY2(!a.name.contains(u".jpg"_s), qPrintable(a.name));
}

void TestAccessibility::AnnouncementLineReadsItsText()
{
    // The line's text is the server's, and the tips line beside it has its own.
    const qint64 pid = m_main.processId();
    QVERIFY(Has(pid, u"status bar"_s, kAnnouncementLine, u"showing"_s));
    QVERIFY(Has(pid, u"status bar"_s, kTipsLine, u"showing"_s));
}

void TestAccessibility::TabPressedThroughItsAction()
{
    const qint64 pid = m_main.processId();
    QVERIFY(Press(pid, u"push button"_s, u"资讯"_s));
    // The news tab is current, and the news page shows with its title as the pane's name.
    QTRY_VERIFY_WITH_TIMEOUT(!Has(pid, u"push button"_s, u"资讯"_s, u"enabled"_s), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"filler"_s, u"新闻资讯"_s, u"showing"_s), 20000);
    QVERIFY(!Has(pid, u"status bar"_s, kAnnouncementLine, u"showing"_s));
    QVERIFY(Press(pid, u"push button"_s, u"电影"_s));
    QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"filler"_s, u"Tessik影院 - 首页"_s, u"showing"_s), 20000);
}

void TestAccessibility::PageHeadingReadable()
{
    // The home page's own heading, read through the pane.
    int exitCode = -1;
    const auto found = [&] {
        Probe(m_main.processId(), { u"find"_s, u"heading"_s, u"本周推荐"_s }, &exitCode);
        return exitCode == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(found(), 20000);
}

void TestAccessibility::PanelsListTheirEntries()
{
    const qint64 pid = m_main.processId();
    struct {
        QString tab, panel, entry, close;
    } panels[] = {
        { u"历史"_s, u"历史记录"_s, kFilm, u"关闭历史记录"_s },
        { u"收藏"_s, u"我的收藏"_s, kFavourite, u"关闭我的收藏"_s },
    };
    for (const auto& p : panels) {
        QVERIFY(Press(pid, u"push button"_s, p.tab));
        QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"frame"_s, p.panel, u"showing"_s), 20000);
        QVERIFY(Has(pid, u"list"_s, p.panel));
        QVERIFY(Has(pid, u"list item"_s, p.entry));
        for (const QString& label : { u"删除全部"_s, u"删除选中"_s, p.close })
            QVERIFY2(Has(pid, u"push button"_s, label), qPrintable(label));
        QVERIFY(Press(pid, u"push button"_s, p.close));
        QTRY_VERIFY_WITH_TIMEOUT(!Has(pid, u"frame"_s, p.panel), 20000);
    }
}

void TestAccessibility::MessageBoxIsADialog()
{
    const qint64 pid = m_main.processId();
    QVERIFY(Press(pid, u"push button"_s, u"版权申明"_s));
    QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"push button"_s, u"OK"_s, u"showing"_s), 20000);
    bool dialog = false;
    for (const Accessible& a : Tree(pid))
        dialog = dialog
            || ((a.role == u"alert"_s || a.role == u"dialog"_s) && a.states.contains(u"showing"_s));
    QVERIFY(dialog);
    QVERIFY(Press(pid, u"push button"_s, u"OK"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!Has(pid, u"push button"_s, u"OK"_s), 20000);
}

void TestAccessibility::KeyboardAlone()
{
    // A fresh start, used with keys alone from here on.
    StopProgram(&m_main);
    QProcess program;
    QVERIFY(StartProgram(&program));
    const qint64 pid = program.processId();
    const QString button = u"push button"_s;

    // Search: one key to the box, the word typed, Enter.
    Key(u"ctrl+l"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Focused(pid).contains(u"text\t输入电影名称或演员搜索"_s), 10000);
    RunXTool(m_screen.Display(), u"xdotool"_s, { u"type"_s, u"--delay"_s, u"60"_s, u"star"_s });
    Key(u"Return"_s);
    int exitCode = -1;
    const auto searched = [&] {
        Probe(pid, { u"find"_s, u"heading"_s, u"star"_s }, &exitCode);
        return exitCode == 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(searched(), 20000);

    // Every tab, each reached with Tab and pressed with Enter (or Space); the current one is
    // disabled and Tab passes over it.
    for (const QString& tab : { u"播放"_s, u"电视"_s, u"资讯"_s, u"电影"_s }) {
        QVERIFY2(TabTo(pid, button, tab), qPrintable(tab));
        Key(tab == u"电视"_s ? u"space"_s : u"Return"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!Has(pid, button, tab, u"enabled"_s), 20000);
    }

    // The history panel: its entry deleted by keys, then Esc closes it.
    QVERIFY(TabTo(pid, button, u"历史"_s));
    Key(u"Return"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"frame"_s, u"历史记录"_s, u"active"_s), 20000);
    QVERIFY(TabTo(pid, u"list"_s, u"历史记录"_s, 8));
    Key(u"space"_s);
    QVERIFY(TabTo(pid, button, u"删除选中"_s, 8));
    Key(u"Return"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"list item"_s, u"您还没有任何查看电影"_s), 20000);
    QCOMPARE(TableRows(m_program.LibraryFile(), "历史记录"), QStringList());
    Key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!Has(pid, u"frame"_s, u"历史记录"_s), 20000);

    // The favourites panel: opened, its entry there, left with Esc; no trap in either window.
    QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"frame"_s, u"Tessik"_s, u"active"_s), 20000);
    QVERIFY(TabTo(pid, button, u"收藏"_s));
    Key(u"Return"_s);
    QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"frame"_s, u"我的收藏"_s, u"active"_s), 20000);
    QVERIFY(Has(pid, u"list item"_s, kFavourite));
    Key(u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!Has(pid, u"frame"_s, u"我的收藏"_s), 20000);

    // The close label, reached with Tab, ends the program.
    QTRY_VERIFY_WITH_TIMEOUT(Has(pid, u"frame"_s, u"Tessik"_s, u"active"_s), 20000);
    QVERIFY(TabTo(pid, button, u"关闭"_s));
    Key(u"Return"_s);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
