// Links in the real main window that name other schemes than http and https: a click on them
// opens nothing outside the program. The system's URL opener is a recording stand-in on PATH.

#include "browse/site_address.h"
#include "fixture_server.h"
#include "program_fixture.h"
#include "program_test_main.h"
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

// The link fills the top of the page; new-window links get a page of their own.
QByteArray LinkPage(const QString& href, bool newWindow)
{
    return u"<html><body style=\"margin:0\"><a id=\"link\" href=\"%1\"%2 "
           "style=\"display:block;width:100vw;height:300px;background:#ddd\">link</a></body></html>"_s
               .arg(href.toHtmlEscaped(), newWindow ? u" target=\"_blank\""_s : QString())
               .toUtf8();
}
}

class TestOutsideLinks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void OnlyWebAddressesLeave_data();
    void OnlyWebAddressesLeave();

private:
    QStringList Opened() const;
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
    auto restoreSite = qScopeGuard([&] { SetSiteAddress(siteBefore); });
    if (site != u"-"_s)
        SetSiteAddress(site);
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

    // A web address outside the site, opened after the click: once the stand-in has recorded
    // it, anything the click handed on would have been recorded before.
    const QString marker = u"http://127.0.0.1:1/after-the-click"_s;
    pane->page()->runJavaScript(u"window.open('%1', '_blank')"_s.arg(marker));
    QTRY_VERIFY_WITH_TIMEOUT(Opened().contains(marker), kPageTimeout);
    QCOMPARE(Opened(), QStringList { marker });
    QTRY_VERIFY_WITH_TIMEOUT(!pane->page()->isLoading(), kPageTimeout);
    const QUrl now = pane->url();
    QVERIFY2(now.scheme() == u"http"_s, qPrintable(now.toString()));
    if (paneEndsAt.isEmpty())
        QCOMPARE(now, QUrl(page));
}

TESSIK_PROGRAM_TEST_MAIN(TestOutsideLinks)
#include "tst_outside_links.moc"
