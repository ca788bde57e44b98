#include "browse/panes.h"

#include "browse/last_frame.h"
#include "browse/main_window_controls.h"
#include "browse/navigation.h"
#include "browse/site_address.h"
#include "runtime/runtime_settings.h"
#include "ui/browser_pane.h"
#include "ui/freed_memory.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/lent_pane.h"
#include "ui/program_directory.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <algorithm>
#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {
// The columns of the pane state table, written left to right: a control shown or hidden, the TV
// pane's address (right after the TV pane), a tab enabled or disabled.
enum class Column { Shown, TvAddress, Enabled };
struct StateColumn {
    QWidget* (*control)();
    Column kind;
};
template <auto Accessor> QWidget* Widget() { return Accessor(); }
constexpr std::array kColumns {
    StateColumn { Widget<PlayPane>, Column::Shown },
    StateColumn { Widget<PlayHintStrip>, Column::Shown },
    StateColumn { Widget<MainPane>, Column::Shown },
    StateColumn { Widget<TvPane>, Column::Shown },
    StateColumn { Widget<TvPane>, Column::TvAddress },
    StateColumn { Widget<TvListHint>, Column::Shown },
    StateColumn { Widget<LoadingMask>, Column::Shown },
    StateColumn { Widget<NewsPane>, Column::Shown },
    StateColumn { Widget<PlayPlaceholder>, Column::Shown },
    StateColumn { Widget<AnnouncementLabel>, Column::Shown },
    StateColumn { Widget<PlayTab>, Column::Enabled },
    StateColumn { Widget<MoviesTab>, Column::Enabled },
    StateColumn { Widget<NewsTab>, Column::Enabled },
    StateColumn { Widget<FavouritesTab>, Column::Enabled },
    StateColumn { Widget<TvTab>, Column::Enabled },
};

// One letter a column: V shown, H hidden, d disabled, e enabled, b blank address, - not written.
constexpr bool RowFits(std::string_view row)
{
    if (row.size() != kColumns.size())
        return false;
    for (size_t i = 0; i < row.size(); ++i) {
        const std::string_view letters = kColumns[i].kind == Column::Shown ? "VH-"
            : kColumns[i].kind == Column::TvAddress                        ? "b-"
                                                                           : "de-";
        if (letters.find(row[i]) == std::string_view::npos)
            return false;
    }
    return true;
}

constexpr std::string_view kMainRow = "HHVHbH-HHVedeee";
constexpr std::string_view kPlayRow = "VVHHbHHHHHdeeee";
constexpr std::string_view kPlaceholderRow = "VVHHbH-HVHdeeee";
constexpr std::string_view kTvRow = "HHHV-V-HHHeeeed";
constexpr std::string_view kNewsRow = "HHHHbH-VHHeedee";
static_assert(RowFits(kMainRow) && RowFits(kPlayRow) && RowFits(kPlaceholderRow) && RowFits(kTvRow)
    && RowFits(kNewsRow));

void WriteStateRow(std::string_view row)
{
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const char cell = row[i];
        QWidget* control = kColumns[i].control();
        if (cell == '-' || !control)
            continue;
        switch (kColumns[i].kind) {
        case Column::TvAddress:
            if (auto* pane = qobject_cast<BrowserPane*>(control))
                pane->SetAddress(BrowserPane::BlankAddress());
            break;
        case Column::Shown:
            // A pane lent to the mini player keeps showing there; it is written again when it
            // comes back.
            if (!LentOut(control))
                control->setVisible(cell == 'V');
            break;
        case Column::Enabled:
            if (auto* button = qobject_cast<ImageButton*>(control))
                button->SetDisabled(cell == 'd');
            break;
        }
    }
}

// Lets a hidden pane's page go with its renderer; gives whether it went.
bool Discard(BrowserPane* pane)
{
    QWebEnginePage* page = pane ? pane->page() : nullptr;
    if (!page || pane->isVisible() || page->isVisible() || page->url().isEmpty()
        || page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded)
        return false;
    page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    return true;
}

// Its next page comes with a new page widget, which takes our menu like the one before.
void DiscardNewsOrTv(BrowserPane* pane)
{
    if (Discard(pane))
        QObject::connect(pane, &QWebEngineView::loadFinished, pane, HookMainWindowMenus,
            Qt::SingleShotConnection);
}

void Freeze(BrowserPane* pane)
{
    QWebEnginePage* page = pane ? pane->page() : nullptr;
    if (page && !pane->isVisible() && !page->isVisible()
        && page->lifecycleState() == QWebEnginePage::LifecycleState::Active)
        page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

// The share of the system's memory still available (MemAvailable of MemTotal); 1 when unknown,
// so that an unreadable file never discards a page.
double AvailableMemoryShare()
{
    QFile meminfo(u"/proc/meminfo"_s);
    if (!meminfo.open(QIODevice::ReadOnly))
        return 1;
    double total = 0, available = -1;
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        const double kb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
        if (line.startsWith("MemTotal:"))
            total = kb;
        else if (line.startsWith("MemAvailable:"))
            available = kb;
    }
    return total > 0 && available >= 0 ? available / total : 1;
}

bool UnderMemoryPressure(const HiddenPageRule& rule)
{
    return AvailableMemoryShare() < rule.pressureAvailableShare;
}

// The timer that lets a hidden pane's page go later; rides on the pane, so it goes with it.
const QString kHiddenTimerName = u"tessik-hidden-page"_s;

QTimer* HiddenTimer(BrowserPane* pane)
{
    auto* timer = pane->findChild<QTimer*>(kHiddenTimerName, Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(pane);
        timer->setObjectName(kHiddenTimerName);
    }
    return timer;
}

// Starts the wait of a pane just hidden; a pane hidden already keeps the wait it has.
void WaitWhileHidden(BrowserPane* pane, const HiddenPageRule& rule)
{
    QTimer* timer = HiddenTimer(pane);
    if (timer->isActive())
        return;
    QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
    const bool underPressure = rule.kind == HiddenPageRule::Kind::DiscardUnderPressure;
    timer->setSingleShot(!underPressure);
    QObject::connect(timer, &QTimer::timeout, pane, [pane, timer, rule, underPressure] {
        if (pane->isVisible() || (underPressure && !UnderMemoryPressure(rule)))
            return;
        timer->stop();
        DiscardNewsOrTv(pane);
    });
    timer->start(std::max(rule.after, std::chrono::milliseconds(1)));
}

void ApplyHiddenPageRule(BrowserPane* pane, const HiddenPageRule& rule)
{
    if (!pane || pane->isVisible())
        return;
    switch (rule.kind) {
    case HiddenPageRule::Kind::Keep:
        return;
    case HiddenPageRule::Kind::Freeze:
        Freeze(pane);
        return;
    case HiddenPageRule::Kind::Discard:
        if (rule.after <= std::chrono::milliseconds(0))
            DiscardNewsOrTv(pane);
        else
            WaitWhileHidden(pane, rule);
        return;
    case HiddenPageRule::Kind::DiscardUnderPressure:
        if (UnderMemoryPressure(rule))
            DiscardNewsOrTv(pane);
        else if (rule.after > std::chrono::milliseconds(0))
            WaitWhileHidden(pane, rule);
        return;
    }
}

// Hidden pages that nobody sees again as they were: the news and TV panes load theirs afresh on
// every visit, and go as the rule says; the play pane's idle page is a local page that looks the
// same on every load. A film's page stays, playing.
void ReleaseHiddenPages()
{
    const HiddenPageRule rule = CurrentRuntimeSettings().hiddenPages;
    for (BrowserPane* pane : { NewsPane(), TvPane() }) {
        if (pane && pane->isVisible())
            HiddenTimer(pane)->stop();
        else
            ApplyHiddenPageRule(pane, rule);
    }
    BrowserPane* play = PlayPane();
    if (play && play->Address() == LocalPageAddress(u"tv/kongxian.html"_s))
        Discard(play);
}

// The pane a row shows, or nullptr.
BrowserPane* ShownPane(std::string_view row)
{
    for (size_t i = 0; i < kColumns.size(); ++i) {
        if (kColumns[i].kind != Column::Shown || row[i] != 'V')
            continue;
        if (auto* pane = qobject_cast<BrowserPane*>(kColumns[i].control()))
            return pane;
    }
    return nullptr;
}

// A page that has the keyboard focus hands it to the page shown in its place before it is
// hidden; else the focus would move on to whatever control comes next in the window's chain.
// So does a tab: the pressed one is disabled by the switch, and the focus it passed on would
// leave Space pressing a tab where the user meant the film or page now shown.
void HandOverFocus(std::string_view row)
{
    BrowserPane* shown = ShownPane(row);
    const QWidget* focus = QApplication::focusWidget();
    if (!shown || !focus)
        return;
    if (qobject_cast<const ImageButton*>(focus) && focus->window() == shown->window()) {
        shown->show();
        shown->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (BrowserPane* pane : { MainPane(), PlayPane(), TvPane(), NewsPane() }) {
        if (pane && pane != shown && (pane == focus || pane->isAncestorOf(focus))) {
            shown->show();
            shown->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void SwitchTo(std::string_view row)
{
    // The news and TV pages load afresh on every visit, in a new renderer when theirs has gone:
    // until the new page has loaded, the pane shows its last picture rather than a blank one, on
    // screen before the pane is shown, as showing it brings a discarded page back first.
    for (BrowserPane* pane : { NewsPane(), TvPane() }) {
        if (pane && pane->isVisible())
            KeepLastFrame(pane);
    }
    if (BrowserPane* shown = ShownPane(row); shown == NewsPane() || shown == TvPane())
        ShowLastFrameInPlace(shown);
    HandOverFocus(row);
    WriteStateRow(row);
    ReleaseHiddenPages();
    for (BrowserPane* pane : { NewsPane(), TvPane() }) {
        if (pane && pane->isVisible())
            CoverUntilLoaded(pane);
        else
            DropLastFrameInPlace(pane);
    }
    // What the hidden panes and the last picture's grab let go.
    ReturnFreedMemorySoon();
}
}

QString LocalPageAddress(const QString& relativePath)
{
    return QUrl::fromLocalFile(ProgramDirectory() + u'/' + relativePath).toString();
}

void ShowMainPane() { SwitchTo(kMainRow); }
void ShowPlayPane() { SwitchTo(kPlayRow); }
void ShowTvPane() { SwitchTo(kTvRow); }
void ShowNewsPane() { SwitchTo(kNewsRow); }

void OnPlayTabClick()
{
    BrowserPane* play = PlayPane();
    if (play && play->Address() == BrowserPane::BlankAddress())
        SwitchTo(kPlaceholderRow);
    else
        ShowPlayPane();
}

void OnMoviesTabClick() { ShowMainPane(); }

void OnTvTabClick()
{
    if (BrowserPane* tv = TvPane()) {
        // Before the address: loading starts to bring a discarded page back.
        ShowLastFrameInPlace(tv);
        tv->SetAddress(LocalPageAddress(u"tv/tv.htm"_s));
    }
    ShowTvPane();
}

void OnNewsTabClick()
{
    ShowNewsPane();
    if (BrowserPane* news = NewsPane())
        news->SetAddress(SiteAddress() + u"html/part/index17.html"_s);
}
