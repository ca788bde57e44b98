#include "ui/x11_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#ifdef TESSIK_HAVE_XCB
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/xcb.h>
#endif

#ifdef TESSIK_HAVE_XCB
namespace {

// The X connection when the windows are X11 windows; the offscreen platform offers an X11
// interface too, with no connection behind it.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11)
        return nullptr;
    return x11->connection();
}

xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void AddStates(xcb_connection_t* connection, xcb_window_t window, const QByteArrayList& states)
{
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        atoms.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (const QByteArray& name : states) {
        const xcb_atom_t atom = Atom(connection, name);
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
        uint32_t(atoms.size()), atoms.data());
    if (states.contains("_NET_WM_STATE_STICKY")) {
        // Every desktop, as a window manager that reads the desktop rather than the state wants.
        const uint32_t allDesktops = 0xFFFFFFFF;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
            Atom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    }
    xcb_flush(connection);
}

// The states go on the window while it is unmapped, on each show: the window manager reads them
// when the window is mapped, and may drop them when the window is withdrawn. The show event comes
// after the native window exists and before it is mapped; made any earlier, the native window
// would be placed where the window stood then, not where it is shown.
class StatesOnShow : public QObject {
public:
    StatesOnShow(QWidget* window, QByteArrayList states)
        : QObject(window)
        , m_states(std::move(states))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window->internalWinId()) {
            if (xcb_connection_t* connection = X11Connection())
                AddStates(connection, xcb_window_t(window->internalWinId()), m_states);
        }
        return false;
    }

private:
    QByteArrayList m_states;
};

}
#endif

void ActivateForUser(QWidget* window)
{
    window->raise();
    window->activateWindow();
#ifdef TESSIK_HAVE_XCB
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window->internalWinId())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t active = Atom(connection, "_NET_ACTIVE_WINDOW");
    if (!screen || active == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->internalWinId());
    message.type = active;
    // Source indication 2: a pager, that is the user's own choice; the time the server's now.
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
#endif
}

bool AskForWindowStates(QWidget* window, const QByteArrayList& states)
{
#ifdef TESSIK_HAVE_XCB
    if (X11Connection()) {
        new StatesOnShow(window, states);
        return true;
    }
#endif
    Q_UNUSED(window);
    Q_UNUSED(states);
    return false;
}
