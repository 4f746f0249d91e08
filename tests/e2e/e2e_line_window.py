#!/usr/bin/python3
"""Drives the line window of the real velmora under an X server.

Started by CTest through xvfb-run. Opens the window with Ctrl+L, checks that
it stands against the main window's right edge, types the reference rows in
with real key events (the load into the main window, the line into the line
window) and reads every result back from its field through the clipboard,
as a user copying it would. Then picks a catalogue cable from the list
"кабель" with the arrow keys and watches its loss follow the frequency.
Leaves screenshots of the docked windows.

usage: e2e_line_window.py <bin dir> <output dir>
"""

import os
import time

from e2e_support import (Fields, Screen, arguments, check, close_program, main_window_of, program_environment, run,
                         running_program, save_screen, wait_for, xdotool)

LINE_TITLE = "ЛИНИЯ И ПОТЕРИ"
VOLTAGE_TITLE = "График напряжения в линии"

# The results in the order of their fields, which is the order Tab walks
# them in after the four inputs.
OUTPUTS = ["RL", "ML", "reflected", "delivered", "d max", "d min", "lambda", "length", "degrees",
           "matched", "total", "R in", "X in", "|G| in", "VSWR in", "RL in"]
INPUT_COUNT = 4
# Going round, the list "кабель" stands between the last result and the
# first input.
FIELD_COUNT = INPUT_COUNT + len(OUTPUTS) + 1
CABLE_LIST = FIELD_COUNT - 1

# A cable, and its loss field at frequencies inside and outside the band its
# model holds (50-450 MHz): k1 = 0.41016, k2 = 0.00028168.
CABLE = "LMR-400"
CABLE_LOSS = [("100", "4,13"), ("1000", "⚠ 13,25")]

# Reference rows: (Z0, R, X, f MHz, l m, k, dB/100 m)
# and what the fields show, written with the Russian comma.
ROWS = [
    ((50, "100", "0", "100", "0.75", "1", "0"),
     {"RL": "9,54", "ML": "0,51", "lambda": "2,998", "length": "0,25", "degrees": "90,1",
      "R in": "25", "X in": "0,041", "VSWR in": "2"}),
    ((50, "25", "25", "145", "1", "0.66", "0"),
     {"|G| in": "0,447", "RL": "6,99", "ML": "0,97", "reflected": "20", "R in": "62,7",
      "X in": "-54,53", "d max": "0,221", "d min": "0,562"}),
    ((75, "50", "-30", "14.2", "10", "0.66", "1.2"),
     {"RL": "10,35", "matched": "0,12", "total": "0,14", "R in": "64,82", "X in": "41,91",
      "VSWR in": "1,839", "RL in": "10,59"}),
    ((50, "150", "0", "7.1", "30", "0.66", "2"),
     {"ML": "1,25", "matched": "0,6", "total": "0,94", "R in": "58,63", "X in": "-51,67",
      "|G| in": "0,435"}),
    ((50, "50", "0", "100", "1", "0.66", "3"),
     {"RL": "∞", "ML": "0", "total": "0,03", "R in": "50"}),
    ((50, "0", "50", "100", "0.375", "1", "0"),
     {"ML": "∞", "VSWR in": "∞", "total": "∞"}),
]


def key(*keys):
    xdotool("key", "--clearmodifiers", "--delay", "20", *keys)


class LineWindow:
    """The line window's fields, reached with Tab in their order, which
    wraps round from the last result to the first input."""

    def __init__(self, screen, window):
        self.screen = screen
        self.window = window
        self.position = 0  # the focus starts in the frequency field

    def tab_to(self, position):
        xdotool("windowfocus", "--sync", str(self.window.id))
        steps = (position - self.position) % FIELD_COUNT
        if steps:
            key(*["Tab"] * steps)
        self.position = position

    def copied(self, position):
        """The field's text, copied with Ctrl+A, Ctrl+C."""
        self.tab_to(position)
        self.screen.take_clipboard()
        key("ctrl+a", "ctrl+c")
        if not wait_for(self.screen.clipboard_taken_back, bool, timeout=3):
            return None
        return self.screen.clipboard()

    def enter_line(self, *texts):
        for position, text in enumerate(texts):
            self.tab_to(position)
            key("ctrl+a", "BackSpace")
            xdotool("type", "--delay", "20", "--", text)
        key("Return")


def catalogue_names(bin_dir):
    """The cables in the list's order, from the catalogue the program reads."""
    path = os.path.join(bin_dir, "..", "share", "velmora", "cables.txt")
    with open(path, encoding="utf-8") as f:
        return [line.strip()[1:-1] for line in f if line.startswith("[")]


def outer_geometry(screen, window):
    g = window.get_geometry()
    pos = window.translate_coords(screen.root, 0, 0)
    return -pos.x, -pos.y, g.width, g.height


def main():
    bin_dir, out_dir = arguments()
    env = program_environment(bin_dir, "velmora-e2e-line-registry-")

    screen = Screen()
    with running_program(bin_dir, env) as app:
        main_window = main_window_of(screen)
        check(screen.find(LINE_TITLE, timeout=0.5) is None, "the line window opened by itself")

        xdotool("windowfocus", "--sync", str(main_window.id))
        key("ctrl+l")
        line_window = screen.find(LINE_TITLE)
        check(line_window is not None, "Ctrl+L did not open the line window")

        # Against the main window's right edge, tops level.
        mx, my, mw, _ = outer_geometry(screen, main_window)
        docked = wait_for(lambda: outer_geometry(screen, line_window)[:2], lambda p: p == (mx + mw, my))
        check(docked == (mx + mw, my), f"the line window stands at {docked}, not against {(mx + mw, my)}")

        # Its bottom meets the bottom of the main and voltage windows stacked.
        voltage_window = screen.find(VOLTAGE_TITLE)
        check(voltage_window is not None, "the voltage window is not there")
        vx, vy, _, vh = outer_geometry(screen, voltage_window)
        _, ly, _, lh = outer_geometry(screen, line_window)
        check(ly + lh == vy + vh, f"the line window ends at {ly + lh}, the voltage window at {vy + vh}")

        line = LineWindow(screen, line_window)
        separator = (line.copied(2) or "").replace("0", "").replace("6", "")
        check(separator in (",", "."), f"the velocity factor field does not show 0,66: {separator!r}")

        main_fields = Fields(screen, main_window)
        failures = []
        for (z0, r, x, f, length, k, a), expected in ROWS:
            main_fields.choose(z0)
            main_fields.put(2, x)
            main_fields.enter(1, r)
            line.enter_line(f, length, k, a)
            for name in OUTPUTS:
                if name in expected:
                    want = expected[name].replace(",", separator)
                    got = line.copied(INPUT_COUNT + OUTPUTS.index(name))
                    if got != want:
                        failures.append(f"Z {r} {x}, line {f} {length} {k} {a}: {name} shows {got!r}, not {want!r}")
        check(not failures, "; ".join(failures))

        # The two windows docked side by side, for whoever looks at them.
        save_screen(os.path.join(out_dir, "line-window-docked.png"))

        # A cable from the list: Home goes to "своя линия", each Down one
        # cable further.
        line.tab_to(CABLE_LIST)
        key("Home", *["Down"] * (catalogue_names(bin_dir).index(CABLE) + 1))
        velocity = wait_for(lambda: line.copied(2), lambda t: t == "0,85".replace(",", separator), timeout=3)
        check(velocity == "0,85".replace(",", separator), f"{CABLE} gives the velocity factor {velocity!r}")
        for frequency, loss in CABLE_LOSS:
            line.tab_to(0)
            key("ctrl+a", "BackSpace")
            xdotool("type", "--delay", "20", "--", frequency)
            key("Return")
            want = loss.replace(",", separator)
            got = line.copied(3)
            check(got == want, f"{CABLE} at {frequency} MHz: the loss field shows {got!r}, not {want!r}")
        save_screen(os.path.join(out_dir, "line-window-cable.png"))

        # Closed, it stays closed; the main window goes on.
        screen.close(line_window)
        gone = wait_for(lambda: screen.find(LINE_TITLE, timeout=0.1), lambda w: w is None, timeout=3)
        check(gone is None, "the line window did not close")
        time.sleep(0.3)
        check(screen.find(LINE_TITLE, timeout=0.1) is None, "the closed line window came back by itself")

        close_program(screen, app, main_window)
    print(f"end-to-end line window: {len(ROWS)} rows passed")


if __name__ == "__main__":
    run(main)
