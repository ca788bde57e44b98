#pragma once
// The one place that knows the current video: the playing one, else the last played.

#include <QList>
#include <QObject>
#include <QPointer>

class PageVideo;

class CurrentVideo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Follows the video of one more page. UI thread, like everything here.
    void Add(PageVideo* video);
    // The current video, or nullptr when no page has one.
    PageVideo* Video() const;
    // Stopped by Stop() and not played since.
    bool Stopped() const;

    void Play();
    void Pause();
    void PlayPause();
    // Pauses and goes back to the start.
    void Stop();
    // To seconds, held within the video.
    void SetPosition(double seconds);
    // Playback speed, held within kLeastRate and kMostRate; 0 pauses.
    void SetRate(double rate);
    // 0 to 1, held there.
    void SetVolume(double volume);

    static constexpr double kLeastRate = 0.25;
    static constexpr double kMostRate = 3.0;

signals:
    // Which video is current, or its state, title or length changed.
    void Changed();
    // The current video jumped to seconds.
    void Seeked(double seconds);

private:
    void OnReported(PageVideo* video, const QString& event);

    QList<PageVideo*> m_videos;
    QPointer<PageVideo> m_lastPlayed;
    QPointer<PageVideo> m_stopped;
};
