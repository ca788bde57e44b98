// The video of one pane's page.
#include "media/page_video.h"

#include "library/page_title.h"
#include "ui/browser_pane.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
QString ReadText(const QString& resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The page script with the channel's client inside it, built once.
const QWebEngineScript& PageScript()
{
    static const QWebEngineScript script = [] {
        QWebEngineScript s;
        QString source = ReadText(u":/media/page_video.js"_s);
        source.replace(u"//@CHANNEL@"_s, ReadText(u":/qtwebchannel/qwebchannel.js"_s));
        s.setName(u"tessik-page-video"_s);
        s.setSourceCode(source);
        // Before the page's own scripts, so an autoplaying video's first events are seen.
        s.setInjectionPoint(QWebEngineScript::DocumentCreation);
        s.setWorldId(QWebEngineScript::ApplicationWorld);
        s.setRunsOnSubFrames(false);
        return s;
    }();
    return script;
}
}

void VideoChannelObject::Report(const QString& document, const QString& page, const QString& event,
    bool paused, bool ended, double position, double duration)
{
    emit Reported(document, page, event, paused, ended, position, duration);
}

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

double PageVideo::Position() const
{
    double position = m_position;
    if (Playing() && m_sinceReport.isValid())
        position += m_sinceReport.elapsed() / 1000.0;
    if (m_duration > 0)
        position = std::min(position, m_duration);
    return position;
}

void PageVideo::Play() { emit m_object->Command(u"play"_s, 0); }

void PageVideo::Pause() { emit m_object->Command(u"pause"_s, 0); }

void PageVideo::Seek(double seconds) { emit m_object->Command(u"seek"_s, seconds); }

void PageVideo::OnReport(const QString& document, const QString& page, const QString& event,
    bool paused, bool ended, double position, double duration)
{
    const QString id = document.left(64);
    // A report still on its way from a page that has gone is not the present page's, nor is one
    // from a page the pane does not show (yet, or any more).
    if (m_goneDocuments.contains(id) || !ShowsPage(QUrl(page)))
        return;
    if (m_known && id != m_document)
        OnPageGoes();
    // Whatever the page sends is only numbers to us: anything odd reads as "not known".
    if (!std::isfinite(position) || position < 0)
        position = 0;
    if (!std::isfinite(duration) || duration <= 0)
        duration = -1;
    if (!m_known) {
        m_known = true;
        m_document = id;
        m_pageUrl = m_pane->url();
        m_address = m_pane->Address();
        // Counted over all panes, so the number tells one film from any other.
        static quint64 lastGeneration = 0;
        m_generation = ++lastGeneration;
        FetchTitle();
    }
    m_playing = !paused && !ended;
    m_ended = ended;
    m_position = position;
    m_duration = duration;
    m_sinceReport.start();
    emit Reported(event.left(32));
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
    const double position = Position();
    const double duration = m_duration;
    m_known = false;
    m_playing = false;
    m_ended = false;
    m_position = 0;
    m_duration = -1;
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
    std::thread([address = m_address, generation = m_generation, self = QPointer(this)] {
        QString title = PageTitleAt(address);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [=, title = std::move(title)] {
            if (!self || self->m_generation != generation || !self->m_known)
                return;
            self->m_title = title;
            emit self->Reported(u"title"_s);
        });
    }).detach();
}
