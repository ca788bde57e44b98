/*
 * Holds the layout names of the main window's parts and derives from them the list of what a
 * layout has to provide. Both tables are function-local statics: each is built once, on the first
 * call, while the language makes simultaneous first calls wait, and is then only read through a
 * const reference. MainWindowNeeds takes its names from MainWindowNames, so a name changed there
 * reaches both.
 */
#include "ui/main_window_names.h"

#include "ui/window_loader.h"

using namespace Qt::StringLiterals;

const MainWindowNameTable& MainWindowNames()
{
    // The initialisers have to follow the order in which the struct declares its fields. A field
    // left out would stay an empty string, so a new field needs its line here too.
    static const MainWindowNameTable names {
        .window = u"main"_s,
        .mainPane = u"主WEB窗口"_s,
        .playPane = u"播放页"_s,
        .newsPane = u"电影资讯"_s,
        .tvPane = u"网络电视"_s,
        .playPlaceholder = u"播放页图片"_s,
        .playHintStrip = u"播放遮蔽"_s,
        .loadingMask = u"加载遮蔽"_s,
        .tvListHint = u"网络电视列表提示"_s,
        .tipsLabel = u"帮助提示"_s,
        .announcementLabel = u"公告"_s,
        .searchBox = u"搜索框"_s,
        .playTab = u"播放"_s,
        .moviesTab = u"电影"_s,
        .tvTab = u"电视"_s,
        .newsTab = u"资讯"_s,
        .favouritesTab = u"收藏"_s,
        .favouritesConnection = u"数据库"_s,
        .historyConnection = u"历史数据库连接"_s,
        .recordset = u"记录集"_s,
        .pageMenu = u"自定义右键"_s,
        .addToFavourites = u"加入收藏"_s,
        .playPaneMenu = u"播放页右键"_s,
    };
    return names;
}

const WindowNeeds& MainWindowNeeds()
{
    // The lambda is called on the spot, so the kinds that several rows share can be locals with
    // one spelling each.
    static const WindowNeeds needs = [] {
        const MainWindowNameTable& n = MainWindowNames();
        const QString browserPane = u"browser pane"_s;
        const QString imageButton = u"image button"_s;
        const QString label = u"label"_s;
        const QString transparentLabel = u"transparent label"_s;
        const QString databaseConnection = u"database connection"_s;
        // The window's own name has no row, as it names the definition and not a control. The play
        // pane's menu comes with an empty item name, because the name table has no item for it.
        return WindowNeeds {
            .controls = {
                { n.mainPane, browserPane },
                { n.playPane, browserPane },
                { n.newsPane, browserPane },
                { n.tvPane, browserPane },
                { n.playPlaceholder, u"picture box"_s },
                { n.playHintStrip, label },
                { n.loadingMask, label },
                { n.tvListHint, transparentLabel },
                { n.tipsLabel, transparentLabel },
                { n.announcementLabel, u"link label"_s },
                { n.searchBox, u"edit box"_s },
                { n.playTab, imageButton },
                { n.moviesTab, imageButton },
                { n.tvTab, imageButton },
                { n.newsTab, imageButton },
                { n.favouritesTab, imageButton },
                { n.favouritesConnection, databaseConnection },
                { n.historyConnection, databaseConnection },
                { n.recordset, u"recordset"_s },
            },
            .menuItems = {
                { n.pageMenu, n.addToFavourites },
                { n.playPaneMenu, {} },
            },
        };
    }();
    return needs;
}
