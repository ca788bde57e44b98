// The program's real main window in a process of its own, against a loopback server or a library
// file that misbehaves in one way. The start-up runs once per process, so the robustness tests
// start this once per case; it checks what the window shows and ends through the close label,
// whose exit code the test reads.

#include "change_runtime_settings.h"
#include "fault_case.h"
#include "fixture_server.h"
#include "library/library_lock.h"
#include "library/library_paths.h"
#include "library/sqlite.h"
#include "library_check.h"
#include "message_catcher.h"
#include "program_test_main.h"
#include "remote/content_server.h"
#include "remote/gbk.h"
#include "shell/globals.h"
#include "shell/handlers.h"
#include "shell/main_window.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/list_box.h"
#include "ui/program_directory.h"
#include "ui/ui_thread.h"
#include "ui/window_loader.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// Generous: the start-up download gives up after 20 s at the most.
constexpr int kHangBoundMs = 60000;

const QString kSitePath = u"/vistor/wangzhi.txt"_s;
const QString kAnnouncementPath = u"/vistor/gonggao.txt"_s;
const QString kTipsPath = u"/vistor/bangzhutishi.txt"_s;
const QString kNoticeAddress = u"http://127.0.0.1:1/notice"_s;
const QString kFailureText = u"公告获取失败，请点此登录官方论坛查看 "_s;

void Report(const QString& line)
{
    std::printf("%s%s\n", kReportPrefix, line.toUtf8().constData());
    std::fflush(stdout);
}

// A line as it should read once its text has been fetched (or has failed).
struct LineExpectation {
    std::optional<QString> caption;
    std::optional<QString> linkTarget;
    // For texts of invalid GBK: the caption must carry the replacement character.
    bool replaced = false;
};

// Each published text well-formed, and long enough that one byte a second cannot deliver it
// before the download's low-speed limit gives up on it.
QByteArray NormalText(const QString& path, const QString& base)
{
    if (path == kSitePath)
        return EncodeGbk(base + u"/site/"_s);
    if (path == kAnnouncementPath)
        return EncodeGbk(u"正常公告：今晚更新@@"_s + kNoticeAddress);
    return EncodeGbk(u"双击历史记录里的影片名可以再次打开它"_s);
}

QByteArray InvalidGbkText(const QString& path, const QString& base)
{
    // 0xFF never starts a GBK character, 0x80 is not one, and a lead byte at the very end has
    // lost its second half.
    if (path == kSitePath)
        return EncodeGbk(base + u"/site/"_s) + "\xff\x80/";
    if (path == kAnnouncementPath)
        return EncodeGbk(u"坏"_s) + "\xff" + EncodeGbk(u"公告"_s) + "\x80"
            + EncodeGbk(u"@@"_s + kNoticeAddress);
    return EncodeGbk(u"坏"_s) + "\xff" + EncodeGbk(u"提示"_s) + "\x81";
}

const QString kFilmPath = u"/site/detail1/film.html"_s;
const QString kHistoryPlaceholder = u"您还没有任何查看电影"_s;
const QString kFavouritesPlaceholder = u"您还没有任何收藏"_s;

// The program directory as the build lays it: a fresh library file and the local pages.
bool MakeProgramDirectory(const QString& directory)
{
    const QString built = qEnvironmentVariable("TESSIK_TEST_PROGRAM_DIR");
    if (built.isEmpty() || !QDir().mkpath(directory + u"/tv"_s))
        return false;
    // The library from the read-only template: the build's own sddc.cee is the library of
    // whoever ran the program in the build tree.
    const QString library = directory + u"/sddc.cee"_s;
    if (!QFile::copy(built + u"/sddc-template.cee"_s, library)
        || !QFile::setPermissions(library, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    for (const QString& file : { u"tv/tv.htm"_s, u"tv/kongxian.html"_s }) {
        if (!QFile::copy(built + u'/' + file, directory + u'/' + file))
            return false;
    }
    return true;
}

QStringList PanelEntries(const QString& window, const QString& list)
{
    Form* panel = FindWindow(window);
    auto* box = panel ? panel->Get<ListBox>(list) : nullptr;
    if (!box)
        return { u"<no panel>"_s };
    QStringList entries;
    for (int i = 0; i < box->ItemCount(); ++i)
        entries << box->ItemText(i);
    return entries;
}

bool ClickButton(const QString& name)
{
    auto* button = MainWindow() ? MainWindow()->Get<ImageButton>(name) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return true;
}

// Content texts as a healthy server publishes them, and the site's home page.
void ServeHealthyContent(FixtureServer& server)
{
    const QString base = server.Address({});
    server.OnBody(u"/site/"_s,
        EncodeGbk(
            u"<html><head><meta charset=\"gbk\"><title>首页</title></head><body>首页</body></html>"_s),
        "text/html; charset=gbk");
    for (const QString& path : { kSitePath, kAnnouncementPath, kTipsPath })
        server.OnBody(path, NormalText(path, base));
}

// A healthy server whose site has one film page, 片一 at kFilmPath.
void ServeFilmSite(FixtureServer& server)
{
    ServeHealthyContent(server);
    server.OnBody(kFilmPath,
        EncodeGbk(
            u"<html><head><meta charset=\"gbk\"><title>片一</title></head><body>片一</body></html>"_s),
        "text/html");
}
}

class TestProgramUnderFault : public QObject {
    Q_OBJECT
private slots:
    void ContentServerFault();
    void FilmPageRecorded();
    void LibraryFileFault();
    void LibraryCheckedAtStart();
    void CloseWhileLibraryBusy();

private:
    Form* StartProgram(const QString& contentServer);
    bool WindowAnswers();
    bool WaitFor(const QString& what, const std::function<bool()>& shown);
    void PressCloseLabel();

    QTemporaryDir m_programDirectory;
    QElapsedTimer m_sinceStart;
    // Whether the start checks the library as the program's own start does.
    bool m_startLibrary = false;
};

Form* TestProgramUnderFault::StartProgram(const QString& contentServer)
{
    QString directory = qEnvironmentVariable(kProgramDirectoryVariable);
    if (directory.isEmpty()) {
        directory = m_programDirectory.path();
        if (!MakeProgramDirectory(directory))
            return nullptr;
    }
    ChangeRuntimeSettings([&](RuntimeSettings& s) {
        s.programDirectory = directory;
        s.contentServer = contentServer;
    });
    m_sinceStart.start();
    if (m_startLibrary)
        StartLibrary(directory, directory + u"/user-data"_s);
    ResetGlobals();
    // The creation handler downloads the site address on this thread before the window shows.
    LoadMainWindow();
    Report(u"start-up took %1 ms"_s.arg(m_sinceStart.elapsed()));
    return MainWindow();
}

// A call queued to the UI thread from a worker completes: the window takes events again.
bool TestProgramUnderFault::WindowAnswers()
{
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    std::thread([answered] {
        OnUiThread([] {});
        *answered = true;
    }).detach();
    if (!QTest::qWaitFor([&] { return answered->load(); }, kHangBoundMs))
        return false;
    Report(u"a queued call ran %1 ms after it was posted"_s.arg(sinceAsked.elapsed()));
    return true;
}

bool TestProgramUnderFault::WaitFor(const QString& what, const std::function<bool()>& shown)
{
    if (!QTest::qWaitFor(shown, kHangBoundMs))
        return false;
    Report(u"%1 %2 ms after the start"_s.arg(what).arg(m_sinceStart.elapsed()));
    return true;
}

void TestProgramUnderFault::PressCloseLabel()
{
    auto* close = MainWindow() ? MainWindow()->Get<TransparentLabel>(u"关闭"_s) : nullptr;
    QVERIFY(close);
    Report(QString::fromLatin1(kClosingLine).mid(qsizetype(sizeof kReportPrefix) - 1));
    QTest::mousePress(close, Qt::LeftButton, {}, close->rect().center());
    QFAIL("the close label left the program running");
}

void TestProgramUnderFault::ContentServerFault()
{
    const QString faultPath = qEnvironmentVariable(kFaultPathVariable);
    const QString fault = qEnvironmentVariable(kFaultVariable);
    QVERIFY2(!fault.isEmpty(), "no case given: this runs as a child of the robustness tests");

    FixtureServer server;
    QVERIFY(server.Port() != 0);
    const QString base = server.Address({});
    server.OnBody(u"/site/"_s,
        EncodeGbk(
            u"<html><head><meta charset=\"gbk\"><title>首页</title></head><body>首页</body></html>"_s),
        "text/html; charset=gbk");
    for (const QString& path : { kSitePath, kAnnouncementPath, kTipsPath })
        server.OnBody(path, NormalText(path, base));

    // failed: the download gives nothing; junk and invalid GBK arrive and are shown as decoded.
    bool failed = true;
    QByteArray delivered;
    QString contentServer = base;
    if (fault == u"server down"_s) {
        contentServer = u"http://127.0.0.1:%1"_s.arg(FixtureServer::RefusedPort());
    } else if (fault == u"refused"_s) {
        // One text alone behind a dead port: the server sends that request on to it.
        server.OnRedirect(
            faultPath, u"http://127.0.0.1:%1"_s.arg(FixtureServer::RefusedPort()) + faultPath);
    } else if (fault == u"hang"_s) {
        server.OnHang(faultPath);
    } else if (fault == u"drip"_s) {
        server.OnDrip(faultPath, NormalText(faultPath, base), std::chrono::seconds(1));
    } else if (fault == u"20 MB"_s) {
        // Chunked, so only the running count of bytes can stop it.
        server.OnBig(faultPath, 20 * 1024 * 1024, false);
    } else if (fault == u"junk"_s) {
        delivered = JunkBytes(4096);
        failed = false;
        server.OnBody(faultPath, delivered, "application/octet-stream");
    } else if (fault == u"invalid GBK"_s) {
        delivered = InvalidGbkText(faultPath, base);
        failed = false;
        server.OnBody(faultPath, delivered);
    } else if (fault == u"empty"_s) {
        server.OnBody(faultPath, {});
    } else {
        QFAIL(qPrintable(u"unknown fault "_s + fault));
    }
    auto faulty
        = [&](const QString& path) { return fault == u"server down"_s || path == faultPath; };

    // What each line shows once its text has come (or failed to come).
    std::optional<QString> siteAddress = base + u"/site/"_s;
    LineExpectation announcement { u"公告：正常公告：今晚更新"_s, kNoticeAddress };
    LineExpectation tips { u"小提示：双击历史记录里的影片名可以再次打开它"_s, std::nullopt };
    if (faulty(kSitePath))
        siteAddress = failed ? std::optional<QString>(QString()) : std::nullopt; // empty main pane
    if (faulty(kAnnouncementPath)) {
        if (failed || fault == u"junk"_s) // no "@@" in either
            announcement = { kFailureText, contentServer + u"/bbs/"_s };
        else
            announcement = { u"公告："_s + DecodeGbk(delivered.left(delivered.indexOf("@@"))),
                kNoticeAddress, true };
    }
    if (faulty(kTipsPath))
        tips = { u"小提示："_s + DecodeGbk(delivered), std::nullopt, fault == u"invalid GBK"_s };

    Form* window = StartProgram(contentServer);
    QVERIFY(window);
    QVERIFY(m_sinceStart.elapsed() < kHangBoundMs);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");

    auto* pane = window->Get<BrowserPane>(u"主WEB窗口"_s);
    auto* announcementLine = window->Get<LinkLabel>(u"公告"_s);
    auto* tipsLine = window->Get<TransparentLabel>(u"帮助提示"_s);
    QVERIFY(pane && announcementLine && tipsLine);
    if (siteAddress) {
        QCOMPARE(pane->Address(), *siteAddress);
        if (siteAddress->isEmpty())
            QVERIFY(!server.Requests().contains(u"/site/"_s));
    }
    auto waitFor = [&](const char* what, const std::function<bool()>& shown) {
        if (!QTest::qWaitFor(shown, kHangBoundMs))
            return false;
        Report(u"%1 showed %2 ms after the start"_s.arg(QLatin1String(what))
                   .arg(m_sinceStart.elapsed()));
        return true;
    };
    QVERIFY2(waitFor("the announcement line",
                 [&] {
                     return announcementLine->Caption() == announcement.caption
                         && announcementLine->LinkTarget() == announcement.linkTarget;
                 }),
        qPrintable(u"shows \"%1\" linking to \"%2\""_s.arg(
            announcementLine->Caption(), announcementLine->LinkTarget())));
    QVERIFY2(
        WaitFor(u"the tips line showed"_s, [&] { return tipsLine->Caption() == tips.caption; }),
        qPrintable(u"shows \"%1\""_s.arg(tipsLine->Caption())));
    if (announcement.replaced)
        QVERIFY(announcementLine->Caption().contains(QChar::ReplacementCharacter));
    if (tips.replaced)
        QVERIFY(tipsLine->Caption().contains(QChar::ReplacementCharacter));
    // Still answering once every line has had its text.
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");

    PressCloseLabel();
}

void TestProgramUnderFault::FilmPageRecorded()
{
    const QString kind = qEnvironmentVariable(kFaultVariable);
    QVERIFY2(!kind.isEmpty(), "no case given: this runs as a child of the robustness tests");
    const FilmPage film = FilmPageFor(kind);
    FixtureServer server;
    QVERIFY(server.Port() != 0);
    ServeHealthyContent(server);
    // No character set in the header: the page's own <meta> names it.
    server.OnBody(kFilmPath, film.page, "text/html");

    Form* window = StartProgram(server.Address({}));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");
    const QString address = server.Address(kFilmPath);
    const QString row = LibraryRow(film.name, address);
    const QString file = ProgramDirectory() + u"/sddc.cee"_s;
    window->Get<BrowserPane>(u"主WEB窗口"_s)->SetAddress(address);

    QVERIFY2(WaitFor(u"the history row was there"_s,
                 [&] { return LibraryCheck(file).Rows(kHistoryTable).contains(row); }),
        "the film page was not recorded");
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");
    // The newest entry on top of the panel, character for character.
    QVERIFY(ClickButton(u"图形按钮1"_s));
    QVERIFY2(WaitFor(u"the history panel listed it"_s,
                 [&] {
                     return PanelEntries(u"history panel"_s, u"历史记录列表框"_s).value(0)
                         == film.name;
                 }),
        qPrintable(PanelEntries(u"history panel"_s, u"历史记录列表框"_s).value(0).left(200)));

    MessageCatcher catcher;
    QAction* add = window->MenuItem(u"自定义右键"_s, u"加入收藏"_s);
    QVERIFY(add);
    add->trigger();
    QCOMPARE(catcher.Messages(), QStringList());
    QVERIFY(LibraryCheck(file).Rows(kFavouritesTable).contains(row));
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");

    PressCloseLabel();
}

void TestProgramUnderFault::LibraryFileFault()
{
    const QString kind = qEnvironmentVariable(kFaultVariable);
    QVERIFY2(!qEnvironmentVariable(kProgramDirectoryVariable).isEmpty(),
        "no program directory given: this runs as a child of the robustness tests");
    FixtureServer server;
    QVERIFY(server.Port() != 0);
    ServeFilmSite(server);

    Form* window = StartProgram(server.Address({}));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");

    // The browser's load and the one title download the recorder shares with the title.
    window->Get<BrowserPane>(u"主WEB窗口"_s)->SetAddress(server.Address(kFilmPath));
    QVERIFY2(WaitFor(u"the film page was fetched twice"_s,
                 [&] { return server.Requests().count(kFilmPath) >= 2; }),
        "the film page was not fetched for its title");
    // A recorder that gives up says nothing: any box of its own would show within the busy
    // time-out and a little more (and is then counted below, beside the panel's).
    (void)QTest::qWaitFor(
        [] { return QApplication::activeModalWidget() != nullptr; }, BusyTimeoutMs() + 2000);
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");

    MessageCatcher catcher;
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    QVERIFY(ClickButton(u"图形按钮1"_s));
    QVERIFY(
        QTest::qWaitFor([] { return FindWindow(u"history panel"_s) != nullptr; }, kHangBoundMs));
    QTRY_COMPARE_WITH_TIMEOUT(PanelEntries(u"history panel"_s, u"历史记录列表框"_s),
        QStringList { kHistoryPlaceholder }, kHangBoundMs);
    QCOMPARE(catcher.Messages(), QStringList { u"Tessik | 连接数据库失败"_s });
    Report(u"the history panel said so %1 ms after the press"_s.arg(sinceAsked.elapsed()));

    sinceAsked.restart();
    QVERIFY(ClickButton(u"收藏"_s));
    QTRY_COMPARE_WITH_TIMEOUT(PanelEntries(u"favourites panel"_s, u"我的收藏列表框"_s),
        QStringList { kFavouritesPlaceholder }, kHangBoundMs);
    Report(u"the favourites panel showed its placeholder %1 ms after the press"_s.arg(
        sinceAsked.elapsed()));

    sinceAsked.restart();
    QAction* add = window->MenuItem(u"自定义右键"_s, u"加入收藏"_s);
    QVERIFY(add);
    add->trigger();
    Report(u"adding the favourite took %1 ms"_s.arg(sinceAsked.elapsed()));
    QCOMPARE(catcher.Messages(),
        QStringList({ u"Tessik | 连接数据库失败"_s, u"Tessik | 链接数据库失败"_s }));
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");
    Report(u"case "_s + kind + u" done"_s);

    PressCloseLabel();
}

// The program directory's library file was damaged before the start, which checks it as main()
// does: a file SQLite cannot vouch for gives the messages of a missing library; a later version's
// file is only read (the lists show, nothing is written, the add says it could not); an empty file
// or one without the history and favourites tables is made whole, and the film page and a
// favourite land in it.
void TestProgramUnderFault::LibraryCheckedAtStart()
{
    const QString kind = qEnvironmentVariable(kFaultVariable);
    QVERIFY2(!qEnvironmentVariable(kProgramDirectoryVariable).isEmpty(),
        "no program directory given: this runs as a child of the robustness tests");
    m_startLibrary = true;
    if (kind == u"garbage-filled"_s) {
        LibraryFileFault();
        return;
    }
    FixtureServer server;
    QVERIFY(server.Port() != 0);
    ServeFilmSite(server);
    Form* window = StartProgram(server.Address({}));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString address = server.Address(kFilmPath);
    const QString row = LibraryRow(u"片一"_s, address);
    const QString file = ProgramDirectory() + u"/sddc.cee"_s;
    window->Get<BrowserPane>(u"主WEB窗口"_s)->SetAddress(address);
    if (kind == u"later version"_s) {
        QStringList names;
        for (const QString& stored : LibraryCheck(file).Rows(kHistoryTable))
            names.prepend(stored.section(u" @ "_s, 0, 0));
        QVERIFY2(WaitFor(u"the film page was fetched twice"_s,
                     [&] { return server.Requests().count(kFilmPath) >= 2; }),
            "the film page was not fetched for its title");
        // A recorder that cannot write says nothing.
        (void)QTest::qWaitFor(
            [] { return QApplication::activeModalWidget() != nullptr; }, BusyTimeoutMs() + 2000);
        MessageCatcher catcher;
        QVERIFY(ClickButton(u"图形按钮1"_s));
        QTRY_COMPARE_WITH_TIMEOUT(
            PanelEntries(u"history panel"_s, u"历史记录列表框"_s), names, kHangBoundMs);
        QAction* add = window->MenuItem(u"自定义右键"_s, u"加入收藏"_s);
        QVERIFY(add);
        add->trigger();
        QCOMPARE(catcher.Messages(), QStringList { u"Tessik | 链接数据库失败"_s });
        QVERIFY(!LibraryCheck(file).Rows(kHistoryTable).contains(row));
        Report(u"case "_s + kind + u" done"_s);
        PressCloseLabel();
        return;
    }
    QVERIFY2(WaitFor(u"the history row was there"_s,
                 [&] { return LibraryCheck(file).Rows(kHistoryTable).contains(row); }),
        "the film page was not recorded");

    MessageCatcher catcher;
    QAction* add = window->MenuItem(u"自定义右键"_s, u"加入收藏"_s);
    QVERIFY(add);
    add->trigger();
    QCOMPARE(catcher.Messages(), QStringList());
    QVERIFY(LibraryCheck(file).Rows(kFavouritesTable).contains(row));
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");
    Report(u"case "_s + kind + u" done"_s);
    PressCloseLabel();
}

// The library file is locked by another process for the whole run, and the busy time-out is far
// longer than the parent waits for this child: the recorder holds LibraryLock in its wait when the
// close label is pressed, and the program must end all the same.
void TestProgramUnderFault::CloseWhileLibraryBusy()
{
    QVERIFY2(!qEnvironmentVariable(kProgramDirectoryVariable).isEmpty(),
        "no program directory given: this runs as a child of the robustness tests");
    ChangeRuntimeSettings(
        [](RuntimeSettings& s) { s.busyTimeout = std::chrono::milliseconds(3600 * 1000); });
    FixtureServer server;
    QVERIFY(server.Port() != 0);
    ServeFilmSite(server);

    Form* window = StartProgram(server.Address({}));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->Get<BrowserPane>(u"主WEB窗口"_s)->SetAddress(server.Address(kFilmPath));
    QVERIFY2(WaitFor(u"the film page was fetched twice"_s,
                 [&] { return server.Requests().count(kFilmPath) >= 2; }),
        "the film page was not fetched for its title");
    // Storing a title holds the lock for a moment only; the recorder holds it in its wait.
    const auto lockHeld = [] {
        if (!LibraryLock.try_lock())
            return true;
        LibraryLock.unlock();
        return false;
    };
    QVERIFY2(WaitFor(u"the recorder held the library lock"_s,
                 [&] { return lockHeld() && (QTest::qWait(500), lockHeld()); }),
        "no recorder waited on the locked file");
    QVERIFY2(WindowAnswers(), "the window took no event for a minute");

    PressCloseLabel();
}

TESSIK_PROGRAM_TEST_MAIN(TestProgramUnderFault)
#include "program_under_fault.moc"
