#pragma once
// The content server that publishes the site address, the announcements and the tips.

#include <QString>

// The base address the program was built with (no trailing "/"), unless a test has set another.
// Any thread.
QString ContentServerBase();
// In-process tests point the program at a fixture of their own instead; empty restores the
// built-in address. Any thread.
void SetContentServerBaseForTests(const QString& base);
