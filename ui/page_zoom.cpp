/*
 * Moves a pane's zoom along a fixed ladder of steps and stores it per host. Ctrl + wheel reaches
 * ZoomPane through an event filter; ZoomPane works out the step, stores it, applies it to the pane
 * and to the listed panes on the same host, then shows a notice. When a pane's address changes,
 * the stored zoom is read back and applied. AllowPageZoom connects a pane to all of this and puts
 * it in the shared list.
 */
#include "ui/page_zoom.h"

#include "ui/browser_pane.h"
#include "ui/pane_notice.h"
#include "ui/user_settings.h"

#include <QChildEvent>
#include <QList>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Must stay ascending: SteppedZoom searches it by bisection, and its two ends are the limits
// KeptZoom clamps to.
constexpr std::array kZoomSteps { 25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250,
    300 };
constexpr auto kNoticeTime = std::chrono::milliseconds(1500);
// One notch of a mouse wheel; a touchpad sends smaller deltas that add up to it.
constexpr int kWheelNotch = 120;

QList<QPointer<BrowserPane>>& ZoomedPanes()
{
    static QList<QPointer<BrowserPane>> panes;
    return panes;
}

QString SettingsKey(const QString& host) { return u"zoom/"_s + host; }

int KeptZoom(const QString& host)
{
    if (host.isEmpty())
        return 100;
    // A stored value that is not a number reads as 0 and is clamped to 25.
    const int percent = UserSettings().value(SettingsKey(host), 100).toInt();
    return std::clamp(percent, kZoomSteps.front(), kZoomSteps.back());
}

void KeepZoom(const QString& host, int percent)
{
    if (host.isEmpty())
        return;
    QSettings settings = UserSettings();
    // KeptZoom gives 100 where there is no entry, so that zoom needs none.
    if (percent == 100)
        settings.remove(SettingsKey(host));
    else
        settings.setValue(SettingsKey(host), percent);
}

void SetPaneZoom(BrowserPane* pane, int percent) { pane->setZoomFactor(percent / 100.0); }

// Takes Ctrl + wheel from the pane's input widget before the engine zooms in its own steps.
class WheelZoom : public QObject {
public:
    explicit WheelZoom(BrowserPane* pane)
        : QObject(pane)
        , m_pane(pane)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The wheel goes to a child widget that may be made later; each child widget added is
        // filtered too, and so are its own later children.
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        Q_UNUSED(watched);
        // Deltas of 50, 50 and 50 make one step at 150 and leave 30 towards the next.
        m_delta += wheel->angleDelta().y();
        while (std::abs(m_delta) >= kWheelNotch) {
            ZoomPane(m_pane, m_delta > 0 ? ZoomChange::In : ZoomChange::Out);
            m_delta -= m_delta > 0 ? kWheelNotch : -kWheelNotch;
        }
        // Swallowed even below a full notch, or the engine would zoom by itself.
        return true;
    }

private:
    BrowserPane* m_pane;
    int m_delta = 0;
};

}

int SteppedZoom(int percent, ZoomChange change)
{
    switch (change) {
    case ZoomChange::Reset:
        return 100;
    case ZoomChange::In: {
        // The first step above percent: 100 gives 110, and so does 105.
        const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
        return next == kZoomSteps.end() ? kZoomSteps.back() : *next;
    }
    case ZoomChange::Out: {
        // One before the first step not below percent: 100 gives 90, 105 gives 100.
        const auto next = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
        return next == kZoomSteps.begin() ? kZoomSteps.front() : *(next - 1);
    }
    }
    return percent;
}

QString ZoomHost(const QUrl& address)
{
    const QString scheme = address.scheme();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return {};
    return address.host();
}

// Rounded, since a factor stored slightly under 0.67 would otherwise read as 66.
int PaneZoom(const BrowserPane* pane) { return int(std::lround(pane->zoomFactor() * 100)); }

void AllowPageZoom(BrowserPane* pane)
{
    // Entries of destroyed panes have become null and are dropped here, so the list does not keep
    // growing.
    ZoomedPanes().removeAll(nullptr);
    ZoomedPanes().append(pane);
    auto* wheel = new WheelZoom(pane);
    pane->installEventFilter(wheel);
    // The engine keeps a page's zoom across navigations; each host gets its own instead. Set at
    // commit, so the new page is laid out at its zoom from the first frame.
    QObject::connect(pane, &QWebEngineView::urlChanged, pane, [pane](const QUrl& address) {
        const int percent = KeptZoom(ZoomHost(address));
        if (PaneZoom(pane) != percent)
            SetPaneZoom(pane, percent);
    });
}

void ZoomPane(BrowserPane* pane, ZoomChange change)
{
    const int percent = SteppedZoom(PaneZoom(pane), change);
    const QString host = ZoomHost(pane->url());
    KeepZoom(host, percent);
    SetPaneZoom(pane, percent);
    // Pages without a host all give an empty one and must not count as the same site.
    if (!host.isEmpty()) {
        for (BrowserPane* other : std::as_const(ZoomedPanes())) {
            if (other && other != pane && ZoomHost(other->url()) == host)
                SetPaneZoom(other, percent);
        }
    }
    ShowPaneNotice(pane, u"缩放 %1%"_s.arg(percent), kNoticeTime);
}
