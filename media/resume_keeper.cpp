// Where the play pane's film was left.
#include "media/resume_keeper.h"

#include "library/library_paths.h"
#include "library/play_progress.h"
#include "media/library_queue.h"
#include "media/page_video.h"
#include "media/resume_notice.h"
#include "ui/browser_pane.h"
#include "ui/ui_thread.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
constexpr int kLeastWriteSpacingMs = 250;
constexpr double kSamePositionSeconds = 0.001;
}

ResumeKeeper::ResumeKeeper(PageVideo* video)
    : QObject(video)
    , m_video(video)
{
    connect(video, &PageVideo::Reported, this, &ResumeKeeper::OnReported);
    m_deferredTimer.setSingleShot(true);
    m_deferredTimer.setInterval(kLeastWriteSpacingMs);
    connect(&m_deferredTimer, &QTimer::timeout, this, &ResumeKeeper::WriteDeferred);
    connect(video, &PageVideo::Left, this,
        [this](const QString& address, double position, double duration) {
            // An advertisement shorter than any film keeps nothing.
            if (duration >= CurrentResumeRules().minimumSeconds)
                Save(address, position);
        });
}

const VideoElement* ResumeKeeper::Film() const
{
    const VideoElement* longest = m_video->Longest();
    return longest && longest->duration >= CurrentResumeRules().minimumSeconds ? longest : nullptr;
}

void ResumeKeeper::OnReported(const QString& event)
{
    if (!m_video->Known())
        return;
    if (m_video->Generation() != m_generation) {
        // A new film: its kept position is read before any of its own writes, in queue order.
        m_generation = m_video->Generation();
        m_keptArrived = false;
        m_decided = false;
        m_kept.reset();
        m_seekElement = -1;
        m_noticeWaits = false;
        m_sinceWrite.start();
        // The same position said twice is skipped within one showing only: the file may have
        // changed since the film was last here.
        m_lastAddress.clear();
        m_lastSeconds = -1;
        const bool queued
            = RunInLibraryQueue([path = LibraryFilePath(), address = m_video->Address(),
                                    generation = m_generation, self = QPointer(this)] {
                  const std::optional<double> kept = LoadPlayPosition(path, address);
                  PostToUiThread(
                      self, [=](ResumeKeeper& keeper) { keeper.OnKeptPosition(generation, kept); });
              });
        // Nothing read is nothing kept: the film plays from where its page starts it.
        if (!queued) {
            qWarning().noquote() << u"tessik: no thread to read where the film was left:"_s
                                 << m_video->Address() << u"is not resumed"_s;
            OnKeptPosition(m_generation, std::nullopt);
        }
    }
    TryResume();
    FollowSeek(event);
    ShowNoticeWhenFilmShows();
    // A film not yet played (while its advertisement plays) has nothing to keep.
    const VideoElement* film = Film();
    if (!film || !film->playedOrder || m_seekElement >= 0)
        return;
    const bool leftHere = event == u"pause"_s || event == u"ended"_s;
    if (leftHere
        || (film->Playing()
            && m_sinceWrite.elapsed() >= CurrentResumeRules().writeInterval.count()))
        Save(m_video->Address(), film->Position());
}

void ResumeKeeper::FollowSeek(const QString& event)
{
    if (m_seekElement < 0)
        return;
    const VideoElement* element = nullptr;
    for (const VideoElement& e : m_video->Elements())
        if (e.document == m_seekDocument && e.element == m_seekElement)
            element = &e;
    if (!element) {
        m_seekElement = -1;
        return;
    }
    const double position = element->Position();
    const bool there = position >= m_seekTarget - 1 && position < m_seekTarget + 10;
    if (event == u"seeked"_s && there) {
        m_seekElement = -1;
        // A stream's player takes the seek while its advertisement still plays: said then, the
        // notice would be gone before the film shows.
        m_noticeWaits = true;
        return;
    }
    // Its player put it back while attaching its source: once more, a few times at most.
    const bool settled = event == u"seeked"_s || event == u"loadedmetadata"_s
        || event == u"durationchange"_s || event == u"playing"_s;
    if (settled && !there && position >= 0) {
        if (m_seeksLeft-- > 0)
            m_video->SeekElement(*element, m_seekTarget);
        else
            m_seekElement = -1;
    }
}

void ResumeKeeper::ShowNoticeWhenFilmShows()
{
    if (!m_noticeWaits)
        return;
    const VideoElement* film = nullptr;
    bool otherPlays = false;
    for (const VideoElement& e : m_video->Elements()) {
        if (e.document == m_seekDocument && e.element == m_noticeElement)
            film = &e;
        else if (e.Playing())
            otherPlays = true;
    }
    // The film went before it showed: there is nothing to say.
    if (!film) {
        m_noticeWaits = false;
        return;
    }
    if (!film->Playing() && otherPlays)
        return;
    m_noticeWaits = false;
    if (BrowserPane* pane = m_video->Pane())
        ShowResumeNotice(pane, ResumeNoticeText(m_seekTarget));
}

void ResumeKeeper::OnKeptPosition(quint64 generation, std::optional<double> kept)
{
    if (generation != m_generation)
        return;
    m_keptArrived = true;
    m_kept = kept;
    TryResume();
}

void ResumeKeeper::TryResume()
{
    // Once the film's player has its source and knows its length: a stream's only then takes a
    // seek.
    const VideoElement* film = Film();
    if (m_decided || !m_keptArrived || !m_video->Known() || !film)
        return;
    m_decided = true;
    const std::optional<double> target
        = m_kept ? ResumeTarget(*m_kept, film->duration, CurrentResumeRules()) : std::nullopt;
    if (target) {
        // The notice waits until the film stands there.
        m_seekDocument = film->document;
        m_seekElement = film->element;
        m_noticeElement = film->element;
        m_seekTarget = *target;
        m_seeksLeft = 3;
        m_video->SeekElement(*film, *target);
    }
    emit Decided(target.value_or(-1));
}

void ResumeKeeper::Save(const QString& address, double seconds)
{
    // A position the video does not know never replaces the one kept.
    if (seconds < 0)
        return;
    m_sinceWrite.start();
    // While the spacing runs, the newest position of each address waits, so the last one said
    // is the one kept.
    if (m_deferredTimer.isActive()) {
        m_deferred.insert(address, seconds);
        return;
    }
    if (Write(address, seconds))
        m_deferredTimer.start();
}

void ResumeKeeper::WriteDeferred()
{
    const QMap<QString, double> deferred = std::exchange(m_deferred, {});
    bool wrote = false;
    for (auto it = deferred.begin(); it != deferred.end(); ++it)
        wrote = Write(it.key(), it.value()) || wrote;
    if (wrote)
        m_deferredTimer.start();
}

bool ResumeKeeper::Write(const QString& address, double seconds)
{
    // A pause followed by the page going says the same position twice.
    if (address == m_lastAddress && std::abs(seconds - m_lastSeconds) < kSamePositionSeconds)
        return false;
    m_lastAddress = address;
    m_lastSeconds = seconds;
    const bool queued = RunInLibraryQueue(
        [path = LibraryFilePath(), address, seconds, updated = QDateTime::currentMSecsSinceEpoch(),
            kept = CurrentResumeRules().keptAddresses] {
            SavePlayPosition(path, address, seconds, updated, kept);
        });
    if (!queued) {
        qWarning().noquote() << u"tessik: no thread to keep the film's position:"_s << address
                             << u"at"_s << seconds << u"s is not kept"_s;
        // The next position said is tried again, even the same one.
        m_lastAddress.clear();
        m_lastSeconds = -1;
        return false;
    }
    return true;
}
