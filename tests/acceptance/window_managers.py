#!/usr/bin/python3
"""Checks how the real lptlab's two windows come up under a real window
manager: their own area at the designed size in twips, every control whole
inside it, centred, active, and with the program's icon.

Usage:
  window_managers.py PROGRAM WM [SCALE] RESULTS
      run under WM (openbox, metacity, xfwm4, mutter, kwin_x11) on the
      current display and D-Bus session (mutter-wayland: inside a Wayland
      session of mutter's, where the program itself chooses Xwayland), scaled by SCALE (x1.25: Qt's
      QT_SCALE_FACTOR; dpi144: the X resource Xft.dpi, as desktops set it);
      append to RESULTS
  window_managers.py --table RESULTS
      print the windows x window managers table and "N passed, N failed"

Window facts come from the X server (python-xlib); where the controls are and
what they show, from the accessibility bus, as a screen reader sees them.
"""
import json
import os
import signal
import subprocess
import sys
import time

import pyatspi
from Xlib import X, Xatom, display as xdisplay, protocol, XK
from Xlib.ext import xtest

WAIT = 15  # seconds any one thing may take
TWIPS_PER_PIXEL = 15
# What each desktop's session tells programs it is (Qt chooses its platform
# theme by it).
DESKTOPS = {"mutter": "GNOME", "mutter-wayland": "GNOME", "kwin_x11": "KDE"}
WINDOW_MANAGERS = {
    "openbox": ["openbox"],
    "metacity": ["metacity", "--no-composite", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "mutter": ["mutter", "--x11", "--replace", "--sm-disable"],
    "kwin_x11": ["kwin_x11", "--replace"],
    "mutter-wayland": None,  # already running: this script is its session's program
}
MAIN_TITLE = "Departamento Orvandel"
OPTIONS_TITLE = "Opciones"
PROMPT_TITLE = "Escritura byte de datos"
ICON_BORDER = 0xFFC00000  # the icon's red border, as _NET_WM_ICON's ARGB

x = root = None  # the X display, opened when run under a window manager
results = []
scale = 1.0  # screen pixels to one of the program's own


def atom(name):
    return x.intern_atom(name)


def prop(window, name, kind=X.AnyPropertyType):
    reply = window.get_full_property(atom(name), kind)
    return list(reply.value) if reply else []


def wait_for(what, probe, timeout=WAIT):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = probe()
        except Exception:  # windows and accessibles come and go under us
            found = None
        if found:
            return found
        time.sleep(0.05)
    raise TimeoutError(f"gave up waiting for {what}")


def settles(probe, timeout=3):
    """Whether probe comes true within timeout; the check that follows says what failed."""
    try:
        return wait_for("", probe, timeout)
    except TimeoutError:
        return False


def check(window, what, ok, detail=""):
    results.append({"window": window, "check": what, "ok": bool(ok), "detail": detail})
    print(f"{'ok' if ok else 'FAIL'}: {window}: {what} {detail if not ok else ''}".rstrip())


# --- the X side -------------------------------------------------------------

def client(title):
    def probe():
        for wid in prop(root, "_NET_CLIENT_LIST"):
            w = x.create_resource_object("window", wid)
            if bytes(prop(w, "_NET_WM_NAME")).decode() == title and wm_state(w) == 1:
                return w
        return None
    return wait_for(f"window {title!r}", probe)


def client_rect(w):
    """The window's own area on the screen: x, y, width, height."""
    g = w.get_geometry()
    at = w.translate_coords(root, 0, 0)
    return -at.x, -at.y, g.width, g.height


def outer_rect(w):
    left, right, top, bottom = prop(w, "_NET_FRAME_EXTENTS") or [0, 0, 0, 0]
    cx, cy, cw, ch = client_rect(w)
    return cx - left, cy - top, cw + left + right, ch + top + bottom


def centre(rect):
    rx, ry, rw, rh = rect
    return rx + rw / 2, ry + rh / 2


def work_area():
    area = prop(root, "_NET_WORKAREA")
    g = root.get_geometry()
    return tuple(area[:4]) if len(area) >= 4 else (0, 0, g.width, g.height)


def active_window():
    active = prop(root, "_NET_ACTIVE_WINDOW")
    return active[0] if active else 0


def wm_state(w):
    state = prop(w, "WM_STATE")
    return state[0] if state else None  # 1 normal, 3 iconic


def icons(w):
    """The images in _NET_WM_ICON: {(width, height): ARGB pixels}."""
    data, found = prop(w, "_NET_WM_ICON", Xatom.CARDINAL), {}
    while len(data) >= 2:
        width, height = data[0], data[1]
        found[(width, height)] = data[2:2 + width * height]
        data = data[2 + width * height:]
    return found


def key(*names):
    codes = [x.keysym_to_keycode(XK.string_to_keysym(n)) for n in names]
    for code in codes:
        xtest.fake_input(x, X.KeyPress, code)
    for code in reversed(codes):
        xtest.fake_input(x, X.KeyRelease, code)
    x.sync()


def minimise(w):
    # ICCCM: a client asks for its window to be iconified this way.
    event = protocol.event.ClientMessage(window=w, client_type=atom("WM_CHANGE_STATE"),
                                         data=(32, [3, 0, 0, 0, 0]))
    root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    x.sync()


# --- the accessibility side -------------------------------------------------

def application(pid):
    return wait_for("the program on the accessibility bus",
                    lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                                  if a is not None and a.get_process_id() == pid), None))


def accessible_window(app, title):
    return wait_for(f"accessible window {title!r}",
                    lambda: next((w for w in app if w.name == title), None))


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        # A pick list's entries live in its drop-down, a window of its own.
        if child.getRoleName() != "combo box":
            yield from descendants(child)


def named(root_accessible, name):
    return wait_for(f"control {name!r}", lambda: next(
        (c for c in descendants(root_accessible) if c.name == name), None))


def press(root_accessible, name):
    press_accessible(named(root_accessible, name))


def press_accessible(button):
    actions = button.queryAction()
    actions.doAction(next(i for i in range(actions.nActions) if actions.getName(i) == "Press"))


def shown(box):
    return box.description or box.queryText().getText(0, -1)


def controls_outside(window_accessible, rect):
    """Named controls on show that are not whole inside rect (decorations have no name)."""
    left, top, width, height = rect
    outside = []
    for c in descendants(window_accessible):
        if not c.name or not c.getState().contains(pyatspi.STATE_SHOWING):
            continue
        e = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if e.x < left or e.y < top or e.x + e.width > left + width or e.y + e.height > top + height:
            outside.append(f"{c.name!r} at {e.x - left},{e.y - top} {e.width}x{e.height}")
    return outside


# --- the checks ---------------------------------------------------------------

def logical(rect):
    """A rectangle on the screen in the program's own pixels, as it tells
    the accessibility bus where its controls are."""
    return tuple(round(v / scale) for v in rect)


def check_window(label, w, acc, twips, pages=None):
    cx, cy, cw, ch = client_rect(w)
    rect = logical((cx, cy, cw, ch))
    # Scaled, to within a screen pixel.
    check(label, f"own area {twips[0]} x {twips[1]} twips",
          abs(cw - twips[0] / TWIPS_PER_PIXEL * scale) < 1 and abs(ch - twips[1] / TWIPS_PER_PIXEL * scale) < 1,
          f"is {cw / scale * TWIPS_PER_PIXEL:.0f} x {ch / scale * TWIPS_PER_PIXEL:.0f}")
    # Every page of a tabbed window in turn: (select it, its caption).
    outside, broken = [], []
    for select, caption, table in pages or [(None, None, None)]:
        if select:
            select()
            if not settles(lambda: named(acc, caption).getState().contains(pyatspi.STATE_SHOWING)):
                outside.append(f"page {caption!r} never showed")
        outside += [c for c in controls_outside(acc, rect) if c not in outside]
        if table:
            lines = settles(lambda: table_lines(w, named(acc, caption), table[0]) == table[1:] and table[1:])
            if not lines:
                broken.append(f"{caption!r} shows {table_lines(w, named(acc, caption), table[0])} "
                              f"(columns, rows), not {table[1:]}")
    check(label, "every control whole inside it", not outside, "; ".join(outside))
    if pages:
        check(label, "every table line whole", not broken, "; ".join(broken))
    icon = icons(w).get((32, 32))
    check(label, "the program's 32 x 32 icon", icon and icon[0] == ICON_BORDER and icon[-1] == ICON_BORDER,
          f"sizes {sorted(icons(w))}")


def dark_runs(pixels, width, height, vertical, length):
    """The groups of neighbouring columns (or rows) of a dark-on-light image
    that hold an unbroken dark run at least `length` long."""
    def dark(px, py):
        i = (py * width + px) * 4
        return pixels[i] + pixels[i + 1] + pixels[i + 2] < 3 * 64
    groups, previous = 0, False
    for across in range(width if vertical else height):
        run = best = 0
        for along in range(height if vertical else width):
            run = run + 1 if dark(*((across, along) if vertical else (along, across))) else 0
            best = max(best, run)
        found = best >= length
        groups += found and not previous
        previous = found
    return groups


def table_lines(w, page, height):
    """The whole vertical and horizontal lines of the table on a page of
    the window: lines as long as the table's height (its edges and column
    dividers, in pixels of the program's own), read from the screen's pixels."""
    e = page.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    cx, cy, _, _ = client_rect(w)
    left, top = round(e.x * scale) - cx, round(e.y * scale) - cy
    width, tall = round(e.width * scale), round(e.height * scale)
    image = w.get_image(left, top, width, tall, X.ZPixmap, 0xFFFFFFFF)
    length = int(height * scale) - 2
    return (dark_runs(image.data, width, tall, True, length),
            dark_runs(image.data, width, tall, False, 4 * length))


def centred_on(label, what, w, area):
    (wx, wy), (ax, ay) = centre(outer_rect(w)), centre(area)
    check(label, f"centred on {what}", abs(wx - ax) <= 1 and abs(wy - ay) <= 1,
          f"off by {wx - ax:+.1f}, {wy - ay:+.1f} px")


def check_prompt(app, main_acc):
    """The byte prompt's buttons: OK before Cancel on every desktop."""
    press(main_acc, "Escribir")
    prompt = accessible_window(app, PROMPT_TITLE)
    ok, cancel = (named(prompt, n).queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x for n in ("OK", "Cancel"))
    check("prompt", "OK before Cancel", ok < cancel, f"OK at x {ok}, Cancel at x {cancel}")
    press(prompt, "Cancel")
    wait_for("the prompt closed", lambda: all(w.name != PROMPT_TITLE for w in app))


def run(program, desktop, wayland):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", VALMIRE_PORT="sim")
    if wayland:
        # As in a GNOME Wayland session: the program finds both Wayland and
        # Xwayland, and must choose Xwayland by itself.
        env.pop("QT_QPA_PLATFORM", None)
        env["XDG_SESSION_TYPE"] = "wayland"
    else:
        env["QT_QPA_PLATFORM"] = "xcb"
        env.pop("WAYLAND_DISPLAY", None)
    env.pop("XDG_CURRENT_DESKTOP", None)
    if desktop:
        env["XDG_CURRENT_DESKTOP"] = desktop
    for name in ("VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"):
        env.pop(name, None)
    process = None
    try:
        process = subprocess.Popen([program], env=env)
        main = client(MAIN_TITLE)
        settles(lambda: active_window() == main.id)
        check("main window", "active at start", active_window() == main.id,
              f"active is {active_window():#x}, window is {main.id:#x}")
        app = application(process.pid)
        apps = [a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]
        check("program", "one lptlab on the accessibility bus", apps.count("lptlab") == 1, f"applications {apps}")
        main_acc = accessible_window(app, MAIN_TITLE)
        centred_on("main window", "the screen", main, work_area())
        check_window("main window", main, main_acc, (5970, 4410))

        # Alt+L with no click first: the read command fills the control box.
        key("Alt_L", "l")
        box = named(main_acc, "Dato de control")
        check("main window", "Alt+L reads at once", settles(lambda: shown(box) == "CC"),
              f"control box shows {shown(box)!r}")

        check_prompt(app, main_acc)

        press(main_acc, "Opciones")
        options = client(OPTIONS_TITLE)
        options_acc = accessible_window(app, OPTIONS_TITLE)
        check("options dialog", "active when opened", settles(lambda: active_window() == options.id))
        centred_on("options dialog", "the main window", options, outer_rect(main))
        tabs = wait_for("the tab strip", lambda: next(
            (c for c in descendants(options_acc) if c.getRoleName() == "page tab list"), None))
        # Each bit table: its height in pixels, its vertical lines (edges and
        # dividers, one of them on the right edge) and horizontal ones (edges and rule).
        pages = [("Direccion puerto LPT", None), ("BITS puerto control", (36, 10, 3)),
                 ("BITS puerto estado", (44, 7, 3))]
        pages = [(lambda tab=tab: press_accessible(tab), caption, table) for tab, (caption, table) in zip(tabs, pages)]
        check_window("options dialog", options, options_acc, (4755, 3540), pages=pages)

        # mutter minimises no window without a minimise button, as the dialog is.
        minimise(options)
        minimised = settles(lambda: wm_state(options) == 3)
        press(main_acc, "Opciones")
        check("options dialog", "Opciones brings it back (minimised, where the window manager allows)",
              settles(lambda: wm_state(options) == 1 and active_window() == options.id),
              f"minimised {bool(minimised)}, WM_STATE {wm_state(options)}, active {active_window():#x}")
    except Exception as error:  # noqa: BLE001 - any failure is reported in the table
        check("program", f"{type(error).__name__}: {error}", False)
    finally:
        if process:
            process.kill()
            process.wait()


def table(path):
    rows, wms = {}, []
    with open(path) as f:
        for line in f:
            r = json.loads(line)
            if r["wm"] not in wms:
                wms.append(r["wm"])
            rows.setdefault((r["window"], r["check"]), {})[r["wm"]] = r["ok"]
    width = max(len(f"{w}: {c}") for w, c in rows) if rows else 10
    cell = max(9, *(len(wm) for wm in wms))
    print(f"{'':{width}}  " + "  ".join(f"{wm:{cell}}" for wm in wms))
    for (window, what), by_wm in rows.items():
        cells = [("ok" if by_wm[wm] else "FAIL") if wm in by_wm else "-" for wm in wms]
        print(f"{window + ': ' + what:{width}}  " + "  ".join(f"{c:{cell}}" for c in cells))
    outcomes = [ok for by_wm in rows.values() for ok in by_wm.values()]
    missing = sum(1 for by_wm in rows.values() for wm in wms if wm not in by_wm)
    passed, failed = sum(outcomes), len(outcomes) - sum(outcomes) + missing
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


def end_bus_services():
    """Ends the services this row's session bus started on demand (KWin has it
    start kglobalaccel5). They outlive the bus, and with it the row, holding
    the test's output open, so that the test would never end."""
    starter = b"DBUS_STARTER_ADDRESS=" + os.environ.get("DBUS_SESSION_BUS_ADDRESS", "").encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if starter in f.read().split(b"\0"):
                    os.kill(int(pid), signal.SIGTERM)
        except OSError:  # gone meanwhile, or not ours to read
            pass


def main():
    if sys.argv[1] == "--table":
        return table(sys.argv[2])
    global x, root, scale
    program, wm, path = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[-1]
    column, how = wm, sys.argv[3] if len(sys.argv) > 4 else "x1"
    x = xdisplay.Display()
    root = x.screen().root
    if how.startswith("dpi"):
        # As xrdb and the desktops set it.
        root.change_property(Xatom.RESOURCE_MANAGER, Xatom.STRING, 8, f"Xft.dpi:\t{how[3:]}\n".encode())
        x.sync()
        scale = int(how[3:]) / 96
        os.environ.pop("QT_SCALE_FACTOR", None)
    else:
        scale = float(how[1:])
        os.environ["QT_SCALE_FACTOR"] = how[1:]
    if how != "x1":
        column = f"{wm} {how}"
    # KWin composites through OpenGL, in software here: slow on a loaded machine, and nothing the checks need.
    manager = WINDOW_MANAGERS[wm] and subprocess.Popen(
        WINDOW_MANAGERS[wm], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, KWIN_COMPOSE="N"))
    try:
        wait_for(f"{wm} to manage the screen", lambda: prop(root, "_NET_SUPPORTING_WM_CHECK"))
        run(program, DESKTOPS.get(wm), WINDOW_MANAGERS[wm] is None)
    except TimeoutError as error:
        check("program", str(error), False)
    finally:
        if manager:
            manager.terminate()
            manager.wait()
        end_bus_services()
    with open(path, "a") as f:
        for r in results:
            f.write(json.dumps(dict(r, wm=column)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
