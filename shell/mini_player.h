#pragma once
// The mini player: the play pane's film in a small window of its own that stays above the other
// windows, while the program's window and the rest of the desktop are free.

class CurrentVideo;
class Form;
class QWidget;

// The mini player's key (on the main window and in the mini player), the button over the play
// pane's top-right corner while a film plays there, and, when the user's settings ask for it
// (miniPlayer/openOnMinimise), minimising the main window while a film plays. UI thread, once.
void InstallMiniPlayer(Form* mainWindow, CurrentVideo* video);
// Moves the play pane's page into the mini player, without loading it again, showing its film
// alone; nothing when no film plays in the play pane. UI thread.
bool OpenMiniPlayer();
// Puts the page back in the play pane, shows the play tab and brings the main window to the
// front; nothing when the mini player is not open. UI thread.
void CloseMiniPlayer();
// The mini player's window while it is open, else nullptr. UI thread.
QWidget* MiniPlayer();
