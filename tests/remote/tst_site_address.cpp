// Which content-server texts give a site address, and which links are the site's.
#include "remote/site_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSiteAddress : public QObject {
    Q_OBJECT

private slots:
    void FromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");

        const QString site = u"http://127.0.0.1:8765/site/"_s;
        QTest::newRow("plain address") << site << site;
        QTest::newRow("ending in CRLF") << site + u"\r\n"_s << site;
        QTest::newRow("blanks and tabs around") << u" \t"_s + site + u" \n"_s << site;
        QTest::newRow("https, no port") << u"https://movies.test/"_s << u"https://movies.test/"_s;
        QTest::newRow("upper-case scheme kept as written")
            << u"HTTP://movies.test/v/"_s << u"HTTP://movies.test/v/"_s;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("local file with CRLF") << u"file:///etc/passwd\r\n"_s << QString();
        QTest::newRow("script") << u"javascript:alert(1)//http://movies.test/"_s << QString();
        QTest::newRow("ftp") << u"ftp://127.0.0.1/site/"_s << QString();
        QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << QString();
        QTest::newRow("no scheme") << u"127.0.0.1:8765/site/"_s << QString();
        QTest::newRow("http without a host") << u"http:///site/"_s << QString();
        QTest::newRow("garbage") << u"<html>502 Bad Gateway</html>"_s << QString();
        QTest::newRow("two lines") << site + u"\r\nhttp://elsewhere.test/"_s << QString();
        QTest::newRow("space inside") << u"http://127.0.0.1:8765/my site/"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only blanks") << u" \r\n\t"_s << QString();
    }

    void FromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(SiteAddressFromText(text), address);
    }

    void LinkOfSite_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("ofSite");

        const QString site = u"http://127.0.0.1:8765/site/"_s;
        QTest::newRow("page under the site")
            << u"http://127.0.0.1:8765/site/detail1/3.html"_s << site << true;
        QTest::newRow("the site address itself") << site << site << true;
        QTest::newRow("query after the prefix")
            << u"http://127.0.0.1:8765/site/search.asp?searchword=x"_s << site << true;
        QTest::newRow("escaped path under the site")
            << u"http://127.0.0.1:8765/site/detail1_7%20b.html"_s << site << true;
        QTest::newRow("host in another case")
            << u"http://LOCALHOST:8765/site/a.html"_s << u"http://localhost:8765/site/"_s << true;
        QTest::newRow("default port written out")
            << u"http://movies.test:80/v/a.html"_s << u"http://movies.test/v/"_s << true;
        QTest::newRow("contains the site address only in its query")
            << u"http://evil.test/go?to=http://127.0.0.1:8765/site/"_s << site << false;
        QTest::newRow("site address as user name")
            << u"http://127.0.0.1:8765@evil.test/site/"_s << site << false;
        QTest::newRow("other port")
            << u"http://127.0.0.1:8766/site/detail1/3.html"_s << site << false;
        QTest::newRow("other host")
            << u"http://localhost:8765/site/detail1/3.html"_s << site << false;
        QTest::newRow("other scheme")
            << u"https://127.0.0.1:8765/site/detail1/3.html"_s << site << false;
        QTest::newRow("outside the site's path")
            << u"http://127.0.0.1:8765/bbs/"_s << site << false;
        QTest::newRow("path only starts like the site's folder")
            << u"http://127.0.0.1:8765/sitemap.html"_s << site << false;
        QTest::newRow("not a web address") << u"ssh://127.0.0.1:8765/site/"_s << site << false;
        QTest::newRow("empty site address")
            << u"http://127.0.0.1:8765/site/"_s << QString() << false;
        QTest::newRow("empty site address, outside link")
            << u"http://outside.test/"_s << QString() << false;
        QTest::newRow("empty link") << QString() << site << false;
    }

    void LinkOfSite()
    {
        QFETCH(QString, link);
        QFETCH(QString, site);
        QFETCH(bool, ofSite);
        QCOMPARE(IsAddressOfSite(link, site), ofSite);
    }
};

QTEST_APPLESS_MAIN(TestSiteAddress)
#include "tst_site_address.moc"
