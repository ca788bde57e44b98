// The one lock of the program.
#pragma once

#include <mutex>

// Guards CurrentPageTitle and the main window's database controls (历史数据库连接, 数据库, 记录集).
// A holder never waits for the UI thread.
inline std::mutex LibraryLock;
