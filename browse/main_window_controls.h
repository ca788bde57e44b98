#pragma once
// The main window's controls and menus as the code reaches them, by the names of
// ui/main_window_names.h. All UI thread; a control accessor gives nullptr while the main window
// or the control is gone.

#include <QString>

class BrowserPane;
class EditBox;
class ImageButton;
class Label;
class LinkLabel;
class QAction;
class QPoint;
class QWidget;
class TransparentLabel;

BrowserPane* MainPane();
BrowserPane* PlayPane();
BrowserPane* NewsPane();
BrowserPane* TvPane();
QWidget* PlayPlaceholder();
Label* PlayHintStrip();
Label* LoadingMask();
TransparentLabel* TvListHint();
TransparentLabel* TipsLabel();
LinkLabel* AnnouncementLabel();
EditBox* SearchBox();
ImageButton* PlayTab();
ImageButton* MoviesTab();
ImageButton* TvTab();
ImageButton* NewsTab();
ImageButton* FavouritesTab();

// The page menu's item that offers adding the film to the favourites.
QAction* AddToFavouritesItem();
// Pop the page menu or the play pane's menu up at a screen position; the chosen item or nullptr.
// Run a modal loop.
QAction* PopupPageMenuAt(const QPoint& screenPosition);
QAction* PopupPlayPaneMenuAt(const QPoint& screenPosition);

// The main pane's address; empty while the pane is gone.
QString MainPaneAddress();
