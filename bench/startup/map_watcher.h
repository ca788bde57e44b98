// Top-level windows as the X server maps them, with the pid that owns each.
#pragma once

#include <QObject>
#include <QRect>

#include <functional>

#include <xcb/xcb.h>

class QSocketNotifier;

namespace StartupBench {
class MapWatcher : public QObject {
public:
    std::function<void(quint32 pid, QRect geometry)> onMapped;

    ~MapWatcher();
    // Connects to $DISPLAY and watches the root window; false when there is no X display.
    bool Open();
    // Reports the maps queued so far. Events can queue inside xcb during a round trip, so the
    // queue is also read on a timer.
    void Read();

private:
    quint32 PidOf(xcb_window_t window);
    // With no window manager a top-level window's parent is the root: its place is on screen.
    QRect GeometryOf(xcb_window_t window);

    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_pidAtom = 0;
    QSocketNotifier* m_notifier = nullptr;
};
}
