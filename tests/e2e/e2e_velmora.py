#!/usr/bin/python3
"""Drives the real velmora under an X server as a user would.

Started by CTest through xvfb-run. Registers the freshly built chart library
in a private registry, starts velmora, types a load into the resistance field
with real key events, and reads the voltage window's pixels back to see the
red curve change. Then closes the voltage window (it must come back), types
results whose last digit depends on the rounding and characters with Alt
held, reading the fields back through the clipboard as a user would copy
them, reads the title and icon properties of every window (the About window
and the message box have no title), and leaves through the exit menu item
(the process must end with no window left).

usage: e2e_velmora.py <bin dir> <output dir>
"""

import os
import re
import subprocess
import tempfile
import time

from e2e_support import (MAIN_TITLE, Failure, Fields, Screen, arguments, check, check_ended, main_window_of,
                         program_environment, register, run, running_program, save_screenshot, wait_for, xdotool)

VOLTAGE_TITLE = "График напряжения в линии"
ICON_SIZES = [(n, n) for n in (16, 24, 32, 48, 64, 128, 256)]


def red_rows(screen, window):
    """Rows of the window that hold pure-red curve pixels."""
    width, height, data = screen.pixels(window)
    rows = set()
    stride = width * 4
    for y in range(height):
        line = data[y * stride:(y + 1) * stride]
        for x in range(0, stride, 4):
            b, g, r = line[x], line[x + 1], line[x + 2]
            if r > 200 and g < 60 and b < 60:
                rows.add(y)
                break
    return rows


def spread(rows):
    return max(rows) - min(rows) if rows else -1


def check_fields(screen, main_window):
    fields = Fields(screen, main_window)
    # Each row: the wave impedance, the entries typed (field, text), the
    # field Enter is pressed in, then the field read and the text it must
    # show. The last digits depend on how the scaled double lies.
    rows = [
        (50, [(7, "0"), (5, "0,45")], 5, 6, "0,202"),  # 0.45^2 * 1000 is 202.5
        (50, [(3, "2000")], 3, 4, "0"),                # 1/2000 * 1000 is 0.5
        (50, [(3, "400")], 3, 4, "0,002"),
        (50, [(3, "80")], 3, 4, "0,012"),
        (100, [(2, "0"), (1, "8000")], 1, 4, "0,012"),
        (300, [(2, "0"), (1, "15700")], 1, 5, "0,962"),
        (100, [(2, "0"), (1, "10135")], 1, 3, "101,4"),
        (100, [(2, "0"), (1, "13005")], 1, 3, "130"),
        (100, [(2, "0"), (1, "25255")], 1, 3, "252,6"),
        (300, [(2, "0"), (1, "95115")], 1, 3, "317"),
        # |Z| is 393.75 by the written formula.
        (75, [(5, "0,68"), (7, "0")], 5, 1, "393,8"),
    ]
    for ohms, entries, enter_in, field, expected in rows:
        fields.choose(ohms)
        for f, text in entries:
            fields.put(f, text)
        fields.go(enter_in)
        xdotool("key", "Return")
        shown = fields.read_only(field)
        check(shown == expected,
              f"Text{field} shows {shown!r} at {ohms} ohm after {entries}, expected {expected!r}")

    # Characters typed with Alt held pass the key filter too, and the list
    # takes none: Alt+3 leaves 75 ohm, which the next chain reads.
    fields.put(1, "10")
    xdotool("key", "alt+a", "alt+b", "alt+period", "alt+space", "alt+e", "alt+1", "alt+2")
    shown = fields.read_only(1)
    check(shown == "10,12", f"Text1 shows {shown!r} after Alt keys, expected '10,12'")
    fields.go(0)
    xdotool("key", "alt+3")
    fields.enter(5, "0,68")
    shown = fields.read_only(1)
    check(shown == "393,8", f"Alt+3 in the list changed the wave impedance: Text1 shows {shown!r}")
    return fields


def check_untitled(screen, w, what):
    net_name = screen.text_property(w, "_NET_WM_NAME")
    wm_name = screen.text_property(w, "WM_NAME")
    check(net_name == "" and wm_name in ("", None),
          f"the {what} has the title _NET_WM_NAME {net_name!r}, WM_NAME {wm_name!r}")


def check_icon(screen, w, what):
    sizes = screen.icon_sizes(w)
    check(sizes == ICON_SIZES, f"the {what} carries icons of sizes {sizes}, expected {ICON_SIZES}")


def menu_item_columns(screen, window):
    """The x ranges of the menu bar's captions: dark pixels in the bar's
    rows, grouped where they lie closer than a gap between two items."""
    width, _, data = screen.pixels(window)
    stride = width * 4
    dark = set()
    for y in range(3, 18):
        line = data[y * stride:(y + 1) * stride]
        for x in range(width):
            b, g, r = line[4 * x], line[4 * x + 1], line[4 * x + 2]
            if r < 110 and g < 110 and b < 110:
                dark.add(x)
    groups = []
    for x in sorted(dark):
        if groups and x - groups[-1][1] <= 6:
            groups[-1][1] = x
        else:
            groups.append([x, x])
    return groups


def failed_start(screen, bin_dir, env):
    """Starts velmora expecting its start-up failure; returns its standard error."""
    failing = subprocess.Popen([os.path.join(bin_dir, "velmora")], env=env,
                               stderr=subprocess.PIPE, text=True)
    # The message box stands alone on the screen; Enter presses its OK. It
    # may take the focus only once it is fully up, so press until it is gone.
    end = time.time() + 15
    while failing.poll() is None and time.time() < end:
        for t, w in screen.windows():
            if t not in (MAIN_TITLE, VOLTAGE_TITLE):
                subprocess.run(["xdotool", "windowfocus", "--sync", str(w.id)], check=False,
                               stderr=subprocess.DEVNULL)
                subprocess.run(["xdotool", "key", "Return"], check=False, stderr=subprocess.DEVNULL)
        time.sleep(0.2)
    try:
        _, err = failing.communicate(timeout=5)
    except subprocess.TimeoutExpired:
        failing.kill()
        raise Failure("velmora hung instead of ending its failed start-up")
    check(failing.returncode == 1, f"a failed start-up ended with status {failing.returncode}")
    return err


def main():
    bin_dir, out_dir = arguments()
    env = program_environment(bin_dir, "velmora-e2e-registry-")

    screen = Screen()
    with running_program(bin_dir, env) as app:
        main_window = main_window_of(screen)
        voltage = screen.find(VOLTAGE_TITLE)
        check(voltage is not None, "the voltage window did not appear")
        flat = wait_for(lambda: red_rows(screen, voltage), bool)
        save_screenshot(main_window, os.path.join(out_dir, "main.png"))
        save_screenshot(voltage, os.path.join(out_dir, "voltage-start.png"))
        check(flat, "no red curve at start-up")
        check(max(flat) - min(flat) <= 2, f"start-up curve is not flat: rows {min(flat)}..{max(flat)}")

        # The focus is in the resistance field, holding "50": replace it by 100.
        xdotool("windowfocus", "--sync", str(main_window.id))
        xdotool("key", "--clearmodifiers", "End", "BackSpace", "BackSpace")
        xdotool("type", "--delay", "30", "100")
        xdotool("key", "Return")
        voltage = screen.find(VOLTAGE_TITLE)
        wave = wait_for(lambda: red_rows(screen, voltage), lambda rows: spread(rows) > 10)
        save_screenshot(voltage, os.path.join(out_dir, "voltage-100-ohm.png"))
        save_screenshot(main_window, os.path.join(out_dir, "main-100-ohm.png"))
        check(wave, "no red curve after the recalculation")
        wave_spread = spread(wave)
        check(wave_spread > 10, f"the curve did not start to oscillate (rows {min(wave)}..{max(wave)})")

        # Closing the voltage window: it comes back within a timer tick.
        screen.close(voltage)
        wait_for(lambda: [w for t, w in screen.windows() if t == VOLTAGE_TITLE and w.id == voltage.id],
                 lambda same: not same, timeout=3)
        again = screen.find(VOLTAGE_TITLE, timeout=5)
        check(again is not None, "the voltage window did not come back")
        back = wait_for(lambda: red_rows(screen, again), lambda rows: spread(rows) == wave_spread)
        check(spread(back) == wave_spread, "the voltage window came back without the current curve")

        known = {main_window.id, again.id}
        for w, what in ((main_window, "main window"), (again, "voltage window")):
            check_icon(screen, w, what)
        fields = check_fields(screen, main_window)

        # A bad entry: the message box has the icon and no title.
        fields.enter(3, "")
        box = screen.new_window(app.pid, known)
        check(box is not None, "no message box for an empty VSWR field")
        save_screenshot(box, os.path.join(out_dir, "message-box.png"))
        check_untitled(screen, box, "message box")
        check_icon(screen, box, "message box")
        xdotool("windowfocus", "--sync", str(box.id))
        xdotool("key", "Return")
        gone = wait_for(lambda: [w for w in screen.windows_of(app.pid) if w.id == box.id], lambda same: not same)
        check(not gone, "the message box did not close with Enter")

        # The About window, from the menu bar's last item " ?".
        items = menu_item_columns(screen, main_window)
        check(len(items) >= 2, f"the menu bar shows {len(items)} captions, expected 2")
        xdotool("mousemove", "--window", str(main_window.id), str((items[-1][0] + items[-1][1]) // 2), "10")
        xdotool("click", "1")
        about = screen.new_window(app.pid, known)
        check(about is not None, "the About window did not open")
        save_screenshot(about, os.path.join(out_dir, "about.png"))
        check_untitled(screen, about, "About window")
        check_icon(screen, about, "About window")
        screen.close(about)

        # Leave through the exit item, the first item of the menu bar.
        xdotool("mousemove", "--window", str(main_window.id), "20", "10")
        xdotool("click", "1")
        check_ended(app, "after the exit item")
        left = [t for t, _ in screen.windows() if t in (MAIN_TITLE, VOLTAGE_TITLE)]
        check(not left, f"windows left after exit: {left}")

    # Without the registered library the program ends with a message naming
    # the class and how to register it, and status 1; so does a damaged
    # entry, once, instead of a new message box after every OK. The desktop
    # is Russian, and so is all of the message.
    env["VELMORA_REGISTRY"] = tempfile.mkdtemp(prefix="velmora-e2e-empty-")
    err = failed_start(screen, bin_dir, env)
    check("Tarvic.Graphics" in err and "velmora-regsvr" in err and "XDG_DATA_DIRS" in err,
          f"the start-up failure does not name the class and the ways to register it: {err!r}")
    check(err.count("не зарегистрирован") == 1, f"the start-up failure is not written once: {err!r}")
    check("registered" not in err and "register it" not in err, f"the start-up failure is half English: {err!r}")

    damaged = tempfile.mkdtemp(prefix="velmora-e2e-damaged-")
    env["VELMORA_REGISTRY"] = damaged
    register(bin_dir, env, stdout=subprocess.DEVNULL)
    database = os.path.join(damaged, "registry.txt")
    with open(database, encoding="utf-8") as f:
        text = f.read()
    with open(database, "w", encoding="utf-8") as f:
        f.write(re.sub(r"(?m)^server = .*$", "server =", text))
    err = failed_start(screen, bin_dir, env)
    check("Tarvic.Graphics" in err and database in err and "[class {" in err,
          f"the damaged entry is not named: {err!r}")
    check(err.count("не указана библиотека сервера") == 1, f"the start-up failure is not written once: {err!r}")
    print("end-to-end: 1 passed, 0 failed")


if __name__ == "__main__":
    run(main)
