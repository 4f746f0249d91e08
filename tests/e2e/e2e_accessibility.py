#!/usr/bin/python3
"""What a screen reader gets from the real velmora, through AT-SPI.

Started by CTest through xvfb-run and dbus-run-session (a private session
bus, on which the accessibility bus starts on demand). Starts velmora with
Qt's AT-SPI bridge on, finds it among the desktop's applications and reads
its tree as Orca would: the main window is a frame named by its title, the
wave impedance list a combo box named for its purpose, every text field of
the main and line windows carries its caption as name, and the Smith chart
(opened with Ctrl+D from the line window) is named and describes the load.

usage: e2e_accessibility.py <bin dir> <output dir>
"""

import os
import time

import pyatspi

from e2e_support import (MAIN_TITLE, Failure, Screen, arguments, check, close_program, main_window_of,
                         program_environment, run, running_program, save_screen, xdotool)


def application(pid, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    raise Failure("velmora never appeared on the accessibility bus")


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def frame(app, title, timeout=8.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.name == title:
                return child
        time.sleep(0.2)
    raise Failure(f"no window named {title!r} on the accessibility bus")


def named_fields(window):
    return [(n.getRoleName(), n.name) for n in walk(window) if n.getRoleName() in ("text", "combo box")]


def main():
    bin_dir, out_dir = arguments()
    env = program_environment(bin_dir, "velmora-e2e-a11y-")
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    screen = Screen()
    with running_program(bin_dir, env) as app:
        main_window = main_window_of(screen)
        tree = application(app.pid)
        forma = frame(tree, MAIN_TITLE)
        check(forma.getRoleName() == "frame", f"the main window's role is {forma.getRoleName()!r}")
        fields = named_fields(forma)
        check(("combo box", "волновое сопротивление линии") in fields, f"the wave impedance list: {fields}")
        texts = [name for role, name in fields if role == "text"]
        check(len(texts) == 7 and all(texts), f"the main window's fields: {texts}")
        check("коэффициент стоячей волны" in texts, f"the VSWR field: {texts}")

        xdotool("windowfocus", "--sync", str(main_window.id))
        xdotool("key", "ctrl+l")
        line = frame(tree, "ЛИНИЯ И ПОТЕРИ")
        line_texts = [name for role, name in named_fields(line) if role == "text"]
        check(len(line_texts) == 20 and all(line_texts), f"the line window's fields: {line_texts}")
        check("частота, МГц" in line_texts, f"the frequency field: {line_texts}")

        # The menu's key from the line window, which has the focus now.
        xdotool("key", "ctrl+d")
        chart_window = frame(tree, "КРУГОВАЯ ДИАГРАММА")
        charts = [n for n in walk(chart_window) if n.name == "круговая диаграмма"]
        check(charts, "the Smith chart has no name")
        description = charts[0].description
        check(description.startswith("нагрузка: R 50 Ω, X 0 Ω, КСВ 1"), f"the Smith chart says {description!r}")
        print(f"AT-SPI: {len(fields)} main fields, {len(line_texts)} line fields, chart: {description}")
        save_screen(os.path.join(out_dir, "accessibility.png"))
        close_program(screen, app, main_window)


if __name__ == "__main__":
    run(main)
