#!/usr/bin/python3
"""The windows on a small screen at twice the scale, in the real velmora.

Started by CTest through xvfb-run on a 1600 x 1200 screen. velmora runs at
QT_SCALE_FACTOR=2 (800 x 600 logical pixels) with a measurement from the
command line, so that the band window opens; Ctrl+L and Ctrl+D open the
line and chart windows. No window may leave the screen: the arrangement
moves a window that finds no room beside the main window onto the screen
instead of past its edge. Leaves a screenshot of the screen.

usage: e2e_docking_hidpi.py <bin dir> <output dir>
"""

import os
import shutil
import subprocess
import tempfile
import time

from e2e_support import (MAIN_TITLE, Screen, arguments, check, close_program, main_window_of, program_environment,
                         run, save_screen, xdotool)

TITLES = (MAIN_TITLE, "График напряжения в линии", "ЛИНИЯ И ПОТЕРИ", "КРУГОВАЯ ДИАГРАММА", "ДИАПАЗОН")
PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rf", "touchstone", "scikit-rf", "skrf", "io",
                    "tests", "ts", "ex_7.ts")


def frame(screen, window):
    g = window.get_geometry()
    t = window.translate_coords(screen.root, 0, 0)
    return -t.x, -t.y, g.width, g.height


def main():
    bin_dir, out_dir = arguments()
    work = tempfile.mkdtemp(prefix="velmora-e2e-hidpi-")
    measurement = os.path.join(work, "antenna.ts")
    shutil.copy(PEER, measurement)
    env = program_environment(bin_dir, "velmora-e2e-hidpi-registry-")
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    env["QT_SCALE_FACTOR"] = "2"

    screen = Screen()
    root = screen.root.get_geometry()
    app = subprocess.Popen([os.path.join(bin_dir, "velmora"), measurement], env=env)
    try:
        main_window = main_window_of(screen)
        check(screen.find("ДИАПАЗОН") is not None, "the band window did not open")
        for keys in ("ctrl+l", "ctrl+d"):
            xdotool("windowfocus", "--sync", str(main_window.id))
            xdotool("key", "--clearmodifiers", keys)
        for title in TITLES:
            check(screen.find(title) is not None, f"{title} did not open")
        # A few docking ticks.
        time.sleep(0.5)
        for title in TITLES:
            x, y, w, h = frame(screen, screen.find(title))
            check(x >= 0 and y >= 0 and x + w <= root.width and y + h <= root.height,
                  f"{title} at {x}, {y} ({w} x {h}) leaves the {root.width} x {root.height} screen")
        save_screen(os.path.join(out_dir, "docking-scale-2.png"))
        close_program(screen, app, main_window)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("end-to-end docking at scale 2: every window on the screen")


if __name__ == "__main__":
    run(main)
