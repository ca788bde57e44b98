#pragma once
// The demo content server and video site on 127.0.0.1, serving from background threads.
//
// Two origins, as real sites have: the site on Port() and the frame player on PlayerPort().
// Site (BaseAddress()):
//   /vistor/wangzhi.txt, gonggao.txt, bangzhutishi.txt   the content server's GBK texts
//   /site/  /site/detail1/N.html  /site/detail/N.html  /site/search.asp?searchword=
//   /site/html/part/index17.html (news, UTF-8)  /bbs/
//   /site/video1/N.html       play page: <iframe id="player-frame"> of PlayerAddress()/embed/N.html
//                             (allow="fullscreen; autoplay" allowfullscreen); the page keeps
//                             the player's newest state message in window.playerState
//   /site/video1/mp4/N.html   plain play page: <video id="player"> of /site/media/clip.mp4,
//                             autoplay muted loop, in the page itself
//   /site/hls/film.m3u8, /site/hls/filmNNN.ts   the film as HLS (3 min built in, or SetClip's
//                             clip), readable by the player's origin (Access-Control-Allow-Origin)
//   /site/media/clip.mp4, /site/media/preroll.mp4 (7 s, orange, 880 Hz)
// Player (PlayerAddress()): /embed/N.html, /embed/hls.min.js, /embed/player.js, player.css.
//   The page's DOM: div#player (the container; its own fullscreen target, class "full" while
//   fullscreen) holding video#film (Media Source through hls.js: a blob: src; muted, plays at
//   once, or after the pre-roll), on films with `preroll` div#ad with video#ad-video and
//   button#ad-skip (enabled "跳过广告" after 3 s of the pre-roll; the div goes when the
//   pre-roll ends or is skipped), div#message, and div#controls: button#play, input#seek
//   (range, seconds), span#time, select#speed (0.5–2; a rate set from outside is added),
//   button#mute, button#fullscreen. Keys on the frame's document, each with preventDefault:
//   Space/k play-pause, f fullscreen, m mute, Left/Right seek 5 s, Up/Down volume 0.1, > and <
//   the next speed up or down. It posts
//   { source: "tessik-player", event, ad, currentTime, duration, paused, playbackRate, volume,
//   muted, fullscreen, blobSource, adCurrentTime, adPaused } to the site's origin only, at each
//   media event of the film and the pre-roll.

#include "demo_stream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}

class DemoServer {
public:
    // How a path may be made to misbehave, for tests of the program's failure paths.
    enum class Fault {
        None,
        NotFound, // 404
        Empty, // 200 with no body
        Hang, // accepts the request and never answers, until Stop()
    };

    DemoServer();
    // Stops first.
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Listens on 127.0.0.1:port for the site and on 127.0.0.1:playerPort for the player, 0 for
    // any free port, each from a thread of its own; false when a port cannot be had. Any
    // thread; reads the player's files (a few MB); returns once both accept connections.
    bool Start(int port = 0, int playerPort = 0);
    // Wakes hanging requests, stops listening and joins the server threads. Idempotent.
    void Stop();

    int Port() const { return m_port; }
    int PlayerPort() const { return m_playerPort; }
    // "http://127.0.0.1:<port>": the content server base address.
    QString BaseAddress() const;
    // "http://127.0.0.1:<player port>": the player's origin.
    QString PlayerAddress() const;
    // Where the player's files (hls.min.js, the stream, the pre-roll) were found; empty when
    // nowhere, and then the frame player cannot play. After Start.
    QString PlayerFilesFolder() const { return m_playerFiles.folder; }
    // The site address that /vistor/wangzhi.txt publishes.
    QString SiteAddress() const;

    // Replaces (or adds) the text at path, served as GBK plain text. Any thread.
    void SetText(const QString& path, const QByteArray& gbkBytes);
    // Serves clip (mp4 bytes, H.264 + AAC) as the play pages' film instead of the built-in one,
    // both as the mp4 and, cut with ffmpeg, as the HLS stream; an empty one restores those.
    // False with a reason when the stream cannot be made (the mp4 is served all the same).
    // Any thread; blocks while ffmpeg cuts the clip (a second or so).
    bool SetClip(const QByteArray& clip, QString* reason = nullptr);
    // Makes path misbehave (Fault::None restores it). Any thread.
    void SetFault(const QString& path, Fault fault);

    // The newest request targets (path and query, as sent), oldest first: at most
    // kLoggedRequestsMax of them and kLoggedCharsMax characters together, so that a server
    // running for days or asked with huge targets keeps its memory. Any thread.
    QStringList Requests() const;
    void ClearRequests();
    static constexpr qsizetype kLoggedRequestsMax = 2000;
    static constexpr qsizetype kLoggedCharsMax = 512 * 1024;

private:
    // Fault and log common to both origins; false when the fault has answered.
    bool Admit(const httplib::Request& request, httplib::Response& response);
    void Serve(const httplib::Request& request, httplib::Response& response);
    void ServePlayer(const httplib::Request& request, httplib::Response& response);
    // The stream's files, to be read by the player's origin.
    void ServeStream(const std::string& name, httplib::Response& response);
    bool WaitForStop();
    // Under m_mutex.
    void LogRequest(const std::string& target);

    std::unique_ptr<httplib::Server> m_server;
    std::unique_ptr<httplib::Server> m_playerServer;
    std::thread m_thread;
    std::thread m_playerThread;
    int m_port = 0;
    int m_playerPort = 0;
    std::string m_base;
    std::string m_playerBase;
    std::string m_clip;
    DemoPlayerFiles m_playerFiles;
    // Shared with the requests being answered, so a new one never waits for a copy.
    std::shared_ptr<const std::string> m_ownClip;
    std::shared_ptr<const DemoStream> m_ownStream;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
    std::map<std::string, std::string> m_texts;
    std::map<std::string, Fault> m_faults;
    std::deque<QString> m_requests;
    qsizetype m_loggedChars = 0;
};
