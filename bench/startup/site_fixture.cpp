// The loopback site: its pages are built once and answered from memory.
#include "site_fixture.h"

#include "not_measured.h"

#include <QFile>
#include <QStringEncoder>
#include <QTcpSocket>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace StartupBench {
namespace {
    // A transparent 1 × 1 PNG: the home page's pictures and its last resource.
    const QByteArray kPixel
        = QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000100000001080600"
                              "00001f15c4890000000d49444154789c6300010000050001"
                              "0d0a2db40000000049454e44ae426082");

    // The encoding of the three text files under /vistor/, matching the default content type in
    // Answer.
    QByteArray Gbk(const QString& text)
    {
        QStringEncoder encoder("GBK");
        return encoder.encode(text);
    }

    QByteArray HomePage()
    {
        QByteArray page
            = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>首页</title>"
              "<style>body{font:12px sans-serif;margin:0}li{display:inline-block;width:180px;"
              "height:90px;margin:4px;background:#eef}#film{position:absolute;left:300px;top:120px;"
              "width:200px;height:60px;background:#fcc}</style></head><body><h1>最新电影</h1>"
              "<a id=film href=\"/site/video1/1.html\" target=\"_blank\">立即播放</a><ul>";
        // The size is counted in UTF-8 bytes and checked before each item, so the list passes
        // 61440 bytes by at most one item. The pictures repeat after 24: item 24 shows 0.png
        // again, so the list names 24 picture addresses however long it is.
        for (int i = 0; page.size() < 60 * 1024; ++i) {
            page += QStringLiteral(
                "<li><a href=\"/site/detail1/%1.html\"><img src=\"/site/img/%2.png\" width=40 "
                "height=56>影片 %1</a> 导演 某某 主演 某某 某某 2012 剧情 爱情 片长 98 分钟</li>")
                        .arg(i)
                        .arg(i % 24)
                        .toUtf8();
        }
        // The page's load event asks for /loaded.png: the moment the pane's page is loaded, seen
        // from the server. (The last picture is asked for earlier, as soon as the engine has
        // scanned the page's text.)
        page += "</ul><img src=\"/done.png\" width=1 height=1>"
                "<script>addEventListener('load', () => { new Image().src = '/loaded.png'; "
                "})</script></body></html>";
        return page;
    }

    // The news tab's page: a list of about 20 KB that tells the server when it has loaded.
    QByteArray NewsPage()
    {
        QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>资讯</title>"
                          "</head><body><h1>电影资讯</h1><ul>";
        for (int i = 0; page.size() < 20 * 1024; ++i)
            page += QStringLiteral("<li><a href=\"/site/news/%1.html\">第 %1 条资讯：新片定档，"
                                   "主演见面会将在本周末举行</a></li>")
                        .arg(i)
                        .toUtf8();
        page += "</ul><script>addEventListener('load', () => { new Image().src = "
                "'/news-loaded.png'; })</script></body></html>";
        return page;
    }

    // A film's play page: the demo clip, looping.
    QByteArray FilmPage()
    {
        // Muted, because browsers hold back autoplay with sound until the user acts; looping, so
        // that a clip shorter than the measurement does not run out.
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>播放</title></head>"
               "<body style=\"margin:0;background:#000\"><video src=\"/site/media/clip.mp4\" "
               "autoplay muted loop playsinline width=640 height=360></video></body></html>";
    }

}

bool ContentFixture::Listen(quint16 port, QString* error)
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            Serve(socket);
    });
    // Port 0 lets the system choose a free port, which Base() then reads back from the server. The
    // error pointer is written without a check and must not be null.
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        *error = m_server.errorString();
        return false;
    }
    return true;
}

// Gives a usable address only after Listen has succeeded; before that serverPort() is 0.
QString ContentFixture::Base() const { return u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()); }

void ContentFixture::SetFilm(const QByteArray& page, const QString& clipFile)
{
    // An empty page counts as not set: the next request for the film page or the clip then puts in
    // the default page and the demo clip together. A clip file that cannot be opened leaves the
    // clip empty.
    m_filmPage = page;
    QFile file(clipFile);
    m_clip = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ContentFixture::Reset(const QElapsedTimer* clock)
{
    // Only the notes of the previous run are dropped; the film page and the clip stay. The clock
    // is held by address and read at each request for a path not yet noted.
    m_clock = clock;
    m_firstRequest.clear();
    m_lastQuery.clear();
}

double ContentFixture::FirstRequest(const QString& path) const
{
    return m_firstRequest.value(path, kNone);
}

void ContentFixture::Serve(QTcpSocket* socket)
{
    // Shared with the lambda, so each connection has a buffer of its own that lives as long as its
    // socket's handler.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        qsizetype end;
        // A read may bring half a head or several at once. Complete heads are taken off the front
        // one by one, with the four bytes of the blank line, and a rest without one waits for the
        // next read. Request bodies are not expected.
        while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
            const QByteArray head = buffer->left(end);
            buffer->remove(0, end + 4);
            const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
            // For "GET /film-quality.png?a=1 HTTP/1.1" the target is the second word, the path
            // "/film-quality.png" and the query "a=1". A request line without a second word gives
            // an empty path, which is answered with 404.
            const QString target = QString::fromLatin1(words.value(1));
            const QString path = target.section(u'?', 0, 0);
            // The first request wins, so a reload or a second pane does not move the time. Without
            // a clock nothing is timed.
            if (m_clock && !m_firstRequest.contains(path))
                m_firstRequest.insert(path, double(m_clock->nsecsElapsed()) / 1e6);
            // Here the last request wins, clock or not, and a query may itself hold further
            // question marks.
            if (target.contains(u'?'))
                m_lastQuery.insert(path, target.section(u'?', 1));
            Answer(socket, path, head);
        }
    });
    // Frees the socket, and with it the handler and its buffer, when the client leaves rather than
    // when the server is destroyed.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void ContentFixture::Answer(QTcpSocket* socket, const QString& path, const QByteArray& head)
{
    QByteArray body, type = "text/plain; charset=gbk";
    int status = 200;
    if (path == u"/vistor/wangzhi.txt"_s) {
        body = Gbk(Base() + u"/site/"_s);
    } else if (path == u"/vistor/gonggao.txt"_s) {
        body = Gbk(u"欢迎使用，片库每日更新@@%1/bbs/!!春节期间服务器维护@@%1/bbs/"_s.arg(Base()));
    } else if (path == u"/vistor/bangzhutishi.txt"_s) {
        body = Gbk(u"双击历史记录可直接打开影片@右键菜单可以加入收藏@点此打开列表可看网络电视"_s);
    } else if (path == u"/site/"_s) {
        // Built at the first request and shared by every later run, so only that one request bears
        // the cost.
        static const QByteArray home = HomePage();
        body = home;
        type = "text/html; charset=utf-8";
    } else if (path == u"/site/html/part/index17.html"_s) {
        static const QByteArray news = NewsPage();
        body = news;
        type = "text/html; charset=utf-8";
    } else if (path == u"/site/video1/1.html"_s) {
        if (m_filmPage.isEmpty())
            SetFilm(FilmPage(), QStringLiteral(BENCH_CLIP));
        body = m_filmPage;
        type = "text/html; charset=utf-8";
    } else if (path == u"/site/media/clip.mp4"_s) {
        // The same check as for the page, so the clip is there even when it is asked for first.
        if (m_filmPage.isEmpty())
            SetFilm(FilmPage(), QStringLiteral(BENCH_CLIP));
        body = m_clip;
        type = "video/mp4";
    } else if (path == u"/done.png"_s || path == u"/loaded.png"_s || path == u"/news-loaded.png"_s
        || path == u"/film-quality.png"_s || path.startsWith(u"/site/img/"_s)) {
        body = kPixel;
        type = "image/png";
    } else {
        status = 404;
        body = "not found";
    }
    // A media element reads a long clip by ranges ("Range: bytes=FIRST-[LAST]").
    QByteArray range;
    // Header names may come in any case, hence toLower() for the comparison; the value is cut from
    // the line as sent, after the 13 characters of the prefix, and trimmed of its carriage return.
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("range: bytes="))
            range = line.mid(13).trimmed();
    }
    QByteArray rangeHeader;
    // With a body of 1000 bytes, "200-" gives first 200 and last 999, so 800 bytes go out as
    // "bytes 200-999/1000"; "200-5000" is cut to the same. A suffix range such as "-500" has its
    // dash at 0 and gets the whole body with status 200.
    if (status == 200 && !range.isEmpty()) {
        const qint64 size = body.size();
        const qsizetype dash = range.indexOf('-');
        const qint64 first = range.left(dash).toLongLong();
        const QByteArray lastText = dash > 0 ? range.mid(dash + 1) : QByteArray("-");
        const qint64 last
            = std::min(size - 1, lastText.isEmpty() ? size - 1 : lastText.toLongLong());
        if (dash > 0 && first <= last) {
            status = 206;
            rangeHeader = "\r\nContent-Range: bytes " + QByteArray::number(first) + '-'
                + QByteArray::number(last) + '/' + QByteArray::number(size);
            body = body.mid(first, last - first + 1);
        }
    }
    const QByteArray reason = status == 200 ? " OK"
        : status == 206                     ? " Partial Content"
                                            : " Not Found";
    // Content-Length is taken after the range was cut out: on a kept-alive connection the client
    // finds the end of the answer by it. rangeHeader brings its own leading line break, so an
    // empty one leaves no blank line that would end the headers early. "no-store" makes the client
    // ask again instead of using a stored copy, which would hide a request from the timing.
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + reason + "\r\nContent-Type: "
        + type + "\r\nContent-Length: " + QByteArray::number(body.size()) + rangeHeader
        + "\r\nAccept-Ranges: bytes\r\nCache-Control: no-store\r\nConnection: keep-alive\r\n\r\n"
        + body;
    socket->write(response);
}

}
