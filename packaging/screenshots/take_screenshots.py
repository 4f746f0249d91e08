#!/usr/bin/python3
"""The screenshots the AppStream metainfo shows, taken from the real
program under an X server (run by the build's screenshots target through
xvfb-run): a 75 + j25 ohm load on a 50 ohm line, with the voltage plot, the
line window and the Smith chart open.

usage: take_screenshots.py <bin dir> <output dir>
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

from e2e_support import (Fields, Screen, main_window_of, program_environment, running_program,  # noqa: E402
                         xdotool)


def shoot(window, path):
    subprocess.run(["import", "-window", window, path], check=True)


def main():
    bin_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    env = program_environment(bin_dir, "velmora-screenshots-")
    screen = Screen()
    with running_program(bin_dir, env) as app:
        main_window = main_window_of(screen)
        fields = Fields(screen, main_window)
        fields.enter(1, "75")
        fields.enter(2, "25")
        known = {w.id for w in screen.windows_of(app.pid)}
        xdotool("key", "--clearmodifiers", "ctrl+l")
        line = screen.new_window(app.pid, known)
        known.add(line.id)
        xdotool("key", "--clearmodifiers", "ctrl+d")
        smith = screen.new_window(app.pid, known)
        time.sleep(1.0)
        shoot("root", os.path.join(out_dir, "velmora-windows.png"))
        shoot(str(smith.id), os.path.join(out_dir, "velmora-smith-chart.png"))
        shoot(str(line.id), os.path.join(out_dir, "velmora-line.png"))
        # Only the part of the screen the windows cover.
        subprocess.run(["convert", os.path.join(out_dir, "velmora-windows.png"), "-trim", "+repage",
                        os.path.join(out_dir, "velmora-windows.png")], check=True)
        screen.close(main_window)
        app.wait(timeout=5)


if __name__ == "__main__":
    main()
