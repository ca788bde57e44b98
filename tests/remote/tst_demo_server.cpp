// The demo content server and video site, fetched as the program fetches them.
#include "demo_server.h"
#include "demo_site.h"
#include "remote/announcements.h"
#include "remote/download.h"
#include "remote/gbk.h"
#include "remote/page_text.h"
#include "remote/text_split.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <thread>

#include <httplib.h>

using namespace Qt::StringLiterals;

class TestDemoServer : public QObject {
    Q_OBJECT

private:
    DemoServer m_server;

    QString At(const QString& path) const { return m_server.BaseAddress() + path; }

    QString Page(const QString& path) const
    {
        const DownloadResult result = Download(At(path));
        return result.ok ? DecodePageText(result.body, result.contentType) : QString();
    }

    QString Text(const QString& path) const { return DecodeGbk(DownloadBytes(At(path))); }

    static QByteArray GbkQuery(const QString& word) { return EncodeGbk(word).toPercentEncoding(); }

private slots:
    void initTestCase() { QVERIFY(m_server.Start()); }

    void cleanupTestCase() { m_server.Stop(); }

    void SiteAddress()
    {
        const DownloadResult result = Download(At(u"/vistor/wangzhi.txt"_s));
        QVERIFY(result.ok);
        QCOMPARE(result.contentType, QByteArray("text/plain; charset=gbk"));
        QCOMPARE(DecodeGbk(result.body), m_server.SiteAddress());
        QCOMPARE(m_server.SiteAddress(), At(u"/site/"_s));
    }

    // Every entry has a message and an address, and the address leads to a page that exists.
    void AnnouncementsLeadToPages()
    {
        const QStringList entries = SplitText(Text(u"/vistor/gonggao.txt"_s), u"!!"_s);
        QVERIFY2(entries.size() >= 2 && entries.size() <= 3, qPrintable(entries.join(u'|')));
        for (const QString& entry : entries) {
            const AnnouncementLine line = AnnouncementFor(entry, m_server.BaseAddress());
            QVERIFY2(
                line.caption.size() > 3 && line.caption.startsWith(u"公告："_s), qPrintable(entry));
            QVERIFY2(line.linkTarget.startsWith(m_server.BaseAddress()), qPrintable(entry));
            QVERIFY2(Download(line.linkTarget).ok, qPrintable(line.linkTarget));
        }
    }

    void Tips()
    {
        const QStringList tips = SplitText(Text(u"/vistor/bangzhutishi.txt"_s), u"@"_s);
        QVERIFY2(tips.size() >= 3 && tips.size() <= 4, qPrintable(tips.join(u'|')));
        for (const QString& tip : tips)
            QVERIFY(!tip.isEmpty());
    }

    void Pages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QStringList>("contains");
        const QString base = m_server.BaseAddress();

        QTest::newRow("forum") << u"/bbs/"_s << QByteArray("text/html; charset=gbk")
                               << QStringList { u"<title>Tessik论坛</title>"_s };
        QStringList homeLinks;
        for (const DemoFilm& film : DemoFilms())
            homeLinks << u"href=\"%1/site/detail1/%2.html\""_s.arg(base).arg(film.number)
                      << QString::fromStdString(film.name);
        QTest::newRow("home: every film")
            << u"/site/"_s << QByteArray("text/html; charset=gbk") << homeLinks;
        QTest::newRow("film page: title and play link")
            << u"/site/detail1/3.html"_s << QByteArray("text/html; charset=gbk")
            << QStringList { u"<title>雾城谜案</title>"_s,
                   u"href=\"%1/site/video1/3.html\" target=\"_blank\""_s.arg(base),
                   u"href=\"%1/site/detail/3.html\""_s.arg(base) };
        QTest::newRow("info page")
            << u"/site/detail/3.html"_s << QByteArray("text/html; charset=gbk")
            << QStringList { u"雾城谜案 剧情介绍"_s };
        QTest::newRow("film page: plain play link")
            << u"/site/detail1/3.html"_s << QByteArray("text/html; charset=gbk")
            << QStringList { u"href=\"%1/site/video1/mp4/3.html\" target=\"_blank\""_s.arg(base) };
        QTest::newRow("play page: the player's frame from its own origin")
            << u"/site/video1/3.html"_s << QByteArray("text/html; charset=gbk")
            << QStringList { u"<iframe id=\"player-frame\" src=\"%1/embed/3.html\""_s.arg(
                                 m_server.PlayerAddress()),
                   u"allow=\"fullscreen; autoplay\" allowfullscreen"_s,
                   u"e.origin === '%1'"_s.arg(m_server.PlayerAddress()) };
        QTest::newRow("plain play page")
            << u"/site/video1/mp4/3.html"_s << QByteArray("text/html; charset=gbk")
            << QStringList { u"<video id=\"player\""_s, u"autoplay"_s,
                   u"src=\"%1/site/media/clip.mp4\""_s.arg(base) };
        QTest::newRow("news page, UTF-8")
            << u"/site/html/part/index17.html"_s << QByteArray("text/html; charset=utf-8")
            << QStringList { u"<title>新闻资讯</title>"_s };
        QTest::newRow("style sheet")
            << u"/site/style.css"_s << QByteArray("text/css") << QStringList { u"#word"_s };
    }

    void Pages()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QStringList, contains);

        const DownloadResult result = Download(At(path));
        QVERIFY(result.ok);
        QCOMPARE(result.contentType, contentType);
        const QString page = DecodePageText(result.body, result.contentType);
        for (const QString& piece : contains)
            QVERIFY2(page.contains(piece), qPrintable(piece));
    }

    // The title bytes themselves are GBK, as the history takes them from the page.
    void FilmTitlesAreGbk()
    {
        for (const DemoFilm& film : DemoFilms()) {
            const QByteArray page = DownloadBytes(At(u"/site/detail1/%1.html"_s.arg(film.number)));
            const qsizetype open = page.indexOf("<title>");
            const qsizetype close = page.indexOf("</title>");
            QVERIFY(open >= 0 && close > open);
            QCOMPARE(
                DecodeGbk(page.mid(open + 7, close - open - 7)), QString::fromStdString(film.name));
        }
    }

    void UnknownPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("film number out of range") << u"/site/detail1/99.html"_s;
        QTest::newRow("film number not a number") << u"/site/detail1/x.html"_s;
        QTest::newRow("play page without number") << u"/site/video1/.html"_s;
        QTest::newRow("plain play page out of range") << u"/site/video1/mp4/9.html"_s;
        QTest::newRow("segment that is not in the playlist") << u"/site/hls/film999.ts"_s;
        QTest::newRow("stream path up a folder") << u"/site/hls/..%2Fstyle.css"_s;
        QTest::newRow("player page on the site's origin") << u"/embed/1.html"_s;
        QTest::newRow("unknown text") << u"/vistor/other.txt"_s;
    }

    void UnknownPages()
    {
        QFETCH(QString, path);
        QVERIFY(!Download(At(path)).ok);
    }

    void ClipByRanges()
    {
        httplib::Client client("127.0.0.1", m_server.Port());
        const httplib::Result whole = client.Get("/site/media/clip.mp4");
        QVERIFY(whole);
        QCOMPARE(whole->status, 200);
        QCOMPARE(whole->get_header_value("Content-Type"), std::string("video/mp4"));
        QCOMPARE(whole->body.substr(4, 4), std::string("ftyp"));
        QVERIFY(whole->body.size() > 10'000 && whole->body.size() < 150'000);

        const httplib::Result part
            = client.Get("/site/media/clip.mp4", { { "Range", "bytes=100-199" } });
        QVERIFY(part);
        QCOMPARE(part->status, 206);
        QCOMPARE(part->body, whole->body.substr(100, 100));
        QCOMPARE(part->get_header_value("Content-Range"),
            "bytes 100-199/" + std::to_string(whole->body.size()));
    }

    // What hls.js in the player's frame fetches: the page and its scripts from the player's
    // origin, the playlist and segments from the site, which lets that origin (and only it)
    // read them.
    void PlayerOrigin_data()
    {
        QTest::addColumn<bool>("onPlayer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("contains");
        QTest::addColumn<bool>("readableByPlayer");

        QTest::newRow("player page with a pre-roll")
            << true << u"/embed/2.html"_s << u"text/html; charset=utf-8"_s
            << u"<button id=\"ad-skip\""_s << false;
        QTest::newRow("player page: the stream it plays")
            << true << u"/embed/1.html"_s << u"text/html; charset=utf-8"_s
            << u"data-src=\"%1/site/hls/film.m3u8\""_s.arg(m_server.BaseAddress()) << false;
        QTest::newRow("stream library")
            << true << u"/embed/hls.min.js"_s << u"application/javascript"_s << u"Hls"_s << false;
        QTest::newRow("player script") << true << u"/embed/player.js"_s
                                       << u"application/javascript"_s << u"attachMedia"_s << false;
        QTest::newRow("playlist") << false << u"/site/hls/film.m3u8"_s
                                  << u"application/vnd.apple.mpegurl"_s << u"#EXT-X-ENDLIST"_s
                                  << true;
        QTest::newRow("pre-roll") << false << u"/site/media/preroll.mp4"_s << u"video/mp4"_s
                                  << u"ftyp"_s << false;
    }

    void PlayerOrigin()
    {
        QFETCH(bool, onPlayer);
        QFETCH(QString, path);
        QFETCH(QString, contentType);
        QFETCH(QString, contains);
        QFETCH(bool, readableByPlayer);

        QVERIFY(m_server.PlayerPort() > 0 && m_server.PlayerPort() != m_server.Port());
        httplib::Client client("127.0.0.1", onPlayer ? m_server.PlayerPort() : m_server.Port());
        const httplib::Result result = client.Get(
            path.toStdString(), { { "Origin", m_server.PlayerAddress().toStdString() } });
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        QCOMPARE(QString::fromStdString(result->get_header_value("Content-Type")), contentType);
        QVERIFY2(QString::fromStdString(result->body).contains(contains), qPrintable(path));
        QCOMPARE(QString::fromStdString(result->get_header_value("Access-Control-Allow-Origin")),
            readableByPlayer ? m_server.PlayerAddress() : QString());
    }

    // Every segment the playlist names is served, as MPEG-TS, to the player's origin.
    void SegmentsOfThePlaylist()
    {
        httplib::Client client("127.0.0.1", m_server.Port());
        const httplib::Result playlist = client.Get("/site/hls/film.m3u8");
        QVERIFY(playlist);
        const QStringList names = QString::fromStdString(playlist->body)
                                      .split(u'\n', Qt::SkipEmptyParts)
                                      .filter(QRegularExpression(u"^[^#]"_s));
        // The built-in film is three minutes, in 2-s segments.
        QVERIFY2(names.size() >= 80, qPrintable(names.join(u' ')));
        for (const QString& name : { names.first(), names.last() }) {
            const httplib::Result segment = client.Get("/site/hls/" + name.toStdString());
            QVERIFY(segment);
            QCOMPARE(segment->status, 200);
            QCOMPARE(segment->get_header_value("Content-Type"), std::string("video/mp2t"));
            QCOMPARE(segment->get_header_value("Access-Control-Allow-Origin"),
                m_server.PlayerAddress().toStdString());
            QVERIFY(segment->body.size() > 1000 && segment->body[0] == 0x47); // TS sync byte
        }
    }

    // The player's origin serves the player and nothing of the site.
    void PlayerOriginServesNoSitePage()
    {
        httplib::Client client("127.0.0.1", m_server.PlayerPort());
        for (const char* path :
            { "/site/", "/vistor/wangzhi.txt", "/site/hls/film.m3u8", "/embed/9.html" }) {
            const httplib::Result result = client.Get(path);
            QVERIFY(result);
            QCOMPARE(result->status, 404);
        }
    }

    // A clip of its own is served as the mp4 and, cut by ffmpeg, as the stream; an empty one
    // gives back the built-in film.
    void OwnClipBecomesTheStream()
    {
        DemoServer server;
        QVERIFY(server.Start());
        httplib::Client client("127.0.0.1", server.Port());
        const std::string builtIn = client.Get("/site/hls/film.m3u8")->body;
        QFile clipFile(u":/demo/media/clip.mp4"_s);
        QVERIFY(clipFile.open(QIODevice::ReadOnly));
        QString reason;
        QVERIFY2(server.SetClip(clipFile.readAll(), &reason), qPrintable(reason));
        const httplib::Result own = client.Get("/site/hls/film.m3u8");
        QVERIFY(own);
        // The 4-s clip once: two segments.
        QCOMPARE(QString::fromStdString(own->body).count(u"#EXTINF"_s), 2);
        QCOMPARE(client.Get("/site/hls/film001.ts")->status, 200);
        QCOMPARE(client.Get("/site/hls/film002.ts")->status, 404);

        QVERIFY(!server.SetClip(QByteArray("not a film"), &reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(server.SetClip(QByteArray()));
        QCOMPARE(client.Get("/site/hls/film.m3u8")->body, builtIn);
    }

    void Search_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("count");

        QTest::newRow("GBK bytes, plus for space")
            << QByteArray("%C4%E3%BA%C3+%26+more") << u"你好 & more"_s << 0;
        QTest::newRow("chinese, ampersand and spaces")
            << GbkQuery(u"你好 & more"_s) << u"你好 & more"_s << 0;
        QTest::newRow("film name") << GbkQuery(u"长河"_s) << u"长河"_s << 1;
        QTest::newRow("actor in two films") << GbkQuery(u"程野"_s) << u"程野"_s << 2;
        QTest::newRow("empty word: every film") << QByteArray() << QString() << 8;
        QTest::newRow("markup in the word")
            << GbkQuery(u"<b>\"x\"</b>"_s) << u"<b>\"x\"</b>"_s << 0;
        QTest::newRow("invalid GBK bytes") << QByteArray("a%FFb") << u"a\uFFFDb"_s << 0;
    }

    void Search()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, word);
        QFETCH(int, count);

        const QString page = Page(u"/site/search.asp?searchword="_s + QString::fromLatin1(query));
        const QString escaped = word.toHtmlEscaped();
        QVERIFY2(page.contains(u"<h1 id=\"word\">"_s + escaped + u"</h1>"_s), qPrintable(page));
        QVERIFY(page.contains(u"<span id=\"count\">%1</span>"_s.arg(count)));
    }

    void TextsReplaceableAndFaults()
    {
        const QString address = At(u"/vistor/wangzhi.txt"_s);
        m_server.SetText(u"/vistor/wangzhi.txt"_s, QByteArray("http://127.0.0.1:1/x/\r\n"));
        QCOMPARE(DownloadBytes(address), QByteArray("http://127.0.0.1:1/x/\r\n"));

        m_server.SetFault(u"/vistor/wangzhi.txt"_s, DemoServer::Fault::NotFound);
        QVERIFY(!Download(address).ok);
        m_server.SetFault(u"/vistor/wangzhi.txt"_s, DemoServer::Fault::Empty);
        const DownloadResult empty = Download(address);
        QVERIFY(empty.ok);
        QVERIFY(empty.body.isEmpty());
        m_server.SetFault(u"/vistor/wangzhi.txt"_s, DemoServer::Fault::Hang);
        DownloadLimits quick;
        quick.totalTimeoutMs = 500;
        QVERIFY(!Download(address, quick).ok);

        m_server.SetFault(u"/vistor/wangzhi.txt"_s, DemoServer::Fault::None);
        m_server.SetText(u"/vistor/wangzhi.txt"_s, EncodeGbk(m_server.SiteAddress()));
        QCOMPARE(Text(u"/vistor/wangzhi.txt"_s), m_server.SiteAddress());
    }

    void RequestLogInOrder()
    {
        m_server.ClearRequests();
        DownloadBytes(At(u"/site/"_s));
        DownloadBytes(At(u"/site/search.asp?searchword=%C4%E3"_s));
        DownloadBytes(At(u"/nowhere"_s));
        QCOMPARE(m_server.Requests(),
            QStringList({ u"/site/"_s, u"/site/search.asp?searchword=%C4%E3"_s, u"/nowhere"_s }));
    }

    void RequestLogBounded_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("targetLength");
        QTest::newRow("more short targets than the log holds")
            << int(DemoServer::kLoggedRequestsMax + 100) << 20;
        QTest::newRow("8 KB targets") << 300 << 8000;
        QTest::newRow("a few: all kept") << 3 << 20;
    }

    // The log keeps the newest targets, whole and in order, and no more than its bounds.
    void RequestLogBounded()
    {
        QFETCH(int, requests);
        QFETCH(int, targetLength);
        const auto target = [targetLength](int i) {
            const std::string head = "/nowhere?n=" + std::to_string(i) + "&x=";
            return head + std::string(targetLength - head.size(), 'a');
        };
        m_server.ClearRequests();
        httplib::Client client("127.0.0.1", m_server.Port());
        for (int i = 0; i < requests; ++i)
            QVERIFY(client.Get(target(i)));

        const QStringList log = m_server.Requests();
        const qsizetype fitting = std::min<qsizetype>(
            DemoServer::kLoggedRequestsMax, DemoServer::kLoggedCharsMax / targetLength);
        QCOMPARE(log.size(), std::min<qsizetype>(requests, fitting));
        qsizetype chars = 0;
        for (qsizetype i = 0; i < log.size(); ++i) {
            QCOMPARE(log.at(i), QString::fromStdString(target(requests - log.size() + int(i))));
            chars += log.at(i).size();
        }
        QVERIFY(chars <= DemoServer::kLoggedCharsMax);
    }

    void BusyPortRefused()
    {
        DemoServer second;
        QVERIFY(!second.Start(m_server.Port()));
        QVERIFY(Download(m_server.SiteAddress()).ok);
    }

    // Stop wakes a hanging request, and afterwards nothing answers.
    void StopEndsHangingRequests()
    {
        DemoServer server;
        QVERIFY(server.Start());
        server.SetFault(u"/site/"_s, DemoServer::Fault::Hang);
        std::thread client([&] { DownloadBytes(server.SiteAddress()); });
        while (server.Requests().isEmpty())
            QTest::qWait(5);
        server.Stop();
        client.join();
        QVERIFY(!Download(server.BaseAddress() + u"/vistor/wangzhi.txt"_s).ok);
    }
};

QTEST_GUILESS_MAIN(TestDemoServer)
#include "tst_demo_server.moc"
