#pragma once
// Keeps where the play pane's film was left, and takes it back there when it is opened again.

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <optional>

class PageVideo;
struct VideoElement;

class ResumeKeeper : public QObject {
    Q_OBJECT
public:
    // Follows video for as long as it lives. UI thread, like everything here.
    explicit ResumeKeeper(PageVideo* video);
    // Positions held back a moment to bound the writes, not yet handed to the library queue.
    bool HasDeferredWrites() const { return !m_deferred.isEmpty(); }

signals:
    // The film's kept position has been looked at: resumed at target, or left to play from where
    // it is (target negative).
    void Decided(double target);

private:
    void OnReported(const QString& event);
    // The page's film, as far as its videos tell: its longest, if that is long enough to be one.
    const VideoElement* Film() const;
    // The film's position once its seek to the kept position took, or a new seek if the player
    // took it back meanwhile (a stream's player may, as it attaches).
    void FollowSeek(const QString& event);
    // Once the seek took: the notice, as soon as no other video (an advertisement) plays in the
    // film's place.
    void ShowNoticeWhenFilmShows();
    void OnKeptPosition(quint64 generation, std::optional<double> kept);
    void TryResume();
    void Save(const QString& address, double seconds);
    // Hands the position to the library queue unless it is the one handed over last.
    bool Write(const QString& address, double seconds);
    void WriteDeferred();

    PageVideo* m_video;
    quint64 m_generation = 0;
    bool m_keptArrived = false;
    bool m_decided = false;
    std::optional<double> m_kept;
    // The element sent to the kept position, until the seek took.
    QString m_seekDocument;
    int m_seekElement = -1;
    double m_seekTarget = -1;
    int m_seeksLeft = 0;
    // The seek took and the notice has not been shown yet; m_noticeElement of m_seekDocument.
    bool m_noticeWaits = false;
    int m_noticeElement = -1;
    QElapsedTimer m_sinceWrite;
    // A page's events are the page's to send: however many pauses it fires, the library gets
    // a bounded number of writes, and the last position still lands.
    QString m_lastAddress;
    double m_lastSeconds = -1;
    QMap<QString, double> m_deferred;
    QTimer m_deferredTimer;
};
