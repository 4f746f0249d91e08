#!/usr/bin/python3
"""Drives the chart window of the real velmora under an X server.

Started by CTest through xvfb-run. Opens the window with Ctrl+D, types a
load into the main window with real key events and finds its dot where the
chart puts 100 + j0 on a 50 ohm chart, then clicks the chart with the real
pointer where 150 + j0 stands and reads the load the click entered back
from the main window's fields through the clipboard. Leaves screenshots of
the chart window and of the whole screen.

usage: e2e_smith_window.py <bin dir> <output dir>
"""

import os

from e2e_support import (Fields, Screen, arguments, check, close_program, main_window_of, program_environment, run,
                         running_program, save_screen, save_screenshot, wait_for, xdotool)

CHART_TITLE = "КРУГОВАЯ ДИАГРАММА"


def dot_centre(screen, window, wanted):
    """The middle of the chart's dot of one colour: of the pixels whose four
    neighbours have that colour too, which a caption's strokes never have."""
    width, height, data = screen.pixels(window)
    stride = width * 4

    def colour(x, y):
        at = y * stride + x * 4
        return data[at + 2], data[at + 1], data[at]

    xs, ys = [], []
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            if all(wanted(*colour(px, py)) for px, py in ((x, y), (x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))):
                xs.append(x + 0.5)
                ys.append(y + 0.5)
    if not xs:
        return None
    return sum(xs) / len(xs), sum(ys) / len(ys)


def rim_radius(screen, window):
    """The real axis runs along the middle row from the rim's left end."""
    width, height, data = screen.pixels(window)
    row = height // 2
    for x in range(width // 2):
        at = row * width * 4 + x * 4
        if tuple(data[at:at + 3]) != (255, 255, 255):
            return width / 2 - (x + 0.5)
    return None


def red(r, g, b):
    return r == 255 and g == 0 and b == 0


def number(text, separator):
    try:
        return float((text or "").replace(separator, "."))
    except ValueError:
        return None


def main():
    bin_dir, out_dir = arguments()
    env = program_environment(bin_dir, "velmora-e2e-smith-registry-")

    screen = Screen()
    with running_program(bin_dir, env) as app:
        main_window = main_window_of(screen)
        check(screen.find(CHART_TITLE, timeout=0.5) is None, "the chart window opened by itself")
        xdotool("windowfocus", "--sync", str(main_window.id))
        xdotool("key", "--clearmodifiers", "ctrl+d")
        chart = screen.find(CHART_TITLE)
        check(chart is not None, "Ctrl+D did not open the chart window")
        geometry = chart.get_geometry()
        check(geometry.width == geometry.height, f"the chart window is {geometry.width} x {geometry.height}")

        fields = Fields(screen, main_window)
        fields.put(2, "0")
        fields.enter(1, "100")
        radius = wait_for(lambda: rim_radius(screen, chart), bool)
        check(radius and radius > 100, f"no chart in the window (radius {radius})")
        centre = geometry.width / 2, geometry.height / 2
        load = wait_for(lambda: dot_centre(screen, chart, red),
                        lambda p: p is not None and abs(p[0] - (centre[0] + radius / 3)) < 2)
        check(load is not None and abs(load[0] - (centre[0] + radius / 3)) < 2 and abs(load[1] - centre[1]) < 2,
              f"100 + j0 is drawn at {load}, not a third of the radius {radius} right of {centre}")
        save_screenshot(chart, os.path.join(out_dir, "smith-window-typed.png"))

        # A real click where 150 + j0 stands (half the radius right of the
        # centre) enters it as the load.
        pointer = int(centre[0] + radius / 2), int(centre[1])
        xdotool("mousemove", "--window", str(chart.id), str(pointer[0]), str(pointer[1]))
        xdotool("click", "1")
        moved = wait_for(lambda: dot_centre(screen, chart, red),
                         lambda p: p is not None and abs(p[0] - (pointer[0] + 0.5)) < 2)
        check(moved is not None and abs(moved[0] - (pointer[0] + 0.5)) < 2 and abs(moved[1] - (pointer[1] + 0.5)) < 2,
              f"after the click the load is drawn at {moved}, not under the pointer {pointer}")
        r_text = fields.read_only(1)
        separator = "," if r_text and "," in r_text else "."
        r = number(r_text, separator)
        check(r is not None and abs(r - 150) < 3, f"the click entered R = {r_text!r}, not about 150")
        vswr = number(fields.read_only(3), separator)
        check(vswr is not None and abs(vswr - 3) < 0.1, f"the chain after the click shows VSWR {vswr}, not about 3")

        save_screenshot(chart, os.path.join(out_dir, "smith-window-clicked.png"))
        save_screen(os.path.join(out_dir, "smith-window-screen.png"))

        close_program(screen, app, main_window)
    print("end-to-end chart window: typed load and click passed")


if __name__ == "__main__":
    run(main)
