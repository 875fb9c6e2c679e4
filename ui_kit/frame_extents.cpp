#include "frame_extents.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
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

// Several atoms in one round trip to the server: every request goes out
// before the first answer is awaited.
template <std::size_t N>
std::array<xcb_atom_t, N> internAtoms(xcb_connection_t *connection, const std::array<const char *, N> &names)
{
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    return atoms;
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

// Waits for the window manager to set _NET_FRAME_EXTENTS (left, right, top,
// bottom) on the window, normally within a few milliseconds; a busy machine
// may take much longer.
std::optional<QMargins> awaitExtents(xcb_connection_t *connection, xcb_window_t id, xcb_atom_t extents,
                                     std::chrono::milliseconds patience)
{
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + patience;
    // Asked often at first, when the answer usually comes, then every 2 ms.
    microseconds pause(250);
    for (;;) {
        const auto values = cardinals(connection, id, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4)
            return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
        if (steady_clock::now() > giveUp)
            return std::nullopt;
        std::this_thread::sleep_for(pause);
        pause = std::min<microseconds>(pause * 2, milliseconds(2));
    }
}

// Waits for the window manager to let go of the window withdrawn: it then
// takes away its WM_STATE (ICCCM 4.1.4).
void awaitWithdrawn(xcb_connection_t *connection, xcb_window_t id, std::chrono::milliseconds patience)
{
    using namespace std::chrono;
    xcb_flush(connection);
    const xcb_atom_t state = internAtoms<1>(connection, {"WM_STATE"})[0];
    const auto giveUp = steady_clock::now() + patience;
    while (steady_clock::now() < giveUp) {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, state, state, 0, 2), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return;
        if (reply->value_len >= 1 && *static_cast<const uint32_t *>(xcb_get_property_value(reply.get())) == 0)
            return; // WithdrawnState
        std::this_thread::sleep_for(milliseconds(1));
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
    const auto [supportedAtom, request, extents] = internAtoms<3>(
        connection, {"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    if (!screen || extents == XCB_ATOM_NONE)
        return {};
    const auto supported = cardinals(connection, screen->root, supportedAtom, XCB_ATOM_ATOM);
    const auto supports = [&](xcb_atom_t hint) {
        return hint != XCB_ATOM_NONE && std::find(supported.begin(), supported.end(), hint) != supported.end();
    };
    if (!supports(extents))
        return {};

    if (supports(request)) {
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
    // Shown again before the window manager has let go of it, the window
    // would be taken as still managed, and placed by it, not where asked.
    awaitWithdrawn(connection, id, std::chrono::seconds(1));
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
                                  internAtoms<1>(connection, {"_NET_FRAME_EXTENTS"})[0], XCB_ATOM_CARDINAL);
    return values.size() == 4 ? QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3])) : QMargins();
}
