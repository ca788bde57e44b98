// The current video.
#include "media/current_video.h"

#include "media/page_video.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Treats several page videos as one player: the control methods act on whichever Video() picks at
// that moment. Add subscribes to a video's reports, from which OnReported notes the one that
// played last, and Video() chooses from that and the live playing states.
void CurrentVideo::Add(PageVideo* video)
{
    m_videos.append(video);
    connect(video, &PageVideo::Reported, this,
        [this, video](const QString& event) { OnReported(video, event); });
    connect(video, &QObject::destroyed, this, [this, video] {
        m_videos.removeAll(video);
        emit Changed();
    });
}

PageVideo* CurrentVideo::Video() const
{
    // With none playing, the last played stays current while it is known, so Play can resume it
    // after a pause.
    if (m_lastPlayed && m_lastPlayed->Playing())
        return m_lastPlayed;
    for (PageVideo* video : m_videos)
        if (video->Playing())
            return video;
    if (m_lastPlayed && m_lastPlayed->Known())
        return m_lastPlayed;
    return nullptr;
}

bool CurrentVideo::Stopped() const
{
    PageVideo* video = Video();
    return video && video == m_stopped && !video->Playing();
}

void CurrentVideo::Play()
{
    if (PageVideo* video = Video())
        video->Play();
}

void CurrentVideo::Pause()
{
    if (PageVideo* video = Video())
        video->Pause();
}

void CurrentVideo::PlayPause()
{
    if (PageVideo* video = Video())
        video->Playing() ? video->Pause() : video->Play();
}

void CurrentVideo::Stop()
{
    PageVideo* video = Video();
    if (!video)
        return;
    video->Pause();
    video->Seek(0);
    // Marked after the pause, because OnReported clears the mark when this video reports while
    // playing.
    m_stopped = video;
    emit Changed();
}

void CurrentVideo::SetPosition(double seconds)
{
    PageVideo* video = Video();
    if (!video)
        return;
    seconds = std::max(0.0, seconds);
    // Without a positive duration only the lower bound applies; with 90 seconds, 120 becomes 90.
    if (video->Duration() > 0)
        seconds = std::min(seconds, video->Duration());
    // A stopped film given a place is paused there.
    m_stopped = nullptr;
    video->Seek(seconds);
}

void CurrentVideo::SetRate(double rate)
{
    PageVideo* video = Video();
    if (!video || !std::isfinite(rate) || rate < 0)
        return;
    if (rate == 0)
        video->Pause();
    else
        video->SetRate(std::clamp(rate, kLeastRate, kMostRate));
}

void CurrentVideo::SetVolume(double volume)
{
    // std::clamp would let NaN through, hence the finite check; 1.5 becomes 1.0.
    if (PageVideo* video = Video(); video && std::isfinite(volume))
        video->SetVolume(std::clamp(volume, 0.0, 1.0));
}

void CurrentVideo::OnReported(PageVideo* video, const QString& event)
{
    if (video->Playing()) {
        m_lastPlayed = video;
        if (m_stopped == video)
            m_stopped = nullptr;
    }
    // Tested after m_lastPlayed is updated, so a playing video that seeks already counts as
    // current.
    if (event == u"seeked"_s && video == Video())
        emit Seeked(video->Position());
    emit Changed();
}
