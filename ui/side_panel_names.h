#pragma once
// The side panels' controls by their layout names (ui/layouts/history_panel.layout,
// favourites_panel.layout and the side_panel.layout they fill in). Each panel's names are spelled
// in one file of its own: ui/history_panel_names.cpp, ui/favourites_panel_names.cpp.

#include <QString>

struct SidePanelNameTable {
    QString window; // the panel's definition
    QString connection;
    QString recordset;
    QString list;
    QString tick; // the timer that keeps the panel docked
};

// The names of each panel; loading a panel checks its definition for them
// (BuiltInWindowNeeds). Any thread.
const SidePanelNameTable& HistoryPanelNames();
const SidePanelNameTable& FavouritesPanelNames();
