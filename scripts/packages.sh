# The Debian packages the program needs to build and run (Qt's own Spanish
# for its dialogs and standard buttons among them; toml++ reads lptlab-check's
# exercise files).
BUILD_PACKAGES=(cmake g++ make pkg-config qt6-base-dev libxcb1-dev fonts-liberation qt6-translations-l10n libtomlplusplus-dev)
# What making the Debian packages needs besides (dpkg-shlibdeps finds their dependencies).
PACKAGING_PACKAGES=(dpkg-dev)
# What a machine without a display needs to show the program anyway.
HEADLESS_PACKAGES=(xvfb xauth imagemagick)
# What the tests need besides: an emulated PC with Linux's own parallel-port
# drivers, booted from a small busybox initramfs; the window managers the
# windows are checked under, with python-xlib to ask the X server about them;
# mutter and kwin_x11 (with its usual frame, Breeze's) for GNOME's and KDE's
# window managers, mutter also as a headless Wayland session with and without
# Xwayland, Qt's Wayland support for the latter, and GTK's platform theme for
# Qt, which GNOME users have and the program must not be slowed by;
# the screen reader Orca with a speech synthesizer, and xdotool to type as
# the student does; Debian's package checker and man to read the package's
# manual pages; sigrok-cli, and GTKWave's vcd2fst and fst2vcd, read the saved
# logic traces back.
TEST_PACKAGES=(dpkg-dev file desktop-file-utils at-spi2-core python3-pyatspi dbus-x11 openbox metacity xfwm4 mutter xwayland qt6-wayland kwin-x11 kwin-style-breeze qt6-gtk-platformtheme python3-xlib qemu-system-x86 linux-image-amd64 busybox-static cpio binutils
               orca speech-dispatcher speech-dispatcher-espeak-ng xdotool lintian man-db
               sigrok-cli gtkwave)
