// Downloads against a loopback server: what succeeds, and every way of failing.
#include "fixture_server.h"
#include "remote/download.h"

#include <QProcess>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

class TestDownload : public QObject {
    Q_OBJECT

private:
    FixtureServer m_server;

    // Short enough that a server which never finishes fails the download quickly.
    static DownloadLimits ShortLimits()
    {
        DownloadLimits limits;
        limits.connectTimeoutMs = 1000;
        limits.totalTimeoutMs = 1500;
        limits.maxBytes = 1024;
        return limits;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Port() > 0);
        m_server.OnBody(u"/text"_s, "hello");
        m_server.OnBody(u"/empty"_s, "");
        m_server.OnBody(u"/page"_s, "<title>x</title>", "text/html; charset=gbk");
        m_server.OnBody(u"/missing"_s, "gone", "text/plain", 404);
        m_server.OnBody(u"/broken"_s, "oops", "text/plain", 500);
        m_server.OnBody(u"/no-content"_s, "", "text/plain", 204);
        m_server.OnRedirect(u"/moved"_s, m_server.Address(u"/text"_s));
        m_server.OnRedirect(u"/moved-relative"_s, u"/text"_s);
        m_server.OnRedirect(u"/loop"_s, u"/loop"_s);
        m_server.OnRedirect(u"/to-file"_s, u"file:///etc/hostname"_s);
        m_server.OnRedirect(u"/to-missing"_s, u"/missing"_s);
        for (int hop = 1; hop <= 6; ++hop)
            m_server.OnRedirect(u"/hop%1"_s.arg(hop), u"/hop%1"_s.arg(hop + 1));
        m_server.OnBody(u"/hop7"_s, "far");
        m_server.OnRedirect(u"/hops5"_s, u"/hop3"_s); // five redirects to /hop7
        m_server.OnBig(u"/exact"_s, 1024);
        m_server.OnBig(u"/big"_s, 1025);
        m_server.OnBig(u"/big-chunked"_s, 200 * 1024, false);
        m_server.OnHang(u"/hang"_s);
        m_server.OnDrip(u"/drip"_s, QByteArray(60, 'd'));
    }

    void cleanupTestCase() { m_server.Stop(); }

    // The first downloads of a run may come from several threads at once.
    void ConcurrentDownloads()
    {
        std::atomic<int> good = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] {
                if (DownloadBytes(m_server.Address(u"/text"_s)) == "hello")
                    ++good;
            });
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(good.load(), 8);
    }

    // A program told to exit while a download hangs ends without waiting for it.
    void ExitWhileDownloadHangs()
    {
        const QString target = u"/hang?exit-probe"_s;
        QProcess probe;
        probe.start(QStringLiteral(DOWNLOAD_EXIT_PROBE), { m_server.Address(target) });
        QVERIFY(probe.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_server.Requests().contains(target), 20000);

        probe.write("\n");
        probe.closeWriteChannel();
        // The probe's download would last ten minutes; this only bounds a hang.
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
    }

    void Outcome_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("plain body") << u"/text"_s << true << QByteArray("hello");
        QTest::newRow("empty body") << u"/empty"_s << true << QByteArray();
        QTest::newRow("204 no content") << u"/no-content"_s << true << QByteArray();
        QTest::newRow("redirect") << u"/moved"_s << true << QByteArray("hello");
        QTest::newRow("relative redirect") << u"/moved-relative"_s << true << QByteArray("hello");
        QTest::newRow("five redirects") << u"/hops5"_s << true << QByteArray("far");
        QTest::newRow("six redirects") << u"/hop1"_s << false << QByteArray();
        QTest::newRow("redirect loop") << u"/loop"_s << false << QByteArray();
        QTest::newRow("redirect to file scheme") << u"/to-file"_s << false << QByteArray();
        QTest::newRow("redirect to 404") << u"/to-missing"_s << false << QByteArray();
        QTest::newRow("404 with a body") << u"/missing"_s << false << QByteArray();
        QTest::newRow("unrouted 404") << u"/nowhere"_s << false << QByteArray();
        QTest::newRow("500") << u"/broken"_s << false << QByteArray();
        QTest::newRow("exactly the size limit") << u"/exact"_s << true << QByteArray(1024, 'x');
        QTest::newRow("one byte over, with length") << u"/big"_s << false << QByteArray();
        QTest::newRow("oversize, chunked") << u"/big-chunked"_s << false << QByteArray();
        QTest::newRow("never answers") << u"/hang"_s << false << QByteArray();
        QTest::newRow("one byte a second") << u"/drip"_s << false << QByteArray();
    }

    void Outcome()
    {
        QFETCH(QString, path);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);

        const DownloadResult result = Download(m_server.Address(path), ShortLimits());
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.body, body);
        QCOMPARE(DownloadBytes(m_server.Address(path), ShortLimits()), body);
    }

    void RefusedAddress_data()
    {
        QTest::addColumn<QString>("address");
        const QString text = m_server.Address(u"/text"_s);

        QTest::newRow("refused port")
            << u"http://127.0.0.1:%1/text"_s.arg(FixtureServer::RefusedPort());
        QTest::newRow("ftp scheme") << u"ftp://127.0.0.1:%1/text"_s.arg(m_server.Port());
        QTest::newRow("file scheme") << u"file:///etc/hostname"_s;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s;
        QTest::newRow("no scheme") << u"127.0.0.1:%1/text"_s.arg(m_server.Port());
        QTest::newRow("empty") << QString();
        QTest::newRow("leading space") << u" "_s + text;
        QTest::newRow("trailing line break") << text + u"\r\n"_s;
        QTest::newRow("space inside") << m_server.Address(u"/te xt"_s);
        QTest::newRow("nul inside") << m_server.Address(u"/te"_s) + QChar(0) + u"xt"_s;
    }

    // None of these may reach the server, or pass as a success.
    void RefusedAddress()
    {
        QFETCH(QString, address);
        const qsizetype before = m_server.Requests().size();

        const DownloadResult result = Download(address, ShortLimits());
        QVERIFY(!result.ok);
        QVERIFY(result.body.isEmpty());
        QCOMPARE(m_server.Requests().size(), before);
    }

    void ContentTypeIsReturned()
    {
        const DownloadResult result = Download(m_server.Address(u"/page"_s));
        QVERIFY(result.ok);
        QCOMPARE(result.contentType, QByteArray("text/html; charset=gbk"));
    }

    void AddressReachesServerAsWritten_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("sent");

        QTest::newRow("GBK escapes untouched")
            << u"/text?searchword=%C4%E3%BA%C3"_s << u"/text?searchword=%C4%E3%BA%C3"_s;
        QTest::newRow("chinese as UTF-8 escapes")
            << u"/text?searchword=你好"_s << u"/text?searchword=%E4%BD%A0%E5%A5%BD"_s;
    }

    void AddressReachesServerAsWritten()
    {
        QFETCH(QString, target);
        QFETCH(QString, sent);

        QVERIFY(Download(m_server.Address(target)).ok);
        QCOMPARE(m_server.Requests().constLast(), sent);
    }
};

QTEST_GUILESS_MAIN(TestDownload)
#include "tst_download.moc"
