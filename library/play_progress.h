// Where a film was left: positions kept per play-page address in the library file, and the rules
// for going back to them.
#pragma once

#include "runtime/runtime_settings.h"

#include <QString>

#include <chrono>
#include <optional>

// The longest position or length a film is taken to have, in seconds (over 115 days). A page may
// report any number; one beyond this (1e308, say) is not known, as one that is not finite.
inline constexpr double kLongestFilmSeconds = 1e7;

// Seconds that can be a film's position or length: finite, 0 to kLongestFilmSeconds. Pure; any
// thread.
bool IsFilmSeconds(double seconds);

// The rules in force (the runtime settings' resume rules). Any thread.
ResumeRules CurrentResumeRules();

// Where a film left at kept seconds continues, or nothing for "from the start". duration <= 0
// means not known yet, which never resumes. Pure; any thread.
std::optional<double> ResumeTarget(double kept, double duration, const ResumeRules& rules);

// "已为您定位到上次观看位置 mm:ss" (minutes not cut at an hour). Pure; any thread.
QString ResumeNoticeText(double seconds);

// Stores seconds for address in the library file at path (of today's shape: the upgrade at start
// makes the table), and drops the oldest addresses beyond rules.keptAddresses, in one transaction.
// False when the file cannot be written; nothing else in it changes. Any thread but the UI thread:
// blocks on disk I/O and up to the busy time-out.
bool SavePlayPosition(const QString& path, const QString& address, double seconds, qint64 updatedMs,
    int keptAddresses);

// The seconds kept for address, or nothing (none kept, no table, a file that cannot be written).
// Same threads and waits as SavePlayPosition.
std::optional<double> LoadPlayPosition(const QString& path, const QString& address);
