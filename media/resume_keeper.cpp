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
    if (address == m_lastAddress && std::abs(seconds - m_lastSeconds) < 0.5)
        return;
    if (m_deferredTimer.isActive()) {
        m_deferred.insert(address, seconds);
        return;
    }
    Write(address, seconds);
    m_deferredTimer.start();
}

void ResumeKeeper::WriteDeferred()
{
    const QMap<QString, double> deferred = std::exchange(m_deferred, {});
    for (auto it = deferred.begin(); it != deferred.end(); ++it)
        Write(it.key(), it.value());
    if (!deferred.isEmpty())
        m_deferredTimer.start();
}

void ResumeKeeper::Write(const QString& address, double seconds)
{
    m_lastAddress = address;
    m_lastSeconds = seconds;
    RunInLibraryQueue(
        [path = LibraryFilePath(), address, seconds, updated = QDateTime::currentMSecsSinceEpoch(),
            kept = CurrentResumeRules().keptAddresses] {
            SavePlayPosition(path, address, seconds, updated, kept);
        });
}
