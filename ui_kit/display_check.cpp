#include "display_check.h"

#include <QDir>
#include <QLibraryInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool set(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// Qt's Wayland platform plugin (Debian package qt6-wayland), where Qt looks for it.
bool waylandPluginInstalled()
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    if (set("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders.prepend(QString::fromLocal8Bit(std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH")));
    for (const QString &folder : folders)
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// Whether a compositor answers at WAYLAND_DISPLAY: a name in
// XDG_RUNTIME_DIR, or a path of its own, as libwayland-client resolves it.
bool waylandReachable()
{
    std::string path = std::getenv("WAYLAND_DISPLAY");
    if (path.front() != '/') {
        if (!set("XDG_RUNTIME_DIR"))
            return false;
        path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reachable = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return reachable;
}

bool xServerReachable()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return reachable;
}

} // namespace

std::string whyNoDisplay(int argc, char **argv)
{
    if (set("QT_QPA_PLATFORM"))
        return {}; // the user's (or a test's) choice, with Qt's own messages
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return {};
    const bool wayland = set("WAYLAND_DISPLAY");
    if (xServerReachable()) {
        // In a Wayland session, through Xwayland all the same: there the
        // program centres its windows and the window manager draws their
        // frames with only the buttons each window asks for, neither of which
        // Qt 6.4 can do natively on Wayland.
        if (wayland)
            qputenv("QT_QPA_PLATFORM", "xcb");
        return {};
    }
    if (wayland) {
        if (!waylandPluginInstalled())
            return "cannot show a window: this Wayland session offers no X server (Xwayland), and Qt's "
                   "Wayland support is not installed (Debian package qt6-wayland)";
        if (!waylandReachable())
            return "cannot show a window: no Wayland compositor answers at WAYLAND_DISPLAY, and no X server either";
        qputenv("QT_QPA_PLATFORM", "wayland");
        return {};
    }
    if (set("DISPLAY"))
        return "cannot show a window: cannot reach the X server of display " + std::string(std::getenv("DISPLAY"));
    return "cannot show a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}
