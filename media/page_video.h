#pragma once
// The videos of one pane's page, in all its frames, as their scripts report them, and the
// requests that go back to them.

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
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
    void Report(const QJsonObject& report);
signals:
    // For the video element of frame document document.
    void Command(
        const QString& document, const QString& element, const QString& action, double value);
    void Reported(const QJsonObject& report);
};

// One video element of the page, in its frame, as it last reported.
struct VideoElement {
    // The frame's document (its script's own name for it) and the element's number there.
    QString document;
    int element = 0;
    // The frame's address; the page's own when it is the top frame.
    QString frame;
    bool paused = true;
    bool ended = false;
    // Seconds; negative while the element does not know them.
    double position = -1;
    double duration = -1;
    double rate = 1;
    double volume = 1;
    bool muted = false;
    // Grows each time an element of the page starts playing; 0: never played.
    quint64 playedOrder = 0;
    QElapsedTimer sinceReport;

    bool Playing() const { return !paused && !ended; }
    // Carried forward from the report while playing; negative while not known.
    double Position() const;
};

class PageVideo : public QObject {
    Q_OBJECT
public:
    // Puts the channel and the script of every frame on the pane's page. UI thread, like
    // everything here.
    explicit PageVideo(BrowserPane* pane);

    BrowserPane* Pane() const { return m_pane; }
    // A video of the present page has reported.
    bool Known() const { return m_known && Current(); }
    // The page's current video: the one playing that started last, else the last one played,
    // else the first that reported; nullptr when none has.
    const VideoElement* Current() const;
    // The page's video of the longest known length (its film, where an advertisement plays
    // first); nullptr when no length is known yet.
    const VideoElement* Longest() const;
    // Every video of the page that reported, in that order.
    const QList<VideoElement>& Elements() const { return m_elements; }

    // Of the current video:
    bool Playing() const { return Current() && Current()->Playing(); }
    bool Ended() const { return Current() && Current()->ended; }
    // Seconds, carried forward from the last report while playing; negative while the video does
    // not know it (or says what no film can be).
    double Position() const { return Current() ? Current()->Position() : -1; }
    // Seconds; negative while the video does not know it.
    double Duration() const { return Current() ? Current()->duration : -1; }
    double Rate() const { return Current() ? Current()->rate : 1; }
    double Volume() const { return Current() ? (Current()->muted ? 0 : Current()->volume) : 1; }

    // The address of the page the video is on, as the pane reads it.
    QString Address() const { return m_address; }
    // The page's title, cut and decoded as the history does it; empty until it has come.
    QString Title() const { return m_title; }
    // Grows with every new page video, for telling one film from the next.
    quint64 Generation() const { return m_generation; }

    // Requests to the current video.
    void Play();
    void Pause();
    void Seek(double seconds);
    void SetRate(double rate);
    void SetVolume(double volume);
    // To seconds on one element of the page (as Elements() names it).
    void SeekElement(const VideoElement& element, double seconds);

signals:
    // A report came, or the page went ("gone"); event is the element's media event.
    void Reported(const QString& event);
    // A player's key the page left to the program, while the pane shows: "toggle" (Space),
    // "back" (Left) or "forward" (Right).
    void KeyPressed(const QString& key);
    // The page goes while its video was known: where its longest video stood then.
    void Left(const QString& address, double position, double duration);

private:
    void OnReport(const QJsonObject& report);
    void OnPageGoes();
    void FetchTitle();
    bool ShowsPage(const QUrl& page) const;
    void Send(const VideoElement* element, const QString& action, double value);

    BrowserPane* m_pane; // our parent
    QWebChannel* m_channel;
    VideoChannelObject* m_object;
    bool m_known = false;
    QList<VideoElement> m_elements;
    quint64 m_lastPlayedOrder = 0;
    QString m_address;
    QString m_title;
    QString m_document;
    QUrl m_pageUrl;
    QStringList m_goneDocuments;
    quint64 m_generation = 0;
};
