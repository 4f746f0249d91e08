#!/usr/bin/python3
"""Drives the band of the real velmora under an X server, with real keys.

Started by CTest through xvfb-run. Opens a peer's 1-port measurement from
the command line, moves the band window's marker with the mouse and with
Home, End and PageDown and reads the load the main window took and the
frequency the line window took through the clipboard; opens the line and
chart windows and checks that no two windows cover each other; exports the
table, saves a session, moves the marker, reopens the session and finds
the marker back; opens a 2-port file (choosing S22 in its dialog) and a
broken file (one file-error box, the measurement stays). Leaves a
screenshot of all the windows together.

usage: e2e_band_window.py <bin dir> <output dir>
"""

import os
import shutil
import subprocess
import tempfile
import time

from e2e_support import (MAIN_TITLE, Fields, Screen, arguments, check, close_program, main_window_of, program_environment, run,
                         save_screen, save_screenshot, wait_for, xdotool)

BAND_TITLE = "ДИАПАЗОН"
LINE_TITLE = "ЛИНИЯ И ПОТЕРИ"
CHART_TITLE = "КРУГОВАЯ ДИАГРАММА"
ERROR_TITLE = "ОШИБКА ФАЙЛА"
PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rf", "touchstone", "scikit-rf", "skrf", "io",
                    "tests", "ts")


def number(text):
    try:
        return float((text or "").replace(",", "."))
    except ValueError:
        return None


def frame(screen, window):
    g = window.get_geometry()
    t = window.translate_coords(screen.root, 0, 0)
    return -t.x, -t.y, g.width, g.height


def overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
    return w > 0 and h > 0


def focus(window):
    xdotool("windowfocus", "--sync", str(window.id))


def menu_entry(screen, main_window, index):
    """An entry of the menu "Данные" by the keyboard: Alt, two to the right,
    then down (the first Down opens the menu on its first entry)."""
    focus(main_window)
    xdotool("key", "alt")
    time.sleep(0.2)
    xdotool("key", "Right", "Right")
    time.sleep(0.2)
    xdotool("key", *["Down"] * (index + 1))
    xdotool("key", "Return")


def answer_file_dialog(screen, title, path):
    dialog = screen.find(title)
    check(dialog is not None, f"the dialog {title!r} did not open")
    focus(dialog)
    xdotool("key", "ctrl+a", "BackSpace")
    xdotool("type", "--delay", "10", "--", path)
    # The dialog's completer may still be busy with the folder (slow under
    # the sanitizers) and take the first Return for its own popup: press
    # again while the dialog stays.
    closed = False
    for _ in range(3):
        time.sleep(0.3)
        xdotool("key", "Return")
        if wait_for(lambda: screen.find(title, timeout=0.1), lambda w: w is None, timeout=8) is None:
            closed = True
            break
        focus(dialog)
    check(closed, f"the dialog {title!r} stayed open")


def main():
    bin_dir, out_dir = arguments()
    work = tempfile.mkdtemp(prefix="velmora-e2e-band-")
    antenna = os.path.join(work, "antenna.ts")
    amplifier = os.path.join(work, "amplifier.s2p")
    broken = os.path.join(work, "broken.s1p")
    shutil.copy(os.path.join(PEER, "ex_7.ts"), antenna)
    shutil.copy(os.path.join(PEER, "ex_18.s2p"), amplifier)
    with open(broken, "w") as f:
        f.write("# MHz S RI R 50\n100 0.5 0.1\n110 0.5\n")
    env = program_environment(bin_dir, "velmora-e2e-band-registry-")
    env["XDG_CONFIG_HOME"] = os.path.join(work, "config")

    screen = Screen()
    app = subprocess.Popen([os.path.join(bin_dir, "velmora"), antenna], env=env)
    try:
        main_window = main_window_of(screen)
        band = screen.find(BAND_TITLE)
        check(band is not None, "velmora FILE did not open the band window")
        fields = Fields(screen, main_window)

        # ex_7 holds Z = 74.25/-4, 60/-22, 53.025/-45, 30/-62, 0.75/-89 ohm
        # at 100 ... 500 MHz: the marker starts on the first.
        r = wait_for(lambda: number(fields.read_only(1)), lambda v: v is not None and abs(v - 74.07) < 0.01)
        check(r is not None and abs(r - 74.07) < 0.01, f"the first point's load is not in the main window: R {r}")

        # A click in the middle of the plot: the point nearest 300 MHz.
        x, y, w, h = frame(screen, band)
        xdotool("mousemove", "--window", str(band.id), str(w // 2), str(h // 3))
        xdotool("click", "1")
        r = wait_for(lambda: number(fields.read_only(1)), lambda v: v is not None and abs(v - 37.49) < 0.01)
        check(r is not None and abs(r - 37.49) < 0.01, f"the click did not put the marker on 300 MHz: R {r}")

        for keys, expected, what in ((["End"], 0.01, "End"), (["Home"], 74.07, "Home"),
                                     (["End", "Page_Down"], 14.08, "PageDown from the end")):
            focus(band)
            xdotool("key", *keys)
            r = wait_for(lambda: number(fields.read_only(1)), lambda v: v is not None and abs(v - expected) < 0.01)
            check(r is not None and abs(r - expected) < 0.01, f"{what} left the load at R {r}, not {expected}")

        # The line window's frequency follows the marker (400 MHz).
        focus(main_window)
        xdotool("key", "--clearmodifiers", "ctrl+l")
        line = screen.find(LINE_TITLE)
        check(line is not None, "Ctrl+L did not open the line window")
        focus(line)
        screen.take_clipboard()
        xdotool("key", "ctrl+a", "ctrl+c")
        wait_for(screen.clipboard_taken_back, bool, timeout=3)
        frequency = number(screen.clipboard())
        check(frequency == 400, f"the line window's frequency is {frequency}, not the marker's 400")
        focus(main_window)
        xdotool("key", "--clearmodifiers", "ctrl+d")
        chart = screen.find(CHART_TITLE)
        check(chart is not None, "Ctrl+D did not open the chart window")

        # Five windows beside each other, none over another.
        time.sleep(0.5)
        windows = {title: screen.find(title) for title in
                   (MAIN_TITLE, "График напряжения в линии", LINE_TITLE,
                    CHART_TITLE, BAND_TITLE)}
        frames = {title: frame(screen, window) for title, window in windows.items()}
        titles = list(frames)
        for i, a in enumerate(titles):
            for b in titles[i + 1:]:
                check(not overlap(frames[a], frames[b]), f"{a} {frames[a]} covers {b} {frames[b]}")
        save_screen(os.path.join(out_dir, "band-all-windows.png"))
        save_screenshot(band, os.path.join(out_dir, "band-window.png"))

        # The table for spreadsheets, under the Russian comma: ';' between cells.
        table = os.path.join(work, "band.csv")
        menu_entry(screen, main_window, 2)
        answer_file_dialog(screen, "Экспорт таблицы", table)
        check(wait_for(lambda: os.path.exists(table), bool), "the table was not written")
        with open(table, encoding="utf-8", newline="") as f:
            rows = f.read().split("\r\n")
        check(rows[0].startswith("Частота, МГц;КСВ;"), f"the table starts {rows[0]!r}")
        check(rows[1].startswith("100;1,4"), f"the first row is {rows[1]!r}")

        # A session, then the marker elsewhere, then the session again.
        session = os.path.join(work, "work.velmora")
        focus(main_window)
        xdotool("key", "--clearmodifiers", "ctrl+s")
        answer_file_dialog(screen, "Сохранить сеанс", session)
        check(wait_for(lambda: os.path.exists(session), bool), "the session was not written")
        with open(session, encoding="utf-8") as f:
            text = f.read()
        check("marker.frequency = 400000000\n" in text and f"measurement.path = {antenna}\n" in text,
              f"the session holds:\n{text}")
        focus(band)
        xdotool("key", "Home")
        wait_for(lambda: number(fields.read_only(1)), lambda v: v is not None and abs(v - 74.07) < 0.01)
        menu_entry(screen, main_window, 4)
        answer_file_dialog(screen, "Открыть сеанс", session)
        r = wait_for(lambda: number(fields.read_only(1)), lambda v: v is not None and abs(v - 14.08) < 0.01)
        check(r is not None and abs(r - 14.08) < 0.01, f"the session did not bring the marker back: R {r}")

        # A 2-port file asks which reflection; S22 of ex_18 is 0.66/-14.
        focus(main_window)
        xdotool("key", "--clearmodifiers", "ctrl+o")
        answer_file_dialog(screen, "Открыть измерение", amplifier)
        chooser = screen.find("ВЫБОР ПАРАМЕТРА")
        check(chooser is not None, "a 2-port file did not ask which reflection")
        focus(chooser)
        xdotool("key", "Down", "Return")
        r = wait_for(lambda: number(fields.read_only(1)), lambda v: v is not None and abs(v - 182.3) < 0.1)
        check(r is not None and abs(r - 182.3) < 0.1, f"S22 is not the load: R {r}")

        # A broken file: one box, and the measurement stays.
        focus(main_window)
        xdotool("key", "--clearmodifiers", "ctrl+o")
        answer_file_dialog(screen, "Открыть измерение", broken)
        box = screen.find(ERROR_TITLE)
        check(box is not None, "a broken file gave no file-error box")
        save_screenshot(box, os.path.join(out_dir, "band-file-error.png"))
        focus(box)
        xdotool("key", "Return")
        check(wait_for(lambda: screen.find(ERROR_TITLE, timeout=0.1), lambda w: w is None) is None,
              "the file-error box stayed")
        check(screen.find(ERROR_TITLE, timeout=0.5) is None, "more than one file-error box")
        r = number(fields.read_only(1))
        check(r is not None and abs(r - 182.3) < 0.1, f"the broken file changed the load: R {r}")

        close_program(screen, app, main_window)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("end-to-end band: file, marker, windows, table, session, 2-port and broken file passed")


if __name__ == "__main__":
    run(main)
