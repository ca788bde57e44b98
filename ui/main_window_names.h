#pragma once
// The main window's definition, controls and menus by their layout names (ui/layouts/main.layout):
// the one file that spells them. Code reaches them through typed accessors
// (browse/main_window_controls.h, and library/library_controls.h for the database controls), which
// take the names from here.

#include <QString>

struct WindowNeeds;

struct MainWindowNameTable {
    QString window; // the window's definition
    QString mainPane;
    QString playPane;
    QString newsPane;
    QString tvPane;
    QString playPlaceholder;
    QString playHintStrip;
    QString loadingMask;
    QString tvListHint;
    QString tipsLabel;
    QString announcementLabel;
    QString searchBox;
    QString playTab;
    QString moviesTab;
    QString tvTab;
    QString newsTab;
    QString favouritesTab;
    // The database controls: the favourites add's connection, the recorder's, and the recordset
    // both use.
    QString favouritesConnection;
    QString historyConnection;
    QString recordset;
    // The page menu with its item that adds the film to the favourites, and the play pane's menu.
    QString pageMenu;
    QString addToFavourites;
    QString playPaneMenu;
};

// The names. Any thread.
const MainWindowNameTable& MainWindowNames();
// Every control and menu item of the table with the kind the code uses it as: LoadWindow checks
// them against the main window's definition. Any thread.
const WindowNeeds& MainWindowNeeds();
