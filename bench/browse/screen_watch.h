// What the X server shows in an area of the screen, read on a thread of its own over its own
// connection: a UI thread busy inside a click cannot delay the readings, so the first change is
// timed when the user would see it, not when the UI thread next looks.
#pragma once

#include <QRect>

#include <atomic>
#include <chrono>
#include <thread>

namespace TabRevisitBench {
struct ScreenReadings {
    // From Start(), when the area first showed a picture that is neither the one it showed at
    // Start() nor one flat colour; NaN if it never did.
    double changedMs;
    // Whether it showed one flat colour other than the one at Start() at any time.
    bool blank;
};

class ScreenWatch {
public:
    ~ScreenWatch();
    // Reads the area (root coordinates) once as it is now, then keeps reading it until Stop().
    // false when there is no X display.
    bool Start(QRect area, std::chrono::steady_clock::time_point from);
    ScreenReadings Stop();
    // Whether the area shows a changed, not flat, picture already.
    bool Changed() const { return m_changed.load() >= 0; }

private:
    void Watch();

    QRect m_area;
    std::chrono::steady_clock::time_point m_from;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<double> m_changed { -1 };
    std::atomic<bool> m_blank { false };
    void* m_connection = nullptr;
    quint32 m_root = 0;
};
}
