#!/usr/bin/python3
"""Drives the real velmora under an X server as a user would.

Started by CTest through xvfb-run. Registers the freshly built chart library
in a private registry, starts velmora, types a load into the resistance field
with real key events, and reads the voltage window's pixels back to see the
red curve change. Then closes the voltage window (it must come back) and
leaves through the exit menu item (the process must end with no window left).

usage: e2e_velmora.py <bin dir> <output dir>
"""

import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display, protocol

MAIN_TITLE = "РАСЧЕТ ПАРАМЕТРОВ ОТРАЖЕНИЯ В ЛИНИИ"
VOLTAGE_TITLE = "График напряжения в линии"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Screen:
    def __init__(self):
        self.d = display.Display()
        self.root = self.d.screen().root
        self.utf8 = self.d.intern_atom("UTF8_STRING")
        self.net_wm_name = self.d.intern_atom("_NET_WM_NAME")
        self.wm_protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.wm_delete = self.d.intern_atom("WM_DELETE_WINDOW")

    def title(self, w):
        try:
            prop = w.get_full_property(self.net_wm_name, self.utf8)
            if prop:
                return prop.value.decode("utf-8", "replace")
            name = w.get_wm_name()
            return name if isinstance(name, str) else ""
        except Exception:
            return ""

    def windows(self):
        """Mapped windows with a title, searched through the whole tree."""
        found = []
        stack = [self.root]
        while stack:
            w = stack.pop()
            try:
                children = w.query_tree().children
            except Exception:
                continue
            for c in children:
                try:
                    attrs = c.get_attributes()
                except Exception:
                    continue
                t = self.title(c)
                if t and attrs.map_state == X.IsViewable:
                    found.append((t, c))
                stack.append(c)
        return found

    def find(self, title, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            for t, w in self.windows():
                if t == title:
                    return w
            time.sleep(0.05)
        return None

    def pixels(self, w):
        g = w.get_geometry()
        img = w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
        return g.width, g.height, img.data

    def close(self, w):
        ev = protocol.event.ClientMessage(window=w, client_type=self.wm_protocols,
                                          data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(ev, event_mask=X.NoEventMask)
        self.d.flush()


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


def wait_for(read, accept, timeout=8.0):
    """Polls read() until accept(value) holds or the time is up; returns the
    last value. Slow machines and sanitizer builds get there later, not
    differently."""
    end = time.time() + timeout
    value = read()
    while not accept(value) and time.time() < end:
        time.sleep(0.05)
        value = read()
    return value


def spread(rows):
    return max(rows) - min(rows) if rows else -1


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def save_screenshot(window, path):
    subprocess.run(["import", "-window", str(window.id), path], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    bin_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    env = dict(os.environ)
    env["VELMORA_REGISTRY"] = tempfile.mkdtemp(prefix="velmora-e2e-registry-")
    env["LANG"] = "ru_RU.UTF-8"
    env.pop("QT_QPA_PLATFORM", None)
    subprocess.run([os.path.join(bin_dir, "velmora-regsvr"), os.path.join(bin_dir, "libgraphics.so")],
                   env=env, check=True)

    screen = Screen()
    app = subprocess.Popen([os.path.join(bin_dir, "velmora")], env=env)
    try:
        main_window = screen.find(MAIN_TITLE)
        check(main_window is not None, "the main window did not appear")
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

        # Leave through the exit item, the first item of the menu bar.
        xdotool("mousemove", "--window", str(main_window.id), "20", "10")
        xdotool("click", "1")
        try:
            code = app.wait(timeout=5)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after the exit item")
        check(code == 0, f"the program ended with status {code}")
        left = [t for t, _ in screen.windows() if t in (MAIN_TITLE, VOLTAGE_TITLE)]
        check(not left, f"windows left after exit: {left}")
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()

    # Without the registered library the program ends with a message naming
    # the class and how to register it, and a non-zero status.
    env["VELMORA_REGISTRY"] = tempfile.mkdtemp(prefix="velmora-e2e-empty-")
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
        raise Failure("velmora hung when the chart library was not registered")
    check(failing.returncode != 0, "velmora reported success without the chart library")
    check("Tarvic.Graphics" in err and "velmora-regsvr" in err,
          f"the start-up failure does not name the class and the registration tool: {err!r}")
    print("end-to-end: 1 passed, 0 failed")


if __name__ == "__main__":
    try:
        main()
    except Failure as f:
        print(f"end-to-end FAILED: {f}", file=sys.stderr)
        sys.exit(1)
