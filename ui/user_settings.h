#pragma once
// The user's own settings of the program: ~/.config/tessik/tessik.conf ($XDG_CONFIG_HOME/tessik
// when that is set). The library stays in its own file; this holds only how the user likes the
// program to look and behave.

#include <QSettings>

// A settings object on that file. Any thread; each thread uses its own object.
QSettings UserSettings();
