#pragma once
// The announcement and tips lines, each fed by a thread that cycles through its server text.

#include <stop_token>

// Thread routines: download the text, show each entry for the entry time, download again.
// They end once the UI is shutting down; at exit they are abandoned wherever they are.
void CycleAnnouncements();
void CycleTips();
// The same, ending also at a stop request (tests run them on windows of their own).
void CycleAnnouncementsUntil(std::stop_token stop);
void CycleTipsUntil(std::stop_token stop);
