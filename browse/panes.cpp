#include "browse/panes.h"

#include "browse/navigation.h"
#include "remote/site_address.h"
#include "ui/browser_pane.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/program_directory.h"
#include "ui/window_loader.h"

#include <QUrl>
#include <QWebEnginePage>

#include <array>

using namespace Qt::StringLiterals;

namespace {
// The columns of the pane state table, written left to right. The TV pane's address column
// comes right after the TV pane.
enum class Column { Control, TvAddress };
struct StateColumn {
    const char16_t* control;
    Column kind = Column::Control;
};
constexpr std::array kColumns {
    StateColumn { u"播放页" }, StateColumn { u"播放遮蔽" }, StateColumn { u"主WEB窗口" },
    StateColumn { u"网络电视" }, StateColumn { u"网络电视", Column::TvAddress },
    StateColumn { u"网络电视列表提示" }, StateColumn { u"加载遮蔽" }, StateColumn { u"电影资讯" },
    StateColumn { u"播放页图片" }, StateColumn { u"公告" }, StateColumn { u"播放" },
    StateColumn { u"电影" }, StateColumn { u"资讯" }, StateColumn { u"收藏" }, StateColumn { u"电视" },
};

// One letter a column: V shown, H hidden, d disabled, e enabled, b blank address, - not written.
constexpr const char* kMainRow        = "HHVHbH-HHVedeee";
constexpr const char* kPlayRow        = "VVHHbHHHHHdeeee";
constexpr const char* kPlaceholderRow = "VVHHbH-HVHdeeee";
constexpr const char* kTvRow          = "HHHV-V-HHHeeeed";
constexpr const char* kNewsRow        = "HHHHbH-VHHeedee";

void WriteStateRow(const char* row)
{
    Form* window = MainWindow();
    if (!window)
        return;
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const QString name = QString::fromUtf16(kColumns[i].control);
        const char cell = row[i];
        if (cell == '-')
            continue;
        if (kColumns[i].kind == Column::TvAddress) {
            if (auto* pane = window->Get<BrowserPane>(name))
                pane->SetAddress(BrowserPane::BlankAddress());
        } else if (cell == 'V' || cell == 'H') {
            if (auto* control = window->Get<QWidget>(name))
                control->setVisible(cell == 'V');
        } else if (auto* button = window->Get<ImageButton>(name)) {
            button->SetDisabled(cell == 'd');
        }
    }
}

BrowserPane* Pane(const QString& name)
{
    Form* window = MainWindow();
    return window ? window->Get<BrowserPane>(name) : nullptr;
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

// Hidden pages that nobody sees again as they were: the news and TV panes load theirs afresh on
// every visit, and the play pane's idle page is a local page that looks the same on every load.
// A film's page stays, playing.
void ReleaseHiddenPages()
{
    for (const char16_t* name : { u"电影资讯", u"网络电视" }) {
        BrowserPane* pane = Pane(QString::fromUtf16(name));
        if (!Discard(pane))
            continue;
        // Its next page comes with a new page widget, which takes our menu like the one before.
        QObject::connect(pane, &QWebEngineView::loadFinished, pane, HookMainWindowMenus, Qt::SingleShotConnection);
    }
    BrowserPane* play = Pane(u"播放页"_s);
    if (play && play->Address() == LocalPageAddress(u"tv/kongxian.html"_s))
        Discard(play);
}

void SwitchTo(const char* row)
{
    WriteStateRow(row);
    ReleaseHiddenPages();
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
    BrowserPane* play = Pane(u"播放页"_s);
    if (play && play->Address() == BrowserPane::BlankAddress())
        SwitchTo(kPlaceholderRow);
    else
        ShowPlayPane();
}

void OnMoviesTabClick() { ShowMainPane(); }

void OnTvTabClick()
{
    if (BrowserPane* tv = Pane(u"网络电视"_s))
        tv->SetAddress(LocalPageAddress(u"tv/tv.htm"_s));
    ShowTvPane();
}

void OnNewsTabClick()
{
    ShowNewsPane();
    if (BrowserPane* news = Pane(u"电影资讯"_s))
        news->SetAddress(SiteAddress() + u"html/part/index17.html"_s);
}
