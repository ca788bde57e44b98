/*
 * Times when a screen area first shows a new picture, by comparing readings of the X root window
 * with one taken at the start. Start() takes that reference on the caller's thread, then a worker
 * thread reads until Stop() joins it and returns the result. The two threads share the stop flag
 * and the results through atomics; the area, start time and connection are set before the worker
 * begins and left alone while it runs.
 */
#include "screen_watch.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>
#include <limits>

#include <xcb/xcb.h>

namespace TabRevisitBench {
namespace {
    // Three strips across the area, as the widget readings take them: each is one small request.
    constexpr int kStrip = 24;

    xcb_connection_t* Connection(void* connection)
    {
        return static_cast<xcb_connection_t*>(connection);
    }

    // The strips' pixels, the unused top byte of each cleared; empty when the server refused.
    QByteArray Read(xcb_connection_t* connection, xcb_window_t root, QRect area)
    {
        QByteArray pixels;
        for (int part = 1; part <= 3; ++part) {
            // Centres each strip on a quarter line: with y 100 and height 585, part 1 gives 100 +
            // 146 - 12 = 234.
            const int y = area.y() + area.height() * part / 4 - kStrip / 2;
            xcb_get_image_reply_t* image = xcb_get_image_reply(connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(area.x()),
                    qint16(y), quint16(area.width()), kStrip, ~0u),
                nullptr);
            if (!image)
                return {};
            pixels.append(reinterpret_cast<const char*>(xcb_get_image_data(image)),
                xcb_get_image_data_length(image));
            free(image);
        }
        // Readings are compared byte by byte, so a differing unused byte would pass for a change.
        for (qsizetype i = 3; i < pixels.size(); i += 4)
            pixels[i] = 0;
        return pixels;
    }

    // Compares each pixel with the first, across all three strips; empty input counts as flat, so
    // callers rule it out first.
    bool IsFlat(const QByteArray& pixels)
    {
        for (qsizetype i = 4; i + 4 <= pixels.size(); i += 4) {
            if (std::memcmp(pixels.constData(), pixels.constData() + i, 4) != 0)
                return false;
        }
        return true;
    }
}

ScreenWatch::~ScreenWatch()
{
    // The worker uses the connection, so it must end before the disconnect.
    Stop();
    if (m_connection)
        xcb_disconnect(Connection(m_connection));
}

bool ScreenWatch::Start(QRect area, std::chrono::steady_clock::time_point from)
{
    // Assigning to a std::thread that is still joinable would terminate the program.
    Stop();
    if (!m_connection) {
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            // xcb_connect returns an object even on failure, and it must still be released.
            xcb_disconnect(connection);
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        m_connection = connection;
        m_root = screens.data->root;
    }
    m_area = area;
    m_from = from;
    m_stop = false;
    m_changed = -1;
    m_blank = false;
    const QByteArray before = Read(Connection(m_connection), m_root, m_area);
    if (before.isEmpty())
        return false;
    m_thread = std::thread([this, before] {
        xcb_connection_t* connection = Connection(m_connection);
        while (!m_stop) {
            const QByteArray now = Read(connection, m_root, m_area);
            const double ms = std::chrono::duration<double, std::milli>(
                std::chrono::steady_clock::now() - m_from)
                                  .count();
            // A refused reading is empty and says nothing about the screen.
            if (!now.isEmpty() && now != before) {
                if (IsFlat(now))
                    m_blank = true;
                else if (m_changed.load() < 0)
                    m_changed = ms;
            }
            // Half a millisecond between readings: finer than a frame, without taking a core.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    return true;
}

ScreenReadings ScreenWatch::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    const double changed = m_changed.load();
    return { changed < 0 ? std::numeric_limits<double>::quiet_NaN() : changed, m_blank.load() };
}
}
