/*
 * Listens on its own X connection for windows mapped directly under the root and hands each one's
 * pid and place to onMapped. Open must succeed first, since it sets the connection and the atom
 * that Read and its helpers use; from then on the socket notifier calls Read when data arrives.
 */
#include "map_watcher.h"

#include <QSocketNotifier>

#include <cstdlib>

namespace StartupBench {
MapWatcher::~MapWatcher()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool MapWatcher::Open()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The iterator starts at screen 0; for display :0.1 it moves on once.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_WM_PID";
    // The 0 has the server create the atom if no client has yet, and sizeof name - 1 leaves out
    // the closing zero byte.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    m_pidAtom = atom->atom;
    free(atom);
    xcb_flush(m_connection);
    m_notifier
        = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Read(); });
    return true;
}

void MapWatcher::Read()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit only marks an event sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (!map->override_redirect && onMapped)
                onMapped(PidOf(map->window), GeometryOf(map->window));
        }
        free(event);
    }
}

quint32 MapWatcher::PidOf(xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    quint32 pid = 0;
    // A window without the property gives an empty value and one already gone gives no reply; both
    // report pid 0.
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<quint32*>(xcb_get_property_value(reply));
    free(reply);
    return pid;
}

QRect MapWatcher::GeometryOf(xcb_window_t window)
{
    xcb_get_geometry_reply_t* reply
        = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    const QRect geometry = reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
    free(reply);
    return geometry;
}

}
