#include "display_check.h"

#include <QDir>
#include <QLibraryInfo>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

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
    if (wayland && waylandPluginInstalled())
        return {};
    if (xServerReachable()) {
        // Through Xwayland, without Qt first looking for the Wayland plugin
        // that is not there (and saying so on stderr).
        if (wayland)
            qputenv("QT_QPA_PLATFORM", "xcb");
        return {};
    }
    if (wayland)
        return "cannot show a window: this Wayland session offers no X server (Xwayland), and Qt's "
               "Wayland support is not installed (Debian package qt6-wayland)";
    if (set("DISPLAY"))
        return "cannot show a window: cannot reach the X server of display " + std::string(std::getenv("DISPLAY"));
    return "cannot show a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}
