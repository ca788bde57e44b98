// The real main window when the site address the content server gives cannot be shown: the
// main pane shows the program's own notice, dark like the site, with the announcement line over
// it, instead of a blank white pane or the engine's English error page.

#include "browse/main_window_controls.h"
#include "browse/site_address.h"
#include "fixture_server.h"
#include "page_script.h"
#include "program_fixture.h"
#include "program_test_main.h"
#include "ui/browser_pane.h"
#include "ui/labels.h"

#include <QApplication>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {
constexpr int kPageTimeout = 20000;

QString BodyText(BrowserPane* pane)
{
    const auto text = RunScriptAndWait(
        pane->page(), u"document.body ? document.body.innerText : ''"_s, kPageTimeout);
    return text ? text->toString() : u"(no answer)"_s;
}
}

class TestSiteNotices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void SiteThatCannotBeShown_data();
    void SiteThatCannotBeShown();

private:
    ProgramFixture m_program;
    FixtureServer m_content;
    FixtureServer m_untrusted { 0, FixtureServer::Scheme::HttpsSelfSigned };
    Form* m_window = nullptr;
};

void TestSiteNotices::initTestCase()
{
    QVERIFY(m_content.Port() > 0);
    QVERIFY(m_untrusted.Port() > 0);
    m_untrusted.OnBody(u"/site/"_s, "<html><body>假冒网站</body></html>", "text/html");
    m_content.OnBody(u"/vistor/wangzhi.txt"_s, m_untrusted.Address(u"/site/"_s).toUtf8());
    ChangeRuntimeSettings([&](RuntimeSettings& s) {
        s.programDirectory = m_program.Directory();
        s.contentServer = m_content.Address(QString());
    });
    ResetGlobals();
    LoadMainWindow();
    m_window = MainWindow();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestSiteNotices::SiteThatCannotBeShown_data()
{
    QTest::addColumn<QString>("site"); // "untrusted", "refused" or an address
    QTest::addColumn<QString>("expected");

    // The first row is what start-up itself gave the main pane.
    QTest::newRow("untrusted certificate") << u"untrusted"_s << u"网站的安全证书不受信任"_s;
    QTest::newRow("refused") << u"refused"_s << u"无法连接到网站"_s;
    QTest::newRow("unknown host") << u"http://site.invalid/"_s << u"无法连接到网站"_s;
}

void TestSiteNotices::SiteThatCannotBeShown()
{
    QFETCH(QString, site);
    QFETCH(QString, expected);
    if (site == u"untrusted"_s)
        site = m_untrusted.Address(u"/site/"_s);
    else if (site == u"refused"_s)
        site = u"http://127.0.0.1:%1/"_s.arg(FixtureServer::RefusedPort());
    if (SiteAddress() != site) {
        m_content.OnBody(u"/vistor/wangzhi.txt"_s, site.toUtf8());
        FetchSiteAddress();
    }
    QCOMPARE(SiteAddress(), site);
    BrowserPane* pane = MainPane();
    // The row before left a notice of its own.
    QTRY_VERIFY_WITH_TIMEOUT(
        BodyText(pane).contains(expected) && BodyText(pane).contains(site), kPageTimeout);
    const QString text = BodyText(pane);
    QVERIFY(!text.contains(u"假冒网站"_s));
    QCOMPARE(pane->Address(), site);
    // Uncovered, with the white announcement line readable over the dark page.
    QTRY_VERIFY_WITH_TIMEOUT(!LoadingMask()->isVisible(), kPageTimeout);
    QVERIFY(AnnouncementLabel()->isVisible());
    QCOMPARE(RunScriptAndWait(
                 pane->page(), u"getComputedStyle(document.body).backgroundColor"_s, kPageTimeout)
                 .value_or(QVariant())
                 .toString(),
        u"rgb(22, 24, 29)"_s);
}

TESSIK_PROGRAM_TEST_MAIN(TestSiteNotices)
#include "tst_site_notices.moc"
