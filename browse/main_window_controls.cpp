#include "browse/main_window_controls.h"

#include "ui/browser_pane.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/image_button.h"
#include "ui/labels.h"
#include "ui/window_loader.h"

using namespace Qt::StringLiterals;

namespace {
const QString kBrowserPane = u"browser pane"_s;
const QString kImageButton = u"image button"_s;
const QString kLabel = u"label"_s;
const QString kTransparentLabel = u"transparent label"_s;

const QString kMainPane = u"主WEB窗口"_s;
const QString kPlayPane = u"播放页"_s;
const QString kNewsPane = u"电影资讯"_s;
const QString kTvPane = u"网络电视"_s;
const QString kPlayPlaceholder = u"播放页图片"_s;
const QString kPlayHintStrip = u"播放遮蔽"_s;
const QString kLoadingMask = u"加载遮蔽"_s;
const QString kTvListHint = u"网络电视列表提示"_s;
const QString kTipsLabel = u"帮助提示"_s;
const QString kAnnouncementLabel = u"公告"_s;
const QString kSearchBox = u"搜索框"_s;
const QString kPlayTab = u"播放"_s;
const QString kMoviesTab = u"电影"_s;
const QString kTvTab = u"电视"_s;
const QString kNewsTab = u"资讯"_s;
const QString kFavouritesTab = u"收藏"_s;

const QString kPageMenu = u"自定义右键"_s;
const QString kAddToFavourites = u"加入收藏"_s;
const QString kPlayPaneMenu = u"播放页右键"_s;

template <class Kind> Kind* Control(const QString& name)
{
    Form* window = MainWindow();
    return window ? window->Get<Kind>(name) : nullptr;
}
}

BrowserPane* MainPane() { return Control<BrowserPane>(kMainPane); }
BrowserPane* PlayPane() { return Control<BrowserPane>(kPlayPane); }
BrowserPane* NewsPane() { return Control<BrowserPane>(kNewsPane); }
BrowserPane* TvPane() { return Control<BrowserPane>(kTvPane); }
QWidget* PlayPlaceholder() { return Control<QWidget>(kPlayPlaceholder); }
Label* PlayHintStrip() { return Control<Label>(kPlayHintStrip); }
Label* LoadingMask() { return Control<Label>(kLoadingMask); }
TransparentLabel* TvListHint() { return Control<TransparentLabel>(kTvListHint); }
TransparentLabel* TipsLabel() { return Control<TransparentLabel>(kTipsLabel); }
LinkLabel* AnnouncementLabel() { return Control<LinkLabel>(kAnnouncementLabel); }
EditBox* SearchBox() { return Control<EditBox>(kSearchBox); }
ImageButton* PlayTab() { return Control<ImageButton>(kPlayTab); }
ImageButton* MoviesTab() { return Control<ImageButton>(kMoviesTab); }
ImageButton* TvTab() { return Control<ImageButton>(kTvTab); }
ImageButton* NewsTab() { return Control<ImageButton>(kNewsTab); }
ImageButton* FavouritesTab() { return Control<ImageButton>(kFavouritesTab); }

QAction* AddToFavouritesItem()
{
    Form* window = MainWindow();
    return window ? window->MenuItem(kPageMenu, kAddToFavourites) : nullptr;
}

QAction* PopupPageMenuAt(const QPoint& screenPosition)
{
    Form* window = MainWindow();
    return window ? window->PopupMenuAt(kPageMenu, screenPosition) : nullptr;
}

QAction* PopupPlayPaneMenuAt(const QPoint& screenPosition)
{
    Form* window = MainWindow();
    return window ? window->PopupMenuAt(kPlayPaneMenu, screenPosition) : nullptr;
}

QString MainPaneAddress()
{
    const BrowserPane* pane = MainPane();
    return pane ? pane->Address() : QString();
}

const WindowNeeds& MainWindowNeeds()
{
    static const WindowNeeds needs {
        .controls = {
            { kMainPane, kBrowserPane },
            { kPlayPane, kBrowserPane },
            { kNewsPane, kBrowserPane },
            { kTvPane, kBrowserPane },
            { kPlayPlaceholder, u"picture box"_s },
            { kPlayHintStrip, kLabel },
            { kLoadingMask, kLabel },
            { kTvListHint, kTransparentLabel },
            { kTipsLabel, kTransparentLabel },
            { kAnnouncementLabel, u"link label"_s },
            { kSearchBox, u"edit box"_s },
            { kPlayTab, kImageButton },
            { kMoviesTab, kImageButton },
            { kTvTab, kImageButton },
            { kNewsTab, kImageButton },
            { kFavouritesTab, kImageButton },
        },
        .menuItems = {
            { kPageMenu, kAddToFavourites },
            { kPlayPaneMenu, {} },
        },
    };
    return needs;
}
