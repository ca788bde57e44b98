#pragma once
// The program's videos as one desktop media player.

class Form;

// Follows the videos of window's panes and offers them on the session bus, where Raise brings
// the program to the front and Quit ends it as the close label does; the play pane's film can
// go into the mini player. UI thread, once.
void InstallPlayer(Form* window);
