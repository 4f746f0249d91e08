#!/usr/bin/python3
"""The matching window with a measurement open, in the real velmora under an
X server.

Started by CTest through xvfb-run. velmora opens a measured series RC load
(20 - j60 ohm at 100 MHz, 50 to 150 MHz) from its command line; the band's
marker is moved to 100 MHz with real keys, the load follows into the main
window, the matching window (Ctrl+M) shows that load's networks, a row is
selected with the arrow keys and read back, and the band window's place list
is set to "после согласования" with the real pointer and keys: the band then
draws the matched VSWR with the ideal parts and with the E12 and E24 parts,
whose green curve appears only then. A new load typed into the main window
rewrites the selected row, which stays selected, and the band follows its
network. Leaves screenshots of the screen.

usage: e2e_matching_band.py <bin dir> <output dir>
"""

import os
import subprocess
import tempfile
import time

from e2e_support import (Fields, Screen, arguments, check, close_program, main_window_of, program_environment, run,
                         save_screen, save_screenshot, wait_for, xdotool)

BAND_TITLE = "ДИАПАЗОН"
MATCHING_TITLE = "СОГЛАСОВАНИЕ"


def key(*keys):
    xdotool("key", "--clearmodifiers", "--delay", "30", *keys)


def focus(window):
    xdotool("windowfocus", "--sync", str(window.id))
    time.sleep(0.2)


def number(text):
    try:
        return float((text or "").replace(",", "."))
    except ValueError:
        return None


def series_rc(path):
    """201 points from 50 to 150 MHz of 20 ohm in series with the capacitor
    of -j60 ohm at 100 MHz, against 50 ohm."""
    lines = ["! 20 ohm and 26.5 pF in series", "# MHz S RI R 50"]
    for i in range(201):
        f = 50 + 0.5 * i
        z = complex(20, -60 * 100 / f)
        g = (z - 50) / (z + 50)
        lines.append(f"{f:.6f} {g.real:.15f} {g.imag:.15f}")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def green_pixels(screen, window):
    """Pixels of the E24 curve's green (0, 140, 0), drawn two pixels wide."""
    width, height, data = screen.pixels(window)
    count = 0
    for at in range(0, width * height * 4, 4):
        b, g, r = data[at], data[at + 1], data[at + 2]
        if g > 100 and r < 60 and b < 60:
            count += 1
    return count


def main():
    bin_dir, out_dir = arguments()
    work = tempfile.mkdtemp(prefix="velmora-e2e-matching-band-")
    measurement = os.path.join(work, "series-rc.s1p")
    series_rc(measurement)
    env = program_environment(bin_dir, "velmora-e2e-matching-band-registry-")
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")

    screen = Screen()
    app = subprocess.Popen([os.path.join(bin_dir, "velmora"), measurement], env=env)
    try:
        main_window = main_window_of(screen)
        band = screen.find(BAND_TITLE)
        check(band is not None, "velmora FILE did not open the band window")
        fields = Fields(screen, main_window)

        # The marker to 100 MHz: the last point, then five tenths back.
        focus(band)
        key("End", *["Page_Down"] * 5)
        r = wait_for(lambda: number(fields.read_only(1)), lambda v: v == 20)
        check(r == 20, f"the marker's load did not reach the main window: R {r}")
        check(number(fields.read_only(2)) == -60, "the marker's reactance did not reach the main window")

        focus(main_window)
        key("ctrl+m")
        matching = screen.find(MATCHING_TITLE)
        check(matching is not None, "Ctrl+M did not open the matching window")
        focus(matching)
        key("Down")
        screen.take_clipboard()
        key("ctrl+c")
        check(wait_for(screen.clipboard_taken_back, bool, timeout=3), "the selected row could not be copied")
        row = screen.clipboard()
        print(f"row 1: {row}")
        check(row.startswith("Г-звено\tпаралл. L 251 нГн, посл. L 138 нГн\tL 270 нГн, L 150 нГн\t1,244"),
              f"the first row of 20 - j60 ohm at 100 MHz reads {row!r}")

        check(green_pixels(screen, band) == 0, "the band shows standard parts before it was asked to")
        # The place list: the second list of the band window, in twips
        # 4380 ... 6780 across and 120 ... 450 down.
        focus(band)
        xdotool("mousemove", "--window", str(band.id), str((4380 + 1200) // 15), str((120 + 165) // 15), "click", "1")
        time.sleep(0.5)
        key("Down", "Down", "Return")
        green = wait_for(lambda: green_pixels(screen, band), lambda n: n > 100, timeout=5)
        check(green is not None and green > 100, f"the band shows no matched curve with E24 parts ({green} pixels)")
        save_screen(os.path.join(out_dir, "matching-band-screen.png"))
        save_screenshot(band, os.path.join(out_dir, "matching-band.png"))

        # A new load typed into the main window: the selected row is
        # rewritten where it stands and stays selected, and the band after
        # matching follows its new network.
        fields.enter(1, "30")
        focus(matching)
        screen.take_clipboard()
        key("ctrl+c")
        check(wait_for(screen.clipboard_taken_back, bool, timeout=3), "the selected row could not be copied")
        rewritten = screen.clipboard()
        print(f"row 1 for 30 - j60 ohm: {rewritten}")
        check(rewritten.startswith("Г-звено\t") and rewritten != row,
              f"the selected row did not follow the new load: {rewritten!r}")
        green = wait_for(lambda: green_pixels(screen, band), lambda n: n > 100, timeout=5)
        check(green is not None and green > 100, f"the band lost the matched curve with E24 parts ({green} pixels)")
        save_screen(os.path.join(out_dir, "matching-band-new-load.png"))

        # Another row: a shorted stub has no standard parts.
        focus(matching)
        key("Down", "Down", "Down", "Down", "Down", "Down")
        gone = wait_for(lambda: green_pixels(screen, band), lambda n: n == 0, timeout=5)
        check(gone == 0, "the E24 curve stayed for a stub")
        save_screenshot(band, os.path.join(out_dir, "matching-band-stub.png"))

        close_program(screen, app, main_window)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()


run(main)
