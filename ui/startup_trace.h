#pragma once
// A start-up timeline for finding where the time before the first page goes: with
// TESSIK_STARTUP_TRACE set, each step is written to standard error as
// "tessik: startup <ms> <step>", <ms> on the system's monotonic clock (CLOCK_MONOTONIC), so a
// program that started this one can lay the steps on its own clock. Without the variable nothing
// is written.

// Notes one step by name. Any thread; the name is copied at once. Blocks on nothing but the
// write to standard error.
void TraceStartup(const char* step);

// Whether steps are written: lets a caller skip building a step's name. Any thread.
bool StartupTraced();
