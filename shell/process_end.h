#pragma once
// Ending running processes by their executable's file name.

#include <QString>

// Ends every process of the current user whose executable file is named so (also a Windows
// program under Wine, by the first word of its command line), never this process itself.
// Gives how many were ended. Any thread; does not wait for them to be gone.
int EndProcessesNamed(const QString& executableName);
