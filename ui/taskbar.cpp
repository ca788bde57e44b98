#include "ui/taskbar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#ifdef TESSIK_HAVE_XCB
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

namespace {
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Adds the skip states to the window's _NET_WM_STATE, keeping what is there.
void AskToBeSkipped(xcb_connection_t* connection, xcb_window_t window)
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
    for (const char* name : { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" }) {
        const xcb_atom_t atom = Atom(connection, name);
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
        uint32_t(atoms.size()), atoms.data());
    xcb_flush(connection);
}

// The state goes on the window while it is unmapped, on each show: the window manager reads it
// when the window is mapped, and may drop it when the window is withdrawn. The show event comes
// after the native window exists and before it is mapped; made any earlier, the native window
// would be placed where the window stood then, not where it is shown.
class SkipTaskbarOnShow : public QObject {
public:
    SkipTaskbarOnShow(QWidget* window, xcb_connection_t* connection)
        : QObject(window)
        , m_connection(connection)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window->internalWinId())
            AskToBeSkipped(m_connection, xcb_window_t(window->internalWinId()));
        return false;
    }

private:
    xcb_connection_t* m_connection;
};
}
#endif

void KeepOutOfTaskbar(QWidget* window)
{
#ifdef TESSIK_HAVE_XCB
    // The offscreen platform offers an X11 interface too, with no connection behind it.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
        new SkipTaskbarOnShow(window, x11->connection());
        return;
    }
#endif
    window->setWindowFlag(Qt::Tool);
}
