#pragma once
// The announcement and tips lines, each fed by a thread that cycles through its server text.

#include <chrono>
#include <stop_token>

// Thread routines: download the text, show each entry for the entry time, download again.
// They end once the UI is shutting down; at exit they are abandoned wherever they are.
void CycleAnnouncements();
void CycleTips();
// The same, ending also at a stop request (tests run them on windows of their own).
void CycleAnnouncementsUntil(std::stop_token stop);
void CycleTipsUntil(std::stop_token stop);

// How long each entry shows (10 s); tests shorten it. Any thread.
void SetEntryShowTime(std::chrono::milliseconds time);
