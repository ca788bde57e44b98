// The title of a film page, fetched from a loopback server: cut exactly between the first tags,
// in the character set the page declares.
#include "fixture_server.h"
#include "library/page_title.h"
#include "remote/gbk.h"

#include <QTest>

using namespace Qt::StringLiterals;

// One server serves all rows. Each row registers its own page, fetches it through PageTitleAt and
// compares the title; an empty title means that the page gives none.
class TestPageTitle : public QObject {
    Q_OBJECT

private:
    FixtureServer m_server;
    // Counts up with every row, so that each one has a path of its own, /detail1/1.html,
    // /detail1/2.html and so on, and cannot get the page of an earlier row.
    int m_page = 0;

private slots:
    // When this fails Qt Test runs none of the rows, which would all fail for want of a server.
    void initTestCase() { QVERIFY(m_server.Port() > 0); }
    void cleanupTestCase() { m_server.Stop(); }

    void Title_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");

        const QByteArray html = "text/html; charset=utf-8";
        QTest::newRow("normal") << QByteArray("<html><head><title>霸王别姬</title></head>") << html
                                << 200 << u"霸王别姬"_s;
        QTest::newRow("first of two titles")
            << QByteArray("<title>A</title><title>B</title>") << html << 200 << u"A"_s;
        QTest::newRow("no closing tag")
            << QByteArray("<title>霸王别姬") << html << 200 << QString();
        QTest::newRow("neither tag")
            << QByteArray("<html>霸王别姬</html>") << html << 200 << QString();
        QTest::newRow("closing tag before the opening one")
            << QByteArray("</title>霸王别姬<title>") << html << 200 << QString();
        QTest::newRow("upper-case tags")
            << QByteArray("<TITLE>霸王别姬</TITLE>") << html << 200 << QString();
        // The tags are matched by case, so the opening one is not found and the cut starts at the
        // 6th character, counted from 1. In "<TITLE>Film" that is the E, which gives "E>Film".
        QTest::newRow("upper-case opening tag only: from position 6")
            << QByteArray("<TITLE>Film</title>") << html << 200 << u"E>Film"_s;
        // By the same rule the 6th character of "abcdefgh" is f, and the text up to the closing
        // tag is "fgh".
        QTest::newRow("only a closing tag: from position 6")
            << QByteArray("abcdefgh</title>") << html << 200 << u"fgh"_s;
        // The closing tag itself starts at the 6th character, so nothing lies between the two
        // positions.
        QTest::newRow("only a closing tag, within the first six")
            << QByteArray("abcde</title>") << html << 200 << QString();
        QTest::newRow("empty title") << QByteArray("<title></title>") << html << 200 << QString();
        // The space before the closing tag is kept as well.
        QTest::newRow("leading spaces and a line break kept")
            << QByteArray("<title>  霸王\r\n别姬 </title>") << html << 200 << u"  霸王\r\n别姬 "_s;
        QTest::newRow("references left as written")
            << QByteArray("<title>Tom &amp; Jerry&#39;s</title>") << html << 200
            << u"Tom &amp; Jerry&#39;s"_s;
        QTest::newRow("utf-8 page by header")
            << QByteArray("<title>\xE4\xBD\xA0\xE5\xA5\xBD</title>") << html << 200 << u"你好"_s;
        // The header names no character set here, so the meta element in the page has to decide.
        QTest::newRow("utf-8 page by meta")
            << QByteArray("<meta charset=\"utf-8\"><title>\xE4\xBD\xA0\xE5\xA5\xBD</title>")
            << QByteArray("text/html") << 200 << u"你好"_s;
        QTest::newRow("gbk page by header")
            << QByteArray("<title>") + EncodeGbk(u"你好"_s) + "</title>"
            << QByteArray("text/html; charset=gbk") << 200 << u"你好"_s;
        // The same bytes as in the row before, but neither the header nor the page names a
        // character set.
        QTest::newRow("no declared charset: gbk")
            << QByteArray("<title>") + EncodeGbk(u"你好"_s) + "</title>" << QByteArray("text/html")
            << 200 << u"你好"_s;
        // The title starts after 2 097 152 spaces, so reading only the beginning of a page would
        // miss it.
        QTest::newRow("title after 2 MB of markup")
            << QByteArray(2 * 1024 * 1024, ' ') + "<title>T</title>" << html << 200 << u"T"_s;
        // The title is well formed; the status 404 alone makes the result empty.
        QTest::newRow("error page")
            << QByteArray("<title>Not Found</title>") << html << 404 << QString();
        QTest::newRow("empty page") << QByteArray() << html << 200 << QString();
        // The name every reader of a title gets (the history, the favourites, the player's
        // title): what the title says, and nothing that hides or reorders it.
        QTest::newRow("NUL inside: the whole title, without it")
            << QByteArray("<title>霸王\0别姬</title>", 28) << html << 200 << u"霸王别姬"_s;
        // The bytes C2 85 and C2 9B are U+0085 and U+009B in UTF-8.
        QTest::newRow("C1 controls removed")
            << QByteArray("<title>霸王\xC2\x85\xC2\x9B别姬</title>") << html << 200
            << u"霸王别姬"_s;
        // E2 80 AE is U+202E and E2 80 AC is U+202C, which ends the override. The literal is split
        // before "evil" because its e would otherwise be read as another hex digit of \xAE.
        QTest::newRow("right-to-left override removed")
            << QByteArray("<title>\xE2\x80\xAE"
                          "evil\xE2\x80\xAC txt.exe</title>")
            << html << 200 << u"evil txt.exe"_s;
        // These are U+2066 and U+2069. The split before "a" has the same reason.
        QTest::newRow("isolates removed") << QByteArray("<title>\xE2\x81\xA6"
                                                        "a\xE2\x81\xA9</title>")
                                          << html << 200 << u"a"_s;
        // The limit counts characters of the cleaned title, and the rest is dropped without a
        // mark.
        QTest::newRow("100 000 characters: the first 256")
            << QByteArray("<title>") + QByteArray("x").repeated(100000) + "</title>" << html << 200
            << QString(256, u'x');
        QTest::newRow("markup kept as text")
            << QByteArray("<title>&lt;<b>粗</b></title>") << html << 200 << u"&lt;<b>粗</b>"_s;
        // Outer spaces are kept around a real title, but a title with nothing visible in it counts
        // as empty.
        QTest::newRow("only white space and controls: no name")
            << QByteArray("<title> \x01\r\n </title>") << html << 200 << QString();
    }

    void Title()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        QFETCH(QString, title);
        const QString path = u"/detail1/%1.html"_s.arg(++m_page);
        // The page must be registered before the fetch in the next line asks for it.
        m_server.OnBody(path, body, contentType, status);
        QCOMPARE(PageTitleAt(m_server.Address(path)), title);
    }

    // A refused connection and an empty address both end in an empty title, the same result as for
    // a page without one.
    void UnreachablePage()
    {
        const QString address
            = u"http://127.0.0.1:%1/detail1/1.html"_s.arg(FixtureServer::RefusedPort());
        QCOMPARE(PageTitleAt(address), QString());
        QCOMPARE(PageTitleAt(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestPageTitle)
#include "tst_page_title.moc"
