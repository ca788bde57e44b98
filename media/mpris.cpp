// The program as a media player on the session bus.
#include "media/mpris.h"

#include "media/current_video.h"
#include "media/page_video.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Puts the current video on the session bus through two adaptors on one host object, one for the
// program and one for its player. Calls from the bus go on to CurrentVideo, and property reads ask
// it afresh each time. In the other direction, its Changed signal makes the player compare its
// values with those last announced and send only the differences. Bus times are whole microseconds
// while the video's are seconds, so each crossing scales by kMicroseconds.
constexpr double kMicroseconds = 1e6;

// The generation makes the path differ for each new page video: 7 gives /org/tessik/video/7.
// SetPosition relies on this to tell a request for an earlier film from one for the present film.
QString TrackPath(const PageVideo* video)
{
    return video ? u"/org/tessik/video/%1"_s.arg(video->Generation())
                 : u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s;
}
}

bool PublishMprisPlayer(
    CurrentVideo* video, std::function<void()> raise, std::function<void()> quit)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The adaptors belong to one plain object that is exported at the player's path.
    auto* host = new QObject(video);
    // Both adaptors are children of host, so deleting host on a failure below takes them along.
    new MprisRoot(host, std::move(raise), std::move(quit));
    new MprisPlayer(host, video);
    if (!bus.registerObject(QString::fromLatin1(kMprisObjectPath), host)) {
        delete host;
        return false;
    }
    // The name comes after the object, so a client that sees the name appear finds the player
    // already at its path.
    if (!bus.registerService(QString::fromLatin1(kMprisServiceName))) {
        bus.unregisterObject(QString::fromLatin1(kMprisObjectPath));
        delete host;
        return false;
    }
    return true;
}

MprisRoot::MprisRoot(QObject* parent, std::function<void()> raise, std::function<void()> quit)
    : QDBusAbstractAdaptor(parent)
    , m_raise(std::move(raise))
    , m_quit(std::move(quit))
{
}

QString MprisRoot::Identity() const { return u"Tessik"_s; }

// The installed desktop entry's name, which desktops use to show the player with the program's
// icon and name.
QString MprisRoot::DesktopEntry() const { return QGuiApplication::desktopFileName(); }

void MprisRoot::Raise()
{
    if (m_raise)
        m_raise();
}

void MprisRoot::Quit()
{
    // After the reply is on its way: the program ends at once, as by its close label.
    if (m_quit)
        QTimer::singleShot(50, this, m_quit);
}

MprisPlayer::MprisPlayer(QObject* parent, CurrentVideo* video)
    : QDBusAbstractAdaptor(parent)
    , m_video(video)
{
    connect(video, &CurrentVideo::Changed, this, &MprisPlayer::AnnounceChanges);
    connect(video, &CurrentVideo::Seeked, this, [this](double seconds) {
        emit Seeked(qlonglong(std::llround(std::max(0.0, seconds) * kMicroseconds)));
    });
    // Starting from the present values keeps the first Changed from announcing what has not
    // changed since.
    m_announced = AnnouncedValues();
}

QString MprisPlayer::PlaybackStatus() const
{
    const PageVideo* video = m_video->Video();
    // Stopped is asked first: a stopped video is also a paused one and would otherwise read as
    // Paused.
    if (!video || m_video->Stopped())
        return u"Stopped"_s;
    return video->Playing() ? u"Playing"_s : u"Paused"_s;
}

QVariantMap MprisPlayer::Metadata() const
{
    const PageVideo* video = m_video->Video();
    QVariantMap metadata { { u"mpris:trackid"_s,
        QVariant::fromValue(QDBusObjectPath(TrackPath(video))) } };
    if (!video)
        return metadata;
    if (!video->Title().isEmpty())
        metadata.insert(u"xesam:title"_s, video->Title());
    if (video->Duration() > 0)
        metadata.insert(
            u"mpris:length"_s, qlonglong(std::llround(video->Duration() * kMicroseconds)));
    return metadata;
}

// An unknown position, negative in PageVideo, reads as 0 here; 12.5 s reads as 12500000.
qlonglong MprisPlayer::Position() const
{
    const PageVideo* video = m_video->Video();
    return video && video->Position() >= 0
        ? qlonglong(std::llround(video->Position() * kMicroseconds))
        : 0;
}

double MprisPlayer::Rate() const
{
    const PageVideo* video = m_video->Video();
    return video ? video->Rate() : 1.0;
}

double MprisPlayer::MinimumRate() const { return CurrentVideo::kLeastRate; }

double MprisPlayer::MaximumRate() const { return CurrentVideo::kMostRate; }

void MprisPlayer::SetRate(double rate) { m_video->SetRate(rate); }

// A muted video reads as 0, since PageVideo::Volume() already takes muting into account.
double MprisPlayer::Volume() const
{
    const PageVideo* video = m_video->Video();
    return video ? video->Volume() : 1.0;
}

void MprisPlayer::SetVolume(double volume) { m_video->SetVolume(volume); }

bool MprisPlayer::CanPlay() const { return m_video->Video() != nullptr; }

bool MprisPlayer::CanPause() const { return m_video->Video() != nullptr; }

bool MprisPlayer::CanSeek() const
{
    const PageVideo* video = m_video->Video();
    return video && video->Duration() > 0;
}

void MprisPlayer::Pause() { m_video->Pause(); }

void MprisPlayer::PlayPause() { m_video->PlayPause(); }

void MprisPlayer::Stop() { m_video->Stop(); }

void MprisPlayer::Play() { m_video->Play(); }

// The offset is signed: -5000000 with the film at 12 s asks for 7 s. CurrentVideo holds the result
// within the video.
void MprisPlayer::Seek(qlonglong offset)
{
    // A step from where the film is, which must be known.
    if (const PageVideo* video = m_video->Video(); video && video->Position() >= 0)
        m_video->SetPosition(video->Position() + offset / kMicroseconds);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    const PageVideo* video = m_video->Video();
    // A request for a film that is no longer current, or past its end, is ignored.
    if (!video || trackId.path() != TrackPath(video) || position < 0
        || (video->Duration() > 0 && position > video->Duration() * kMicroseconds))
        return;
    m_video->SetPosition(position / kMicroseconds);
}

// Position is left out because it moves on by itself while playing; clients hear of jumps through
// Seeked.
QVariantMap MprisPlayer::AnnouncedValues() const
{
    return { { u"PlaybackStatus"_s, PlaybackStatus() }, { u"Metadata"_s, Metadata() },
        { u"CanPlay"_s, CanPlay() }, { u"CanPause"_s, CanPause() }, { u"CanSeek"_s, CanSeek() },
        { u"Rate"_s, Rate() }, { u"Volume"_s, Volume() } };
}

void MprisPlayer::AnnounceChanges()
{
    const QVariantMap now = AnnouncedValues();
    QVariantMap changed;
    // Metadata counts as one value, so a title that arrives late sends the whole map again, track
    // id included.
    for (auto it = now.begin(); it != now.end(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    if (changed.isEmpty())
        return;
    // The full set is kept, not just the differences, as the base for the next comparison.
    m_announced = now;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kMprisObjectPath),
        u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    signal << u"org.mpris.MediaPlayer2.Player"_s << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
