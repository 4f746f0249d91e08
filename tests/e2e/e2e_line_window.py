#!/usr/bin/python3
"""Drives the line window of the real velmora under an X server.

Started by CTest through xvfb-run. Opens the window with Ctrl+L, checks that
it stands against the main window's right edge, types the reference rows in
with real key events (the load into the main window, the line into the line
window) and reads every result back from its field through the clipboard,
as a user copying it would. Leaves a screenshot of the docked windows.

usage: e2e_line_window.py <bin dir> <output dir>
"""

import os
import subprocess
import sys
import tempfile
import time

from Xlib import X

from e2e_velmora import MAIN_TITLE, Failure, Screen, check, wait_for, xdotool

LINE_TITLE = "ЛИНИЯ И ПОТЕРИ"

# The results in the order of their fields, which is the order Tab walks
# them in after the four inputs.
OUTPUTS = ["RL", "ML", "reflected", "delivered", "d max", "d min", "lambda", "length", "degrees",
           "matched", "total", "R in", "X in", "|G| in", "VSWR in", "RL in"]
INPUT_COUNT = 4
FIELD_COUNT = INPUT_COUNT + len(OUTPUTS)

# Reference rows: (list steps down from 50 ohm, R, X, f MHz, l m, k, dB/100 m)
# and what the fields show, written with the Russian comma.
ROWS = [
    ((0, "100", "0", "100", "0.75", "1", "0"),
     {"RL": "9,54", "ML": "0,51", "lambda": "2,998", "length": "0,25", "degrees": "90,1",
      "R in": "25", "X in": "0,041", "VSWR in": "2"}),
    ((0, "25", "25", "145", "1", "0.66", "0"),
     {"|G| in": "0,447", "RL": "6,99", "ML": "0,97", "reflected": "20", "R in": "62,7",
      "X in": "-54,53", "d max": "0,221", "d min": "0,562"}),
    ((1, "50", "-30", "14.2", "10", "0.66", "1.2"),
     {"RL": "10,35", "matched": "0,12", "total": "0,14", "R in": "64,82", "X in": "41,91",
      "VSWR in": "1,839", "RL in": "10,59"}),
    ((0, "150", "0", "7.1", "30", "0.66", "2"),
     {"ML": "1,25", "matched": "0,6", "total": "0,94", "R in": "58,63", "X in": "-51,67",
      "|G| in": "0,435"}),
    ((0, "50", "0", "100", "1", "0.66", "3"),
     {"RL": "∞", "ML": "0", "total": "0,03", "R in": "50"}),
    ((0, "0", "50", "100", "0.375", "1", "0"),
     {"ML": "∞", "VSWR in": "∞", "total": "∞"}),
]


def key(*keys):
    xdotool("key", "--clearmodifiers", "--delay", "20", *keys)


def replace_text(text):
    """Replaces the focused field's text by typing, as a user would."""
    key("ctrl+a")
    xdotool("type", "--delay", "20", "--", text)


class Clipboard:
    """Reads the CLIPBOARD selection through a window of our own."""

    def __init__(self, screen):
        self.screen = screen
        self.d = screen.d
        self.window = screen.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.selection = self.d.intern_atom("CLIPBOARD")
        self.target = self.d.intern_atom("VELMORA_E2E_CLIP")

    def read(self, timeout=3.0):
        self.window.convert_selection(self.selection, self.screen.utf8, self.target, X.CurrentTime)
        self.d.flush()
        end = time.time() + timeout
        while time.time() < end:
            while self.d.pending_events():
                event = self.d.next_event()
                if event.type == X.SelectionNotify and event.requestor == self.window:
                    if event.property == X.NONE:
                        return None
                    prop = self.window.get_full_property(self.target, X.AnyPropertyType)
                    return prop.value.decode("utf-8") if prop else None
            time.sleep(0.02)
        return None

    def copy_focused_field(self):
        """Ctrl+A, Ctrl+C in the focused field, and what it copied. The
        clipboard is ours first, so the copy has landed when velmora owns it."""
        self.window.set_selection_owner(self.selection, X.CurrentTime)
        self.d.flush()
        key("ctrl+a", "ctrl+c")
        owner = wait_for(lambda: self.d.get_selection_owner(self.selection),
                         lambda w: w != X.NONE and w.id != self.window.id)
        if owner == X.NONE or owner.id == self.window.id:
            return None
        return self.read()


class LineWindow:
    """The line window's fields, reached with Tab in their order."""

    def __init__(self, screen, window):
        self.screen = screen
        self.window = window
        self.clipboard = Clipboard(screen)
        self.position = 0  # the focus starts in the frequency field

    def focus(self):
        xdotool("windowfocus", "--sync", str(self.window.id))

    def tab_to(self, position):
        steps = (position - self.position) % FIELD_COUNT
        if steps:
            key(*["Tab"] * steps)
        self.position = position

    def copied(self, position):
        self.tab_to(position)
        return self.clipboard.copy_focused_field()

    def enter_line(self, f, length, k, a):
        self.tab_to(0)
        for position, text in enumerate((f, length, k, a)):
            self.tab_to(position)
            replace_text(text)
        key("Return")


def enter_load(main_window, list_steps, list_at, r, x):
    """Types the load into the main window, whose focus stays in Text1."""
    xdotool("windowfocus", "--sync", str(main_window.id))
    if list_steps != list_at:
        key("shift+Tab", *(["Down"] * (list_steps - list_at) if list_steps > list_at
                           else ["Up"] * (list_at - list_steps)), "Tab")
    key("Tab")
    replace_text(x)
    key("shift+Tab")
    replace_text(r)
    key("Return")


def outer_geometry(screen, window):
    g = window.get_geometry()
    pos = window.translate_coords(screen.root, 0, 0)
    return -pos.x, -pos.y, g.width, g.height


def main():
    bin_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    env = dict(os.environ)
    env["VELMORA_REGISTRY"] = tempfile.mkdtemp(prefix="velmora-e2e-line-registry-")
    env["LANG"] = "ru_RU.UTF-8"
    env.pop("QT_QPA_PLATFORM", None)
    subprocess.run([os.path.join(bin_dir, "velmora-regsvr"), os.path.join(bin_dir, "libgraphics.so")],
                   env=env, check=True)

    screen = Screen()
    app = subprocess.Popen([os.path.join(bin_dir, "velmora")], env=env)
    try:
        main_window = screen.find(MAIN_TITLE)
        check(main_window is not None, "the main window did not appear")
        check(screen.find(LINE_TITLE, timeout=0.5) is None, "the line window opened by itself")

        xdotool("windowfocus", "--sync", str(main_window.id))
        key("ctrl+l")
        line_window = screen.find(LINE_TITLE)
        check(line_window is not None, "Ctrl+L did not open the line window")

        # Against the main window's right edge, tops level.
        mx, my, mw, _ = outer_geometry(screen, main_window)
        docked = wait_for(lambda: outer_geometry(screen, line_window)[:2], lambda p: p == (mx + mw, my))
        check(docked == (mx + mw, my), f"the line window stands at {docked}, not against {(mx + mw, my)}")

        line = LineWindow(screen, line_window)
        line.focus()
        separator = line.copied(2).replace("0", "").replace("6", "")
        check(separator in (",", "."), f"the velocity factor field does not show 0,66: {separator!r}")

        list_at = 0
        failures = []
        for (list_steps, r, x, f, length, k, a), expected in ROWS:
            enter_load(main_window, list_steps, list_at, r, x)
            list_at = list_steps
            line.focus()
            line.enter_line(f, length, k, a)
            for name in OUTPUTS:
                if name in expected:
                    want = expected[name].replace(",", separator)
                    got = line.copied(INPUT_COUNT + OUTPUTS.index(name))
                    if got != want:
                        failures.append(f"Z {r} {x}, line {f} {length} {k} {a}: {name} shows {got!r}, not {want!r}")
        check(not failures, "; ".join(failures))

        # The two windows docked side by side, for whoever looks at them.
        subprocess.run(["import", "-window", "root", os.path.join(out_dir, "line-window-docked.png")],
                       check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        # Closed, it stays closed; the main window goes on.
        screen.close(line_window)
        gone = wait_for(lambda: screen.find(LINE_TITLE, timeout=0.1), lambda w: w is None, timeout=3)
        check(gone is None, "the line window did not close")
        time.sleep(0.3)
        check(screen.find(LINE_TITLE, timeout=0.1) is None, "the closed line window came back by itself")

        screen.close(main_window)
        try:
            code = app.wait(timeout=5)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end when its main window was closed")
        check(code == 0, f"the program ended with status {code}")
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
    print(f"end-to-end line window: {len(ROWS)} rows passed")


if __name__ == "__main__":
    try:
        main()
    except Failure as f:
        print(f"end-to-end FAILED: {f}", file=sys.stderr)
        sys.exit(1)
