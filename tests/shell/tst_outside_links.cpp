// Links in the real main window that name other schemes than http and https: a click on them
// opens nothing outside the program. Windows a page opens: only a user's click opens one, once.
// The system's URL opener is a recording stand-in on PATH.

#include "browse/site_address.h"
#include "fixture_server.h"
#include "page_click.h"
#include "page_script.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "remote/gbk.h"
#include "ui/browser_pane.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;
// A web address outside the site, opened last.
const QString kMarker = u"http://127.0.0.1:1/after-the-click"_s;

// The link fills the top of the page; new-window links get a page of their own.
QByteArray LinkPage(const QString& href, bool newWindow)
{
    return u"<html><body style=\"margin:0\"><a id=\"link\" href=\"%1\"%2 "
           "style=\"display:block;width:100vw;height:300px;background:#ddd\">link</a></body></html>"_s
               .arg(href.toHtmlEscaped(), newWindow ? u" target=\"_blank\""_s : QString())
               .toUtf8();
}

// A page that opens windows to the addresses: at once, on a timer, or on a click of its button;
// window.opened counts the calls made.
QByteArray PopupPage(const QString& when, const QStringList& addresses)
{
    QString list;
    for (const QString& address : addresses)
        list += u"'"_s + address + u"',"_s;
    return uR"(<html><body style="margin:0">
<button id="go" style="display:block;width:100vw;height:300px">go</button>
<script>
const addresses = [%1];
window.opened = 0;
function openAll() { for (const a of addresses) { window.open(a, '_blank'); ++window.opened; } }
const when = '%2';
if (when === 'load') openAll();
if (when === 'timer') setTimeout(openAll, 100);
document.getElementById('go').addEventListener('click', () => { if (when === 'click') openAll(); });
</script></body></html>)"_s.arg(list, when)
        .toUtf8();
}
}

class TestOutsideLinks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void OnlyWebAddressesLeave_data();
    void OnlyWebAddressesLeave();
    void PopupsNeedTheUser_data();
    void PopupsNeedTheUser();

private:
    QStringList Opened() const;
    // Clicks a new-window link to an outside address and waits until the opener has it: anything
    // handed on before would have been recorded first.
    void ClickMarker();
    BrowserPane* MainPane() const { return m_window->Get<BrowserPane>(u"主WEB窗口"_s); }

    QTemporaryDir m_bin;
    ProgramFixture m_program;
    FixtureServer m_fixture;
    Form* m_window = nullptr;
};

void TestOutsideLinks::initTestCase()
{
    QVERIFY(m_fixture.Port() > 0);
    QFile opener(m_bin.filePath(u"xdg-open"_s));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    qputenv("PATH", (m_bin.path() + u':' + qEnvironmentVariable("PATH")).toLocal8Bit());
    m_window = m_program.Start();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QApplication::setActiveWindow(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(!MainPane()->page()->isLoading(), kPageTimeout);
}

QStringList TestOutsideLinks::Opened() const
{
    QFile record(m_bin.filePath(u"opened.txt"_s));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(record.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void TestOutsideLinks::ClickMarker()
{
    QVERIFY(ClickNewWindowLink(MainPane(), kMarker));
    QTRY_VERIFY_WITH_TIMEOUT(Opened().contains(kMarker), kPageTimeout);
}

void TestOutsideLinks::OnlyWebAddressesLeave_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<QString>("site"); // the site address for the row; "-" keeps the server's
    QTest::addColumn<QString>("paneEndsAt"); // where the main pane ends; empty: where it was

    const QString none;
    QTest::newRow("mailto") << u"mailto:someone@127.0.0.1"_s << false << u"-"_s << none;
    QTest::newRow("ssh") << u"ssh://127.0.0.1/"_s << false << u"-"_s << none;
    QTest::newRow("irc") << u"irc://127.0.0.1/tessik"_s << false << u"-"_s << none;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << false << u"-"_s << none;
    QTest::newRow("script that goes to ssh")
        << u"javascript:location.href='ssh://127.0.0.1/'"_s << false << u"-"_s << none;
    QTest::newRow("data") << u"data:text/html,<p>x</p>"_s << false << u"-"_s << none;
    QTest::newRow("ssh in a new window") << u"ssh://127.0.0.1/"_s << true << u"-"_s << none;
    // With no site address every new-window link used to open in the main pane.
    QTest::newRow("ssh in a new window, no site address")
        << u"ssh://127.0.0.1/"_s << true << QString() << none;
    QTest::newRow("mailto in a new window, no site address")
        << u"mailto:a@127.0.0.1"_s << true << QString() << none;
    // Upper-case HTTP is http: the pane goes there itself, and nothing leaves.
    QTest::newRow("upper-case HTTP")
        << u"HTTP://127.0.0.1:%1/landing"_s << false << u"-"_s << u"/landing"_s;
}

void TestOutsideLinks::OnlyWebAddressesLeave()
{
    QFETCH(QString, href);
    QFETCH(bool, newWindow);
    QFETCH(QString, site);
    QFETCH(QString, paneEndsAt);

    const QString siteBefore = SiteAddress();
    // The program takes another site address as it takes its own: from the content server.
    const auto useSite = [this](const QString& address) {
        m_program.server.SetText(u"/vistor/wangzhi.txt"_s, EncodeGbk(address));
        FetchSiteAddress();
    };
    auto restoreSite = qScopeGuard([&] {
        if (SiteAddress() != siteBefore)
            useSite(siteBefore);
    });
    if (site != u"-"_s) {
        useSite(site);
        QCOMPARE(SiteAddress(), site);
    }
    href = href.contains(u"%1"_s) ? href.arg(m_fixture.Port()) : href;
    m_fixture.OnBody(u"/links"_s, LinkPage(href, newWindow), "text/html; charset=utf-8");
    m_fixture.OnBody(u"/landing"_s, "<html><body>landing</body></html>", "text/html");
    BrowserPane* pane = MainPane();
    const QString page = m_fixture.Address(u"/links"_s);
    QSignalSpy loaded(pane, &QWebEngineView::loadFinished);
    pane->SetAddress(page);
    QTRY_VERIFY_WITH_TIMEOUT(
        loaded.count() >= 1 && pane->url() == QUrl(page) && !pane->page()->isLoading(),
        kPageTimeout);
    QFile::remove(m_bin.filePath(u"opened.txt"_s));

    QTest::mouseClick(pane->focusProxy(), Qt::LeftButton, {}, QPoint(400, 150));
    if (!paneEndsAt.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(pane->url(), QUrl(m_fixture.Address(paneEndsAt)), kPageTimeout);

    ClickMarker();
    QCOMPARE(Opened(), QStringList { kMarker });
    QTRY_VERIFY_WITH_TIMEOUT(!pane->page()->isLoading(), kPageTimeout);
    const QUrl now = pane->url();
    QVERIFY2(now.scheme() == u"http"_s, qPrintable(now.toString()));
    if (paneEndsAt.isEmpty())
        QCOMPARE(now, QUrl(page));
}

void TestOutsideLinks::PopupsNeedTheUser_data()
{
    QTest::addColumn<QString>("when"); // load, timer or click
    QTest::addColumn<QString>("target"); // site, play or outside
    QTest::addColumn<int>("windows"); // how many the page asks for
    QTest::addColumn<bool>("opens"); // whether the first opens under the usual rules

    for (const QString& target : { u"site"_s, u"play"_s, u"outside"_s }) {
        const QByteArray name = target.toUtf8();
        QTest::newRow("on load, " + name) << u"load"_s << target << 1 << false;
        QTest::newRow("on a timer, " + name) << u"timer"_s << target << 1 << false;
        QTest::newRow("on a click, " + name) << u"click"_s << target << 1 << true;
        QTest::newRow("ten on one click, " + name) << u"click"_s << target << 10 << true;
    }
}

void TestOutsideLinks::PopupsNeedTheUser()
{
    QFETCH(QString, when);
    QFETCH(QString, target);
    QFETCH(int, windows);
    QFETCH(bool, opens);

    const QString site = SiteAddress();
    QStringList addresses;
    for (int i = 0; i < windows; ++i) {
        if (target == u"site"_s)
            addresses << site + u"detail1/%1.html"_s.arg(i + 1);
        else if (target == u"play"_s)
            addresses << site + u"video1/%1.html"_s.arg(i + 1);
        else
            addresses << u"http://outside.invalid/%1"_s.arg(i);
    }
    m_fixture.OnBody(u"/popups"_s, PopupPage(when, addresses), "text/html; charset=utf-8");
    BrowserPane* pane = MainPane();
    BrowserPane* play = m_window->Get<BrowserPane>(u"播放页"_s);
    const QString playBefore = play->Address();
    const QString page = m_fixture.Address(u"/popups"_s);
    QSignalSpy loaded(pane, &QWebEngineView::loadFinished);
    QFile::remove(m_bin.filePath(u"opened.txt"_s));
    pane->SetAddress(page);
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() >= 1 && !pane->page()->isLoading(), kPageTimeout);
    if (when == u"click"_s)
        QVERIFY(ClickElement(pane, u"#go"_s));
    // The page has made its calls, whatever came of them (all in one go: a site page that opens
    // in the main pane takes the page away only after them).
    if (!opens || target != u"site"_s)
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScriptAndWait(pane->page(), u"window.opened"_s, kPageTimeout).value_or(0).toInt()
                == windows,
            kPageTimeout);

    if (opens && target == u"site"_s) {
        QTRY_COMPARE_WITH_TIMEOUT(pane->Address(), addresses.first(), kPageTimeout);
        // The marker's link goes on the new page, not on the one it replaces.
        QTRY_VERIFY_WITH_TIMEOUT(
            pane->url() == QUrl(addresses.first()) && !pane->page()->isLoading(), kPageTimeout);
    } else if (opens && target == u"play"_s) {
        QTRY_COMPARE_WITH_TIMEOUT(play->Address(), addresses.first(), kPageTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(play->isVisible(), kPageTimeout);
        // Back to the movies tab for the marker's click.
        QTest::mouseClick(m_window->Get<QWidget>(u"电影"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pane->isVisible(), kPageTimeout);
    } else {
        QCOMPARE(play->Address(), playBefore);
    }
    if (!opens || target != u"site"_s)
        QCOMPARE(pane->Address(), page);
    ClickMarker();
    const QStringList outside
        = opens && target == u"outside"_s ? QStringList { addresses.first() } : QStringList();
    QCOMPARE(Opened(), outside + QStringList { kMarker });
    if (!opens)
        QCOMPARE(play->Address(), playBefore);
}

TESSIK_PROGRAM_TEST_MAIN(TestOutsideLinks)
#include "tst_outside_links.moc"
