// The video of one pane's page.
#include "media/page_video.h"

#include "library/page_title.h"
#include "library/play_progress.h"
#include "ui/browser_pane.h"
#include "ui/ui_thread.h"

#include <QDebug>
#include <QFile>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// More than a frame's page would ever play at once; the rest are not followed.
constexpr int kMostElements = 32;
constexpr int kMostFrameDocuments = 64;

QString ReadText(const QString& resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The key the frames' scripts sign their messages with: new every run, and never in any page's
// reach.
QString FrameMessageKey()
{
    QString key;
    for (int i = 0; i < 4; ++i)
        key += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return key;
}

// The page script with its key and the channel's client inside it, built once.
const QWebEngineScript& PageScript()
{
    static const QWebEngineScript script = [] {
        QWebEngineScript s;
        QString source = ReadText(u":/media/page_video.js"_s);
        source.replace(u"@KEY@"_s, FrameMessageKey());
        source.replace(u"//@CHANNEL@"_s, ReadText(u":/qtwebchannel/qwebchannel.js"_s));
        s.setName(u"tessik-page-video"_s);
        s.setSourceCode(source);
        // Before the page's own scripts, so an autoplaying video's first events are seen.
        s.setInjectionPoint(QWebEngineScript::DocumentCreation);
        s.setWorldId(QWebEngineScript::ApplicationWorld);
        // Real sites play their films in frames of another origin.
        s.setRunsOnSubFrames(true);
        return s;
    }();
    return script;
}

QString Text(const QJsonObject& report, const char* name, qsizetype most)
{
    return report.value(QLatin1StringView(name)).toString().left(most);
}

// What the page sends is only numbers to us: anything odd reads as "not known".
double Seconds(const QJsonObject& report, const char* name)
{
    const double seconds = report.value(QLatin1StringView(name)).toDouble(-1);
    return IsFilmSeconds(seconds) ? seconds : -1;
}

double Within(double value, double least, double most, double otherwise)
{
    return std::isfinite(value) && value >= least && value <= most ? value : otherwise;
}
}

double VideoElement::Position() const
{
    if (position < 0)
        return -1;
    double now = position;
    if (Playing() && sinceReport.isValid())
        now += sinceReport.elapsed() / 1000.0 * rate;
    if (duration > 0)
        now = std::min(now, duration);
    return IsFilmSeconds(now) ? now : -1;
}

void VideoChannelObject::Report(const QJsonObject& report) { emit Reported(report); }

PageVideo::PageVideo(BrowserPane* pane)
    : QObject(pane)
    , m_pane(pane)
    , m_channel(new QWebChannel(this))
    , m_object(new VideoChannelObject(this))
{
    m_channel->registerObject(u"pageVideo"_s, m_object);
    pane->page()->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    // On the page, not the profile: the engine gives a page's own scripts to the new process
    // that follows a dead one.
    pane->page()->scripts().insert(PageScript());
    connect(m_object, &VideoChannelObject::Reported, this, &PageVideo::OnReport);
    connect(pane, &QWebEngineView::loadStarted, this, &PageVideo::OnPageGoes);
    // The pane went to another page, whether or not a load of its own said so.
    connect(pane, &QWebEngineView::urlChanged, this, [this] {
        if (m_known && !ShowsPage(m_pageUrl))
            OnPageGoes();
    });
    // A dead page process takes its video with it.
    connect(pane->page(), &QWebEnginePage::renderProcessTerminated, this, &PageVideo::OnPageGoes);
    // So does a hidden pane's page that is let go to save memory.
    connect(pane->page(), &QWebEnginePage::lifecycleStateChanged, this,
        [this](QWebEnginePage::LifecycleState state) {
            if (state == QWebEnginePage::LifecycleState::Discarded)
                OnPageGoes();
        });
}

const VideoElement* PageVideo::Current() const
{
    const VideoElement* playing = nullptr;
    const VideoElement* played = nullptr;
    for (const VideoElement& element : m_elements) {
        if (element.Playing() && (!playing || element.playedOrder > playing->playedOrder))
            playing = &element;
        if (element.playedOrder && (!played || element.playedOrder > played->playedOrder))
            played = &element;
    }
    if (playing)
        return playing;
    if (played)
        return played;
    return m_elements.isEmpty() ? nullptr : &m_elements.constFirst();
}

const VideoElement* PageVideo::Longest() const
{
    const VideoElement* longest = nullptr;
    for (const VideoElement& element : m_elements)
        if (element.duration > 0 && (!longest || element.duration > longest->duration))
            longest = &element;
    return longest;
}

void PageVideo::Send(const VideoElement* element, const QString& action, double value)
{
    if (element)
        emit m_object->Command(element->document, QString::number(element->element), action, value);
}

void PageVideo::Play() { Send(Current(), u"play"_s, 0); }

void PageVideo::Pause() { Send(Current(), u"pause"_s, 0); }

void PageVideo::Seek(double seconds) { Send(Current(), u"seek"_s, seconds); }

void PageVideo::SetRate(double rate) { Send(Current(), u"rate"_s, rate); }

void PageVideo::SetVolume(double volume) { Send(Current(), u"volume"_s, volume); }

void PageVideo::SeekElement(const VideoElement& element, double seconds)
{
    Send(&element, u"seek"_s, seconds);
}

void PageVideo::OnReport(const QJsonObject& report)
{
    const QString page = Text(report, "page", 64);
    // A report still on its way from a page that has gone is not the present page's, nor is one
    // from a page the pane does not show (yet, or any more).
    if (m_goneDocuments.contains(page) || !ShowsPage(QUrl(Text(report, "address", 65536))))
        return;
    if (m_known && page != m_document)
        OnPageGoes();
    if (!m_known) {
        m_known = true;
        m_document = page;
        m_pageUrl = m_pane->url();
        m_address = m_pane->Address();
        // Counted over all panes, so the number tells one film from any other.
        static quint64 lastGeneration = 0;
        m_generation = ++lastGeneration;
        FetchTitle();
    }
    const QString document = Text(report, "document", 64);
    const QString event = Text(report, "event", 32);
    const QString kind = Text(report, "kind", 16);
    if (kind == u"key"_s) {
        // Only while the pane shows: a key reaches a hidden pane's page only by a page's doing.
        if (m_pane->isVisible()
            && (event == u"toggle"_s || event == u"back"_s || event == u"forward"_s))
            emit KeyPressed(event);
        return;
    }
    if (kind == u"gone"_s) {
        // A frame that had videos went (an advertisement's, say).
        const bool had = m_elements.removeIf([&](const VideoElement& e) {
            return e.document == document;
        }) > 0;
        if (had)
            emit Reported(u"gone"_s);
        return;
    }
    const int number = report.value(u"element"_s).toInt(-1);
    if (number < 0 || number >= kMostElements)
        return;
    auto it = std::find_if(m_elements.begin(), m_elements.end(),
        [&](const VideoElement& e) { return e.document == document && e.element == number; });
    if (it == m_elements.end()) {
        QStringList documents;
        for (const VideoElement& e : std::as_const(m_elements))
            if (!documents.contains(e.document))
                documents << e.document;
        if (!documents.contains(document) && documents.size() >= kMostFrameDocuments)
            return;
        VideoElement added;
        added.document = document;
        added.element = number;
        m_elements.append(added);
        it = m_elements.end() - 1;
    }
    VideoElement& element = *it;
    const bool wasPlaying = element.Playing();
    element.frame = Text(report, "frame", 4096);
    element.paused = report.value(u"paused"_s).toBool(true);
    element.ended = report.value(u"ended"_s).toBool(false);
    element.position = Seconds(report, "position");
    element.duration = Seconds(report, "duration");
    if (element.duration == 0)
        element.duration = -1;
    element.rate = Within(report.value(u"rate"_s).toDouble(1), 0, 16, 1);
    element.volume = Within(report.value(u"volume"_s).toDouble(1), 0, 1, 1);
    element.muted = report.value(u"muted"_s).toBool(false);
    element.sinceReport.start();
    if (element.Playing() && !wasPlaying)
        element.playedOrder = ++m_lastPlayedOrder;
    emit Reported(event);
}

bool PageVideo::ShowsPage(const QUrl& page) const
{
    return page.adjusted(QUrl::RemoveFragment) == m_pane->url().adjusted(QUrl::RemoveFragment);
}

void PageVideo::OnPageGoes()
{
    if (!m_known)
        return;
    m_goneDocuments.append(m_document);
    if (m_goneDocuments.size() > 8)
        m_goneDocuments.removeFirst();
    const QString address = m_address;
    const VideoElement* longest = Longest();
    // A film that never played (its advertisement did) stands nowhere yet.
    const double position = longest && longest->playedOrder ? longest->Position() : -1;
    const double duration = longest ? longest->duration : -1;
    m_known = false;
    m_elements.clear();
    m_address.clear();
    m_title.clear();
    emit Left(address, position, duration);
    emit Reported(u"gone"_s);
}

void PageVideo::FetchTitle()
{
    const QString scheme = QUrl(m_address).scheme();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return;
    // Not on the UI thread: the page is downloaded once more, as the history does for its titles.
    const bool started
        = StartWorker([address = m_address, generation = m_generation, self = QPointer(this)] {
              QString title = PageTitleAt(address);
              PostToUiThread(self, [generation, title = std::move(title)](PageVideo& video) {
                  if (video.m_generation != generation || !video.m_known)
                      return;
                  video.m_title = title;
                  emit video.Reported(u"title"_s);
              });
          });
    // The desktop player then shows the film without a title.
    if (!started)
        qWarning().noquote() << u"tessik: no thread to fetch the title of"_s << m_address;
}
