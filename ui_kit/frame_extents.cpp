#include "frame_extents.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a property, or none when it is not set.
std::vector<uint32_t> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

bool windowManagerSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t hint)
{
    const auto supported = cardinals(connection, root, internAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), hint) != supported.end();
}

// Waits for the window manager to set _NET_FRAME_EXTENTS (left, right, top,
// bottom) on the window, normally within a few milliseconds; a busy machine
// may take much longer.
std::optional<QMargins> awaitExtents(xcb_connection_t *connection, xcb_window_t id, xcb_atom_t extents,
                                     std::chrono::milliseconds patience)
{
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + patience;
    for (;;) {
        const auto values = cardinals(connection, id, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4)
            return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
        if (steady_clock::now() > giveUp)
            return std::nullopt;
        std::this_thread::sleep_for(milliseconds(2));
    }
}

} // namespace

QMargins frameToCome(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return {};
    xcb_connection_t *connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    if (!screen || extents == XCB_ATOM_NONE || !windowManagerSupports(connection, screen->root, extents))
        return {};

    if (request != XCB_ATOM_NONE && windowManagerSupports(connection, screen->root, request)) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = request;
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
        if (const auto frame = awaitExtents(connection, id, extents, std::chrono::seconds(2)))
            return *frame;
        std::fprintf(stderr, "lptlab: the window manager did not tell the frame's size in time; "
                             "placing the window as if it had none\n");
        return {};
    }

    // A window manager that gives no estimate (KWin) tells the frame once it
    // has framed a window: the first window is managed minimised, so nothing
    // shows, and withdrawn again once the frame is known, to be shown in its
    // place later. Its frame stands for the later windows' (the frame of a
    // withdrawn dialog shown again is not placed as asked).
    static std::optional<QMargins> learned;
    if (learned)
        return *learned;
    window->setWindowState(Qt::WindowMinimized);
    window->show();
    xcb_flush(connection);
    learned = awaitExtents(connection, id, extents, std::chrono::seconds(1));
    window->hide();
    window->setWindowState(Qt::WindowNoState);
    if (!learned) {
        std::fprintf(stderr, "lptlab: the window manager did not tell the frame's size in time; "
                             "placing the window as if it had none\n");
        learned = QMargins();
    }
    return *learned;
}

QMargins frameNow(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        const QRect outer = window->frameGeometry(), own = window->geometry();
        return QMargins(own.left() - outer.left(), own.top() - outer.top(), outer.right() - own.right(),
                        outer.bottom() - own.bottom());
    }
    xcb_connection_t *connection = x11->connection();
    const auto values = cardinals(connection, static_cast<xcb_window_t>(window->winId()),
                                  internAtom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    return values.size() == 4 ? QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3])) : QMargins();
}
