#!/usr/bin/python3
"""Drives the matching window of the real velmora under an X server.

Started by CTest through xvfb-run. Types 500 MHz into the line window
(Ctrl+L), opens the chart window (Ctrl+D) and the matching window (Ctrl+M); types the load
200 - j100 on the 100 ohm line at 500 MHz with real key events; selects
every row of the matching window with the arrow keys, reads each row back
through the clipboard (Ctrl+C) and checks its parts and the orange path the
chart draws for it; then types a pure reactance, which no network can
match, and a matched load, and finds the list empty. Leaves screenshots of
the matching window, of the chart for each row and of the whole screen.

usage: e2e_matching_window.py <bin dir> <output dir>
"""

import os

from e2e_support import (Fields, Screen, arguments, check, close_program, main_window_of, program_environment, run,
                         running_program, save_screen, save_screenshot, wait_for, xdotool)

MATCHING_TITLE = "СОГЛАСОВАНИЕ"
CHART_TITLE = "КРУГОВАЯ ДИАГРАММА"
LINE_TITLE = "ЛИНИЯ И ПОТЕРИ"

# The rows for 200 - j100 on 100 ohm at 500 MHz, in the window's order:
# what each row's text holds. Shunt-first L-networks only (the load is
# inside the r = 1 circle), both stub kinds at two places, the transformer
# at the first voltage maximum and minimum.
EXPECTED_ROWS = [
    ["Г-звено", "паралл. C 0,92 пФ", "посл. L 39,0 нГн", "C 1,0 пФ, L 39 нГн", "C 0,91 пФ, L 39 нГн"],
    ["Г-звено", "паралл. L 46,1 нГн", "посл. C 2,60 пФ", "L 47 нГн, C 2,7 пФ", "L 47 нГн, C 2,7 пФ"],
    ["разомкнутый шлейф"],
    ["разомкнутый шлейф"],
    ["замкнутый шлейф"],
    ["замкнутый шлейф"],
    ["λ/4 в максимуме"],
    ["λ/4 в минимуме"],
]


def key(*keys):
    xdotool("key", "--clearmodifiers", "--delay", "20", *keys)


def copied_row(screen, window):
    """The selected row of the matching window's list (which has the focus)
    as its tab-separated text, copied with Ctrl+C; None when nothing is
    selected."""
    xdotool("windowfocus", "--sync", str(window.id))
    screen.take_clipboard()
    key("ctrl+c")
    if not wait_for(screen.clipboard_taken_back, bool, timeout=2):
        return None
    return screen.clipboard()


def orange_pixels(screen, window):
    width, height, data = screen.pixels(window)
    count = 0
    for at in range(0, width * height * 4, 4):
        b, g, r = data[at], data[at + 1], data[at + 2]
        # The path's orange (255, 128, 0), antialiased over white and grey.
        if r > 200 and 90 < g < 200 and g - b > 50:
            count += 1
    return count


def main():
    bin_dir, out_dir = arguments()
    env = program_environment(bin_dir, "velmora-e2e-matching-registry-")

    screen = Screen()
    with running_program(bin_dir, env) as app:
        main_window = main_window_of(screen)
        # The line window's frequency, typed there; the window is closed
        # again (the line keeps what was typed), so that the chart window
        # opens beside the main window on this screen.
        xdotool("windowfocus", "--sync", str(main_window.id))
        key("ctrl+l")
        line_window = screen.find(LINE_TITLE)
        check(line_window is not None, "Ctrl+L did not open the line window")
        # The focus starts in the frequency field.
        xdotool("windowfocus", "--sync", str(line_window.id))
        key("ctrl+a", "BackSpace")
        xdotool("type", "--delay", "20", "--", "500")
        key("Return")
        screen.close(line_window)
        check(wait_for(lambda: screen.find(LINE_TITLE, timeout=0.1), lambda w: w is None, timeout=3) is None,
              "the line window did not close")
        xdotool("windowfocus", "--sync", str(main_window.id))
        key("ctrl+d")
        chart = screen.find(CHART_TITLE)
        check(chart is not None, "Ctrl+D did not open the chart window")

        fields = Fields(screen, main_window)
        fields.choose(100)
        fields.enter(1, "200")
        fields.put(2, "-100")
        fields.enter(1, "200")

        xdotool("windowfocus", "--sync", str(main_window.id))
        key("ctrl+m")
        matching = screen.find(MATCHING_TITLE)
        check(matching is not None, "Ctrl+M did not open the matching window")
        check(orange_pixels(screen, chart) == 0, "the chart shows a matching path before a row was selected")
        check(copied_row(screen, matching) is None, "a row is selected before the user selected one")

        rows = []
        key("Home")
        for i, expected in enumerate(EXPECTED_ROWS):
            if i:
                key("Down")
            text = wait_for(lambda: copied_row(screen, matching), lambda t: t is not None and t not in rows, timeout=3)
            check(text is not None, f"row {i + 1} could not be copied")
            rows.append(text)
            print(f"row {i + 1}: {text}")
            for part in expected:
                check(part in text, f"row {i + 1} reads {text!r}, without {part!r}")
            wait_for(lambda: orange_pixels(screen, chart), lambda n: n > 10, timeout=3)
            check(orange_pixels(screen, chart) > 10, f"the chart shows no path for row {i + 1}")
            save_screenshot(chart, os.path.join(out_dir, f"matching-chart-row{i + 1}.png"))
        key("Down")
        check(copied_row(screen, matching) == rows[-1], "the list holds more rows than the load has solutions")
        save_screenshot(matching, os.path.join(out_dir, "matching-window.png"))
        save_screen(os.path.join(out_dir, "matching-screen.png"))

        # A pure reactance: no rows, no path.
        fields.enter(1, "0")
        wait_for(lambda: orange_pixels(screen, chart), lambda n: n == 0, timeout=3)
        check(orange_pixels(screen, chart) == 0, "the chart keeps a path for a load nothing can match")
        check(copied_row(screen, matching) is None, "the list shows rows for a load nothing can match")
        save_screenshot(matching, os.path.join(out_dir, "matching-window-impossible.png"))

        # The matched load: no rows either.
        fields.enter(1, "100")
        fields.put(2, "0")
        fields.enter(1, "100")
        check(copied_row(screen, matching) is None, "the list shows rows for a matched load")
        save_screenshot(matching, os.path.join(out_dir, "matching-window-matched.png"))

        close_program(screen, app, main_window)


run(main)
