#pragma once
// The content server that publishes the site address, the announcements and the tips.

#include <QString>

// The base address the program was built with (no trailing "/"), unless a test has put its
// fixture's in the runtime settings. Any thread.
QString ContentServerBase();
