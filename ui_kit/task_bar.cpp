/*
 * Marks a window so that an X11 window manager leaves it out of the task bar and the pager, by
 * appending two state atoms to its _NET_WM_STATE property over the application's own XCB
 * connection. It returns without doing anything when the application is not on X11 or when any of
 * the three atoms cannot be had.
 */
#include "task_bar.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // Passing 0 for only_if_exists makes the server create the atom if it does not exist yet, so a
    // name is only lost when the request itself fails.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    // The reply is malloc'ed by XCB and is the caller's to free; when the request failed it is
    // null, which free() accepts.
    std::free(reply);
    return atom;
}
} // namespace

void keepOutOfTaskBar(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Off X11 the native interface is null, so other platforms return here.
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // winId() makes sure the native window exists, so the property goes onto the real window id.
    const auto id = static_cast<xcb_window_t>(window->winId()); // creates the native window
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const std::array<xcb_atom_t, 2> skip = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                            internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE)
        return;
    // Before the first map a client sets the property itself; the window
    // manager reads it when it frames the window.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(skip.size()), skip.data());
    // Without the flush the request could wait in XCB's buffer until after the window is mapped.
    xcb_flush(connection);
}
