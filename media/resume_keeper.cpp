// Where the play pane's film was left.
#include "media/resume_keeper.h"

#include "library/library_paths.h"
#include "library/play_progress.h"
#include "media/library_queue.h"
#include "media/page_video.h"
#include "media/resume_notice.h"
#include "ui/browser_pane.h"

#include <QCoreApplication>
#include <QDateTime>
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
        [this](const QString& address, double position, double) { Save(address, position); });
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
        m_sinceWrite.start();
        // The same position said twice is skipped within one showing only: the file may have
        // changed since the film was last here.
        m_lastAddress.clear();
        m_lastSeconds = -1;
        RunInLibraryQueue([path = LibraryFilePath(), address = m_video->Address(),
                              generation = m_generation, self = QPointer(this)] {
            const std::optional<double> kept = LoadPlayPosition(path, address);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [=] {
                if (self)
                    self->OnKeptPosition(generation, kept);
            });
        });
    }
    TryResume();
    const bool leftHere = event == u"pause"_s || event == u"ended"_s;
    if (leftHere
        || (m_video->Playing()
            && m_sinceWrite.elapsed() >= CurrentResumeRules().writeInterval.count()))
        Save(m_video->Address(), m_video->Position());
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
    if (m_decided || !m_keptArrived || !m_video->Known() || m_video->Duration() <= 0)
        return;
    m_decided = true;
    const std::optional<double> target
        = m_kept ? ResumeTarget(*m_kept, m_video->Duration(), CurrentResumeRules()) : std::nullopt;
    if (target) {
        m_video->Seek(*target);
        if (BrowserPane* pane = m_video->Pane())
            ShowResumeNotice(pane, ResumeNoticeText(*target));
    }
    emit Decided(target.value_or(-1));
}

void ResumeKeeper::Save(const QString& address, double seconds)
{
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
    RunInLibraryQueue(
        [path = LibraryFilePath(), address, seconds, updated = QDateTime::currentMSecsSinceEpoch(),
            kept = CurrentResumeRules().keptAddresses] {
            SavePlayPosition(path, address, seconds, updated, kept);
        });
    return true;
}
