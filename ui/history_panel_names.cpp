#include "ui/side_panel_names.h"

using namespace Qt::StringLiterals;

const SidePanelNameTable& HistoryPanelNames()
{
    static const SidePanelNameTable names {
        .window = u"history panel"_s,
        .connection = u"历史记录数据库"_s,
        .recordset = u"历史记录记录集"_s,
        .list = u"历史记录列表框"_s,
        .tick = u"时钟1"_s,
    };
    return names;
}
