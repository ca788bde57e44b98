/*
 * Hands out one table of names for the favourites panel, built at the first call and then shared.
 */
#include "ui/side_panel_names.h"

using namespace Qt::StringLiterals;

const SidePanelNameTable& FavouritesPanelNames()
{
    static const SidePanelNameTable names {
        .window = u"favourites panel"_s,
        .connection = u"收藏数据库"_s,
        .recordset = u"收藏记录集"_s,
        .list = u"我的收藏列表框"_s,
        .tick = u"时钟1"_s,
    };
    return names;
}
