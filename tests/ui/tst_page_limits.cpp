// What a pane's page may not do: permissions are denied at once, features a movie box does not
// use are off, downloads are refused, and a site that cannot be shown (untrusted certificate,
// no answer) gets the program's own notice in place of the engine's error page.

#include "fixture_server.h"
#include "page_click.h"
#include "page_script.h"
#include "ui/browser_pane.h"
#include "ui/browser_profile.h"
#include "web_engine_setup.h"

#include <QDirIterator>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int kLoadMs = 20000;
const QByteArray kHtml = "text/html; charset=utf-8";

// A button over the top of the page that runs window.ask() and keeps its answer.
const QByteArray kAskPage = R"(<html><body style="margin:0">
<button id="go" style="display:block;width:100vw;height:200px">go</button>
<script>
window.answer = null;
document.getElementById('go').addEventListener('click', () => {
  Promise.resolve().then(() => window.ask()).then(a => { window.answer = String(a); },
                                                  e => { window.answer = 'error ' + e.name; });
});
</script></body></html>)";

QString BodyText(QWebEnginePage* page)
{
    const auto text
        = RunScriptAndWait(page, u"document.body ? document.body.innerText : ''"_s, kLoadMs);
    return text ? text->toString() : u"(no answer)"_s;
}

// Every file under dir, the profile's own folders left out.
QStringList FilesUnder(const QString& dir, const QStringList& leaveOut)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        bool left = false;
        for (const QString& out : leaveOut)
            left = left || file.startsWith(out + u'/');
        if (!left)
            files << file;
    }
    return files;
}
}

class TestPageLimits : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        PrepareWebEngineTest();
        // A camera and a microphone for the page to ask for; without them it is refused before
        // anyone is asked.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --use-fake-device-for-media-stream");
    }

private slots:
    void initTestCase();
    void cleanup() { m_pane.reset(); }
    void PermissionsAreDenied_data();
    void PermissionsAreDenied();
    void FeaturesAreOff_data();
    void FeaturesAreOff();
    void DownloadsAreRefused_data();
    void DownloadsAreRefused();
    void NoticeInPlaceOfThePage_data();
    void NoticeInPlaceOfThePage();
    void BackLeavesTheNotice();

private:
    // A fresh pane on the page, waited for.
    BrowserPane* Open(const QString& address);

    FixtureServer m_server;
    FixtureServer m_untrusted { 0, FixtureServer::Scheme::HttpsSelfSigned };
    std::unique_ptr<BrowserPane> m_pane;
};

void TestPageLimits::initTestCase()
{
    QVERIFY(m_server.Port() > 0);
    QVERIFY(m_untrusted.Port() > 0);
    m_server.OnBody(u"/ask"_s, kAskPage, kHtml);
    m_server.OnBody(u"/film"_s, "<html><body>影片页</body></html>", kHtml);
    m_server.OnBody(u"/missing"_s, "<html><body>站内没有这一页</body></html>", kHtml, 404);
    m_untrusted.OnBody(u"/film"_s, "<html><body>假冒网站的影片页</body></html>", kHtml);
}

BrowserPane* TestPageLimits::Open(const QString& address)
{
    m_pane = std::make_unique<BrowserPane>(nullptr);
    m_pane->resize(640, 400);
    m_pane->show();
    if (!QTest::qWaitForWindowExposed(m_pane.get()))
        return nullptr;
    QApplication::setActiveWindow(m_pane.get());
    QSignalSpy finished(m_pane.get(), &QWebEngineView::loadFinished);
    m_pane->SetAddress(address);
    if (!QTest::qWaitFor(
            [&] { return finished.count() > 0 && !m_pane->page()->isLoading(); }, kLoadMs))
        return nullptr;
    return m_pane.get();
}

void TestPageLimits::PermissionsAreDenied_data()
{
    QTest::addColumn<QString>("ask"); // an expression: the request, giving what the page learnt
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("query"); // the permission's name for navigator.permissions.query

    const QString media = u"navigator.mediaDevices.getUserMedia(%1).then(() => 'granted')"_s;
    QTest::newRow("geolocation") << u"new Promise(r => navigator.geolocation.getCurrentPosition("
                                    "() => r('granted'), e => r('error code ' + e.code)))"_s
                                 << u"error code 1"_s << u"geolocation"_s;
    QTest::newRow("notifications")
        << u"Notification.requestPermission()"_s << u"denied"_s << u"notifications"_s;
    QTest::newRow("camera") << media.arg(u"{ video: true }"_s) << u"error NotAllowedError"_s
                            << QString();
    QTest::newRow("microphone") << media.arg(u"{ audio: true }"_s) << u"error NotAllowedError"_s
                                << QString();
    QTest::newRow("camera and microphone")
        << media.arg(u"{ audio: true, video: true }"_s) << u"error NotAllowedError"_s << QString();
    QTest::newRow("screen capture")
        << u"navigator.mediaDevices.getDisplayMedia({ video: true }).then(() => 'granted')"_s
        << u"error NotAllowedError"_s << u"display-capture"_s;
    QTest::newRow("MIDI") << u"navigator.requestMIDIAccess().then(() => 'granted')"_s
                          << u"error SecurityError"_s << u"midi"_s;
    QTest::newRow("MIDI with system exclusive messages")
        << u"navigator.requestMIDIAccess({ sysex: true }).then(() => 'granted')"_s
        << u"error SecurityError"_s << u"midi"_s;
    QTest::newRow("clipboard reading")
        << u"navigator.clipboard.readText()"_s << u"error NotAllowedError"_s << u"clipboard-read"_s;
    QTest::newRow("mouse lock")
        << u"new Promise(r => { document.onpointerlockchange = () => r('locked');"
           " document.onpointerlockerror = () => r('refused');"
           " document.getElementById('go').requestPointerLock(); })"_s
        << u"refused"_s << QString();
}

// Asked on a click of the user's, as a page would; the answer comes, and it is no.
void TestPageLimits::PermissionsAreDenied()
{
    QFETCH(QString, ask);
    QFETCH(QString, expected);
    QFETCH(QString, query);
    BrowserPane* pane = Open(m_server.Address(u"/ask"_s));
    QVERIFY(pane);
    QVERIFY(RunScriptAndWait(pane->page(), u"window.ask = () => "_s + ask + u"; true"_s, kLoadMs));
    QVERIFY(ClickElement(pane, u"#go"_s));
    QTRY_COMPARE_WITH_TIMEOUT(
        RunScriptAndWait(pane->page(), u"window.answer"_s, kLoadMs).value_or(QVariant()).toString(),
        expected, kLoadMs);
    if (query.isEmpty())
        return;
    QVERIFY(RunScriptAndWait(pane->page(),
        u"navigator.permissions.query({ name: '%1' }).then(s => { window.state = s.state; });"
        " true"_s.arg(query),
        kLoadMs));
    QTRY_COMPARE_WITH_TIMEOUT(
        RunScriptAndWait(pane->page(), u"window.state"_s, kLoadMs).value_or(QVariant()).toString(),
        u"denied"_s, kLoadMs);
}

void TestPageLimits::FeaturesAreOff_data()
{
    QTest::addColumn<QString>("probe"); // an expression whose value the page keeps
    QTest::addColumn<QString>("expected");

    // No STUN server is given: every candidate would be one of the machine's own interfaces.
    QTest::newRow("WebRTC gives no interface of the machine")
        << u"new Promise(r => { const c = new RTCPeerConnection({ iceServers: [] });"
           " let n = 0; c.createDataChannel('x');"
           " c.onicecandidate = e => { if (e.candidate) ++n; else r(n + ' candidates'); };"
           " c.createOffer().then(o => c.setLocalDescription(o)); })"_s
        << u"0 candidates"_s;
    QTest::newRow("no PDF viewer") << u"navigator.pdfViewerEnabled"_s << u"false"_s;
    QTest::newRow("no plugins") << u"navigator.plugins.length"_s << u"0"_s;
}

void TestPageLimits::FeaturesAreOff()
{
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    BrowserPane* pane = Open(m_server.Address(u"/ask"_s));
    QVERIFY(pane);
    QVERIFY(RunScriptAndWait(pane->page(),
        u"Promise.resolve(%1).then(v => { window.answer = String(v); }); true"_s.arg(probe),
        kLoadMs));
    QTRY_COMPARE_WITH_TIMEOUT(
        RunScriptAndWait(pane->page(), u"window.answer"_s, kLoadMs).value_or(QVariant()).toString(),
        expected, kLoadMs);
}

void TestPageLimits::DownloadsAreRefused_data()
{
    QTest::addColumn<QByteArray>("link"); // the link the user clicks

    QTest::newRow("a file sent as an attachment") << QByteArray("<a id=go href=/attachment>");
    QTest::newRow("a link with a download name")
        << QByteArray("<a id=go href=/plain download=x.sh>");
    QTest::newRow("a file the page makes itself")
        << QByteArray("<a id=go download=made.exe>"
                      "<script>document.getElementById('go').href = URL.createObjectURL("
                      "new Blob(['MZ'], { type: 'application/octet-stream' }))</script>");
    QTest::newRow("a PDF") << QByteArray("<a id=go href=/doc.pdf>");
    QTest::newRow("a big file") << QByteArray("<a id=go href=/big>");
}

// Clicked by the user, the download is asked for and cancelled: nothing is written, the page
// stays.
void TestPageLimits::DownloadsAreRefused()
{
    QFETCH(QByteArray, link);
    m_server.On(u"/attachment"_s, [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "attachment; filename=\"evil.sh\"");
        response.set_content("#!/bin/sh\necho hostile\n", "application/octet-stream");
    });
    m_server.OnBody(u"/plain"_s, "#!/bin/sh\necho hostile\n", "text/plain");
    m_server.OnBody(u"/doc.pdf"_s, "%PDF-1.1\n%%EOF\n", "application/pdf");
    m_server.OnBig(u"/big"_s, 8 * 1024 * 1024);
    m_server.OnBody(u"/download-links"_s,
        "<html><body style=\"margin:0\">" + link
            + "<span style=\"display:block;width:300px;height:100px\">get</span></a></body></html>",
        kHtml);
    const QString home = qEnvironmentVariable("HOME");
    QWebEngineProfile* profile = BrowserProfile();
    // The profile's own files and the caches (the engine's, the graphics driver's) change as any
    // page loads; a download would land elsewhere, in the download folder.
    const QStringList profileFolders { profile->persistentStoragePath(),
        qEnvironmentVariable("XDG_CACHE_HOME") };
    QVERIFY(profile->downloadPath().startsWith(home));
    const QStringList filesBefore = FilesUnder(home, profileFolders);
    QSignalSpy asked(profile, &QWebEngineProfile::downloadRequested);
    const QString page = m_server.Address(u"/download-links"_s);
    BrowserPane* pane = Open(page);
    QVERIFY(pane);

    QVERIFY(ClickElement(pane, u"#go"_s));
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, kLoadMs);
    QPointer<QWebEngineDownloadRequest> download
        = asked.first().first().value<QWebEngineDownloadRequest*>();
    QTRY_VERIFY_WITH_TIMEOUT(
        !download || download->state() == QWebEngineDownloadRequest::DownloadCancelled, kLoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!pane->page()->isLoading(), kLoadMs);
    // The engine begins writing a big download to a temporary file before it asks; the cancel
    // removes it.
    const auto written = [&] {
        QStringList files = FilesUnder(home, profileFolders);
        for (const QString& file : filesBefore)
            files.removeAll(file);
        return files;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(written().isEmpty(), qPrintable(written().join(u", "_s)), kLoadMs);
    QCOMPARE(pane->url(), QUrl(page));
    QVERIFY(BodyText(pane->page()).contains(u"get"_s));
}

void TestPageLimits::NoticeInPlaceOfThePage_data()
{
    QTest::addColumn<QString>("address"); // "untrusted/…" on the self-signed server, "/…" here
    QTest::addColumn<bool>("byLink"); // reached by the user's click on a link, or written
    QTest::addColumn<QString>("expected"); // a text the page shows
    QTest::addColumn<bool>("retry"); // whether it offers a retry

    const QString untrusted = u"网站的安全证书不受信任"_s;
    const QString unreachable = u"无法连接到网站"_s;
    QTest::newRow("untrusted certificate") << u"untrusted/film"_s << false << untrusted << false;
    QTest::newRow("untrusted certificate, by a link")
        << u"untrusted/film"_s << true << untrusted << false;
    QTest::newRow("untrusted certificate, markup in the address")
        << u"untrusted/film?a=1&b=<i>x</i>'\"<script>alert(1)</script>"_s << false << untrusted
        << false;
    QTest::newRow("refused port") << u"refused"_s << false << unreachable << true;
    QTest::newRow("refused port, by a link") << u"refused"_s << true << unreachable << true;
    QTest::newRow("unknown host") << u"http://site.invalid/"_s << false << unreachable << true;
    QTest::newRow("the site's own error page stays")
        << u"/missing"_s << false << u"站内没有这一页"_s << false;
}

void TestPageLimits::NoticeInPlaceOfThePage()
{
    QFETCH(QString, address);
    QFETCH(bool, byLink);
    QFETCH(QString, expected);
    QFETCH(bool, retry);
    if (address.startsWith(u"untrusted/"_s))
        address = m_untrusted.Address(address.mid(9));
    else if (address == u"refused"_s)
        address = u"http://127.0.0.1:%1/"_s.arg(FixtureServer::RefusedPort());
    else if (address.startsWith(u'/'))
        address = m_server.Address(address);
    const QUrl url(address);

    QString start = u" "_s;
    if (byLink) {
        m_server.OnBody(u"/link"_s,
            "<html><body style=\"margin:0\"><a id=go style=\"display:block;height:100px\" href=\""
                + url.toString(QUrl::FullyEncoded).toHtmlEscaped().toUtf8()
                + "\">go</a></body></html>",
            kHtml);
        start = m_server.Address(u"/link"_s);
    }
    m_pane = std::make_unique<BrowserPane>(nullptr);
    BrowserPane* pane = m_pane.get();
    int loadsCompleted = 0;
    pane->onLoadComplete = [&] { ++loadsCompleted; };
    pane->resize(640, 400);
    pane->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    QSignalSpy finished(pane, &QWebEngineView::loadFinished);
    if (byLink) {
        pane->SetAddress(start);
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1 && !pane->page()->isLoading(), kLoadMs);
        QVERIFY(ClickElement(pane, u"#go"_s));
    } else {
        pane->SetAddress(address);
    }
    const int loads = byLink ? 2 : 1;
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), loads, kLoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(BodyText(pane->page()).contains(expected), kLoadMs);

    const QString text = BodyText(pane->page());
    const bool ours = expected != u"站内没有这一页"_s;
    if (ours) {
        // The failed load is reported as one, once; our page is no load of the site's.
        QCOMPARE(finished.last().first().toBool(), false);
        QCOMPARE(loadsCompleted, loads);
        // As the engine asked for it.
        const QString shown = pane->url().toString(QUrl::FullyEncoded);
        QVERIFY(shown.contains(url.host()));
        QVERIFY2(text.contains(shown), qPrintable(text));
        QVERIFY2(!text.contains(u"ERR_"_s) && !text.contains(u"can’t"_s), qPrintable(text));
        // The address is text, never markup of the page.
        QCOMPARE(RunScriptAndWait(
                     pane->page(), u"document.querySelectorAll('i, script').length"_s, kLoadMs)
                     .value_or(-1)
                     .toInt(),
            0);
    }
    QCOMPARE(RunScriptAndWait(pane->page(), u"!!document.getElementById('retry')"_s, kLoadMs)
                 .value_or(QVariant())
                 .toBool(),
        retry);
    // Nothing to click that goes on to the untrusted site.
    if (expected == u"网站的安全证书不受信任"_s)
        QCOMPARE(RunScriptAndWait(pane->page(), u"document.links.length"_s, kLoadMs)
                     .value_or(-1)
                     .toInt(),
            0);
    // The pane reads back what it was given (an address the engine re-escapes reads as it asked).
    if (!byLink && pane->url() == url)
        QCOMPARE(pane->Address(), address);
    QVERIFY(!text.contains(u"假冒网站的影片页"_s));
}

// The notice takes the failed page's place in the history: Back goes to the page before.
void TestPageLimits::BackLeavesTheNotice()
{
    BrowserPane* pane = Open(m_server.Address(u"/film"_s));
    QVERIFY(pane);
    QSignalSpy finished(pane, &QWebEngineView::loadFinished);
    pane->SetAddress(u"http://127.0.0.1:%1/"_s.arg(FixtureServer::RefusedPort()));
    QTRY_VERIFY_WITH_TIMEOUT(BodyText(pane->page()).contains(u"无法连接到网站"_s), kLoadMs);
    pane->back();
    QTRY_VERIFY_WITH_TIMEOUT(BodyText(pane->page()).contains(u"影片页"_s), kLoadMs);
    QCOMPARE(pane->url(), QUrl(m_server.Address(u"/film"_s)));
}

QTEST_MAIN(TestPageLimits)
#include "tst_page_limits.moc"
