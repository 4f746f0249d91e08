"""What the end-to-end scripts share: the X server as a user's programs see
it (windows by title, their pixels and properties, the clipboard, closing a
window as a window manager would), real key and pointer events through
xdotool, the main window's fields, and starting and ending velmora with the
freshly built chart library in a private registry.

The scripts import it from their own folder, which Python puts first on the
module path of a script it runs.
"""

import contextlib
import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, protocol

MAIN_TITLE = "РАСЧЕТ ПАРАМЕТРОВ ОТРАЖЕНИЯ В ЛИНИИ"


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

    def raw_property(self, w, name):
        """The property's value, or None when the window does not have it."""
        try:
            prop = w.get_full_property(self.d.intern_atom(name), X.AnyPropertyType)
        except Exception:
            return None
        return None if prop is None else prop.value

    def text_property(self, w, name):
        value = self.raw_property(w, name)
        if value is None:
            return None
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def icon_sizes(self, w):
        """The square sizes of the pictures in _NET_WM_ICON (width, height,
        then width * height pixels, repeated)."""
        data = self.raw_property(w, "_NET_WM_ICON")
        sizes = []
        i = 0
        while data is not None and i + 2 <= len(data):
            width, height = data[i], data[i + 1]
            sizes.append((width, height))
            i += 2 + width * height
        return sorted(sizes)

    def windows_of(self, pid):
        """The mapped top-level windows of a process (there is no window
        manager, so they are the root's children)."""
        found = []
        for c in self.root.query_tree().children:
            try:
                if c.get_attributes().map_state != X.IsViewable:
                    continue
            except Exception:
                continue
            owner = self.raw_property(c, "_NET_WM_PID")
            if owner is not None and len(owner) and owner[0] == pid:
                found.append(c)
        return found

    def new_window(self, pid, known, timeout=8.0):
        end = time.time() + timeout
        while time.time() < end:
            for w in self.windows_of(pid):
                if w.id not in known:
                    return w
            time.sleep(0.05)
        return None

    def take_clipboard(self):
        """Makes this test the clipboard's owner (answering nobody), so a
        copy that did not happen reads as nothing instead of an old text."""
        if not hasattr(self, "clipboard_owner"):
            self.clipboard_owner = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.clipboard_owner.set_selection_owner(self.d.intern_atom("CLIPBOARD"), X.CurrentTime)
        self.d.flush()

    def clipboard_taken_back(self):
        owner = self.d.get_selection_owner(self.d.intern_atom("CLIPBOARD"))
        return owner != X.NONE and owner.id != self.clipboard_owner.id

    def clipboard(self, timeout=3.0):
        """The text on the clipboard, asked from its owner as any program
        pasting it would."""
        requestor = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        into = self.d.intern_atom("VELMORA_E2E_PASTE")
        requestor.convert_selection(self.d.intern_atom("CLIPBOARD"), self.utf8, into, X.CurrentTime)
        self.d.flush()
        end = time.time() + timeout
        try:
            while time.time() < end:
                while self.d.pending_events():
                    event = self.d.next_event()
                    if event.type == X.SelectionNotify and event.requestor == requestor:
                        if event.property == X.NONE:
                            return None
                        prop = requestor.get_full_property(into, X.AnyPropertyType)
                        return prop.value.decode("utf-8", "replace") if prop else None
                time.sleep(0.02)
            return None
        finally:
            requestor.destroy()
            self.d.flush()

    def pixels(self, w):
        g = w.get_geometry()
        img = w.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
        return g.width, g.height, img.data

    def close(self, w):
        ev = protocol.event.ClientMessage(window=w, client_type=self.wm_protocols,
                                          data=(32, [self.wm_delete, X.CurrentTime, 0, 0, 0]))
        w.send_event(ev, event_mask=X.NoEventMask)
        self.d.flush()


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


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def save_screenshot(window, path):
    _import_picture(str(window.id), path)


def save_screen(path):
    """The whole screen, for whoever looks at how the windows stand."""
    _import_picture("root", path)


def _import_picture(window, path):
    # A picture only helps whoever looks at a failure: not taking it fails
    # nothing.
    subprocess.run(["import", "-window", window, path], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Fields:
    """The main window's fields reached with the Tab key as a user would:
    the focus order is Combo1, Text1 ... Text7, and the focus starts in
    Text1. Field 0 is Combo1."""

    def __init__(self, screen, window):
        self.screen = screen
        self.window = window
        self.focus = 1

    def go(self, field):
        xdotool("windowfocus", "--sync", str(self.window.id))
        while self.focus < field:
            xdotool("key", "Tab")
            self.focus += 1
        while self.focus > field:
            xdotool("key", "shift+Tab")
            self.focus -= 1

    def choose(self, ohms):
        """Selects the list entry by the arrow keys; the list takes no
        typed characters."""
        self.go(0)
        xdotool("key", "Home", *["Down"] * IMPEDANCES.index(ohms))

    def put(self, field, text):
        self.go(field)
        xdotool("key", "ctrl+a", "BackSpace")
        if text:
            xdotool("type", "--delay", "20", "--", text)

    def enter(self, field, text):
        self.put(field, text)
        xdotool("key", "Return")

    def read_only(self, field):
        """The field's text, copied with Ctrl+A, Ctrl+C."""
        self.go(field)
        self.screen.take_clipboard()
        xdotool("key", "ctrl+a", "ctrl+c")
        if not wait_for(self.screen.clipboard_taken_back, bool, timeout=3):
            return None
        return self.screen.clipboard()


IMPEDANCES = [50, 75, 100, 150, 300]


def arguments():
    """The folder of the built programs and the one the screenshots go to,
    which is made if need be."""
    bin_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    return bin_dir, out_dir


def register(bin_dir, env, **run_options):
    subprocess.run([os.path.join(bin_dir, "velmora-regsvr"), os.path.join(bin_dir, "libgraphics.so")],
                   env=env, check=True, **run_options)


def program_environment(bin_dir, registry_prefix):
    """velmora's environment: a private registry holding the freshly built
    chart library, the Russian locale, and the X server instead of Qt's
    offscreen platform."""
    env = dict(os.environ)
    env["VELMORA_REGISTRY"] = tempfile.mkdtemp(prefix=registry_prefix)
    env["LANG"] = "ru_RU.UTF-8"
    env.pop("QT_QPA_PLATFORM", None)
    register(bin_dir, env)
    return env


@contextlib.contextmanager
def running_program(bin_dir, env):
    """velmora, started; killed on the way out if it is still running, so a
    failed check leaves no program behind."""
    app = subprocess.Popen([os.path.join(bin_dir, "velmora")], env=env)
    try:
        yield app
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()


def main_window_of(screen):
    main_window = screen.find(MAIN_TITLE)
    check(main_window is not None, "the main window did not appear")
    return main_window


def check_ended(app, when):
    """The program ends by itself, with status 0, once it has been told to
    (when says how)."""
    try:
        code = app.wait(timeout=5)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program did not end {when}")
    check(code == 0, f"the program ended with status {code}")


def close_program(screen, app, main_window):
    screen.close(main_window)
    check_ended(app, "when its main window was closed")


def run(main):
    """Runs a script's main, ending with status 1 and the reason on a failed
    check."""
    try:
        main()
    except Failure as f:
        print(f"end-to-end FAILED: {f}", file=sys.stderr)
        sys.exit(1)
