#pragma once
// The video of one pane's page, as its script reports it, and the requests that go back to it.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class BrowserPane;
class QWebChannel;

// What the page's script reaches through the channel: one report slot and one request signal,
// nothing else of the program.
class VideoChannelObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void Report(const QString& document, const QString& page, const QString& event, bool paused,
        bool ended, double position, double duration);
signals:
    void Command(const QString& action, double seconds);
    void Reported(const QString& document, const QString& page, const QString& event, bool paused,
        bool ended, double position, double duration);
};

class PageVideo : public QObject {
    Q_OBJECT
public:
    // Puts the channel on the pane's page. UI thread, like everything here.
    explicit PageVideo(BrowserPane* pane);

    BrowserPane* Pane() const { return m_pane; }
    // A video of the present page has reported.
    bool Known() const { return m_known; }
    bool Playing() const { return m_known && m_playing; }
    bool Ended() const { return m_known && m_ended; }
    // Seconds, carried forward from the last report while playing.
    double Position() const;
    // Seconds; negative while the video does not know it.
    double Duration() const { return m_duration; }
    // The address of the page the video is on, as the pane reads it.
    QString Address() const { return m_address; }
    // The page's title, cut and decoded as the history does it; empty until it has come.
    QString Title() const { return m_title; }
    // Grows with every new page video, for telling one film from the next.
    quint64 Generation() const { return m_generation; }

    void Play();
    void Pause();
    void Seek(double seconds);

signals:
    // Anything of the state but the running position changed, or a report came.
    void Reported(const QString& event);
    // The page goes while its video was known: where it stood then.
    void Left(const QString& address, double position, double duration);

private:
    void OnReport(const QString& document, const QString& page, const QString& event, bool paused,
        bool ended, double position, double duration);
    void OnPageGoes();
    void FetchTitle();
    bool ShowsPage(const QUrl& page) const;

    BrowserPane* m_pane; // our parent
    QWebChannel* m_channel;
    VideoChannelObject* m_object;
    bool m_known = false;
    bool m_playing = false;
    bool m_ended = false;
    double m_position = 0;
    double m_duration = -1;
    QElapsedTimer m_sinceReport;
    QString m_address;
    QString m_title;
    QString m_document;
    QUrl m_pageUrl;
    QStringList m_goneDocuments;
    quint64 m_generation = 0;
};
