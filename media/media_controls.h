#pragma once
// The panes' videos as one player: their script, the current video, the desktop's media
// controls and resuming films in the play pane.

#include <functional>

class BrowserPane;
class CurrentVideo;
class Form;

// Puts the video script on the panes' profile and follows the video of every browser pane of
// window; the films of playPane (the play pane) resume, and keys its page leaves alone (Space,
// Left, Right) play, pause and seek its video while it shows. With a session bus the player is
// published there with raise and quit as its Raise and Quit; without one nothing is said. UI
// thread, once per window.
CurrentVideo* InstallMediaControls(Form* window, const BrowserPane* playPane,
    std::function<void()> raise, std::function<void()> quit);
