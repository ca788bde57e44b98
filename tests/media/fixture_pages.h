#pragma once
// Small pages that play a film in the shapes real sites use: in the page itself, in a frame of
// another origin, through Media Source fed from the film's bytes.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// What a framed player page tells the page around it of its own video, ten times a second (a
// test reads the frame's video there): its currentTime, paused, playbackRate and volume, read
// with the engine's own getters even when the page has replaced them, and whether the frame has
// the focus (a focus event on its window, not followed by a blur). Told {setRate: r}, it changes
// its speed itself, as its own speed menu would.
inline QString TellParentScript()
{
    return QStringLiteral(
        "<script>(function () {"
        "  if (window.top === window) return;"
        "  var proto = HTMLMediaElement.prototype;"
        "  var get = function (name) { return Object.getOwnPropertyDescriptor(proto, name).get; };"
        "  var time = get('currentTime'), paused = get('paused'), rate = get('playbackRate'),"
        "    volume = get('volume');"
        "  window.addEventListener('message', function (e) {"
        "    var v = document.querySelector('video');"
        "    if (v && e.data && e.data.setRate) v.playbackRate = e.data.setRate;"
        "  });"
        "  var focused = false;"
        "  window.addEventListener('focus', function () { focused = true; });"
        "  window.addEventListener('blur', function () { focused = false; });"
        "  setInterval(function () {"
        "    var v = document.querySelector('video');"
        "    if (v) parent.postMessage({ film: [time.call(v), paused.call(v), rate.call(v),"
        "      volume.call(v)], focused: focused }, '*');"
        "  }, 100);"
        "})();</script>");
}

// The film in a <video> of the page itself, playing with its sound on; pageScript, if given,
// is the page's own.
inline QByteArray FilmPage(const QString& film, const QString& pageScript = {})
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>film</title>"
                          "%2</head><body style=\"margin:0;background:#000\"><video src=\"%1\" "
                          "autoplay controls playsinline style=\"width:100%\"></video>"
                          "<script>%3</script></body></html>")
        .arg(film, TellParentScript(), pageScript)
        .toUtf8();
}

// A page of its own with frame (another origin's page) in an iframe that may go fullscreen and
// autoplay, as real sites embed their players.
// The frame's word of its video is kept in window.film, of its focus in window.frameFocused;
// pageScript, if given, is the page's own.
inline QByteArray FramingPage(const QString& frame, const QString& pageScript = {})
{
    return QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>framing</title>"
        "<script>window.addEventListener('message', function (e) {"
        " if (e.data && e.data.film) { window.film = e.data.film;"
        " window.frameFocused = e.data.focused; } });</script>"
        "</head><body style=\"margin:0\"><iframe src=\"%1\" "
        "allow=\"autoplay; fullscreen\" "
        "style=\"border:0;width:100%;height:480px\"></iframe>"
        "<script>%2</script></body></html>")
        .arg(frame, pageScript)
        .toUtf8();
}

// The film through Media Source: its bytes (a fragmented mp4) fetched and appended to one
// source buffer; then the page's own onAttached(mediaSource, video) runs, by default ending the
// stream there.
inline QByteArray MediaSourcePage(const QString& fragmentedFilm, const QString& onAttached = {})
{
    return QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>stream</title>%3</head>"
        "<body style=\"margin:0;background:#000\"><video autoplay controls playsinline "
        "style=\"width:100%\"></video><script>"
        "var video = document.querySelector('video');"
        "var source = new MediaSource();"
        "video.src = URL.createObjectURL(source);"
        "source.addEventListener('sourceopen', function () {"
        "  var buffer = source.addSourceBuffer('video/mp4; codecs=\"avc1.42C00D, mp4a.40.2\"');"
        "  fetch('%1').then(function (r) { return r.arrayBuffer(); }).then(function (bytes) {"
        "    buffer.addEventListener('updateend', function () {"
        "      (%2)(source, video);"
        "    }, { once: true });"
        "    buffer.appendBuffer(bytes);"
        "  });"
        "}, { once: true });"
        "</script></body></html>")
        .arg(fragmentedFilm,
            onAttached.isEmpty() ? QStringLiteral("function (s) { s.endOfStream(); }") : onAttached,
            TellParentScript())
        .toUtf8();
}

// The film at source remuxed for Media Source (fragments from the start) at path; empty with a
// reason on failure.
inline QByteArray MakeFragmentedClip(const QString& source, const QString& path, QString& reason)
{
    QProcess remux;
    remux.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
        { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-y"), QStringLiteral("-i"), source, QStringLiteral("-c"),
            QStringLiteral("copy"), QStringLiteral("-movflags"),
            QStringLiteral("frag_keyframe+empty_moov+default_base_moof"), path });
    if (!remux.waitForFinished(120000) || remux.exitCode() != 0) {
        reason = QStringLiteral("ffmpeg failed: ")
            + QString::fromLocal8Bit(remux.readAllStandardError());
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
