#pragma once
// The content server that publishes the site address, the announcements and the tips.

#include <QString>

// The base address (no trailing "/") in the runtime settings: the one the program was built with,
// or a test's fixture. Any thread.
QString ContentServerBase();
