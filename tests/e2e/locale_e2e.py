#!/usr/bin/env python3
"""The program in the user's locale, end to end: a task added today is
listed at the next start and opens in the edit dialog. The program runs with
LC_ALL set to each locale; its INI file is read afterwards.

  locale_e2e.py <nudgel>
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = 30  # a limit for waiting on a window or an exit, never a delay
NUDGEL = os.path.abspath(sys.argv[1])

# The date text each locale's users read for a date, written out here rather
# than asked of the system.
LOCALES = {
    "ja_JP.UTF-8": lambda d: f"{d.year:04}/{d.month:02}/{d.day:02}",
    "cs_CZ.UTF-8": lambda d: f"{d.day}.{d.month}.{d.year:04}",
}


STARTED = []  # every process a case started, ended after the case


class Program:
    """One copy of the program in a directory of its own."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="nudgel-locale-e2e-")
        self.exe = os.path.join(self.dir, "nudgel")
        self.ini = os.path.join(self.dir, "nudgel.Ini")
        shutil.copy(NUDGEL, self.exe)

    def start(self, locale):
        env = dict(os.environ, LC_ALL=locale)
        self.proc = subprocess.Popen([self.exe], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        STARTED.append(self.proc)
        return self

    def wait(self):
        out, err = self.proc.communicate(timeout=TIMEOUT)
        return self.proc.returncode, err.decode()

    def file(self):
        with open(self.ini, encoding="utf-8") as f:
            return f.read()

    def write(self, text):
        with open(self.ini, "w", encoding="utf-8") as f:
            f.write(text)


def run(*command):
    subprocess.run(command, check=True, timeout=TIMEOUT)


def visible(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           capture_output=True, text=True, timeout=TIMEOUT).stdout.split()
    return found[0] if found else None


def first_window(*titles):
    """The first of these windows to be mapped: (title, id)."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        for title in titles:
            win = visible(title)
            if win:
                return title, win
        time.sleep(0.05)
    raise AssertionError(f"none of {titles} appeared")


def window(title):
    return first_window(title)[1]


def keys(win, *sequence):
    run("xdotool", "windowactivate", "--sync", win)
    run("xdotool", "key", "--clearmodifiers", *sequence)


def click(win, x, y):
    """A left click at a point of the window's client area."""
    run("xdotool", "windowactivate", "--sync", win)
    run("xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1")


def close_with_beenden(main):
    click(main, 4 + 50, 188 + 11)  # the middle of "&Beenden"


def task_added_today_is_due_and_edits(locale, written):
    today = datetime.date.today()
    p = Program()

    # First start: the welcome task only; add one for today and close.
    p.start(locale)
    main = window(r"Nudgel 2 - \[1 Task\(s\)\]")
    run("xdotool", "windowactivate", "--sync", main)
    run("xdotool", "type", "--delay", "5", "Zahnarzt anrufen")
    keys(main, "Return")
    window(r"Nudgel 2 - \[2 Task\(s\)\]")
    close_with_beenden(main)
    status, err = p.wait()
    assert status == 0, (status, err)
    rows = ("[Tasks]\nTaskCount=2\n"
            f"Date0={written(today)}\nMessage0=Zahnarzt anrufen\nEnabled0={{}}\n"
            "Date1=1.11.98\nMessage1=Welcome to Nudgel 2.0!\nEnabled1=1\n")
    assert p.file() == "[Settings]\nAutoDeactivateTasks=0\n" + rows.format(1), p.file()

    # Next start, with auto-deactivate on: the reminder window lists the task
    # and unticks it (the welcome task of 2098 is not due).
    p.write("[Settings]\nAutoDeactivateTasks=1\n" + rows.format(1))
    p.start(locale)
    keys(window("Aktuelle Termine - Nudgel"), "Escape")  # normal mode: on to the main window
    close_with_beenden(window(r"Nudgel 2 - \[2 Task\(s\)\]"))
    status, err = p.wait()
    assert status == 0, (status, err)
    assert p.file() == "[Settings]\nAutoDeactivateTasks=1\n" + rows.format(0), p.file()

    # Once more: nothing is due; the task opens in the edit dialog, whose OK
    # writes the picker's date and ticks the task.
    p.start(locale)
    main = window(r"Nudgel 2 - \[2 Task\(s\)\]")
    keys(main, "Tab", "Down", "Home", "alt+t")  # select the top row, edit it
    title, dialog = first_window("Task bearbeiten", "Nudgel")
    assert title == "Task bearbeiten", "an error box came instead of the edit dialog"
    keys(dialog, "Return")
    main = window(r"Nudgel 2 - \[2 Task\(s\)\]")
    assert visible("Nudgel") is None, "an error box is open"
    close_with_beenden(main)
    status, err = p.wait()
    assert status == 0, (status, err)
    assert p.file() == "[Settings]\nAutoDeactivateTasks=1\n" + rows.format(1), p.file()

if __name__ == "__main__":
    failed = 0
    for locale, written in LOCALES.items():
        try:
            task_added_today_is_due_and_edits(locale, written)
            print(f"ok   {locale}")
        except Exception as e:  # report every case, then fail as a whole
            failed += 1
            print(f"FAIL {locale}: {e!r}")
        for proc in STARTED:  # a failed case must not leave a window to the next one
            if proc.poll() is None:
                proc.kill()
                proc.wait(timeout=TIMEOUT)
        STARTED.clear()
    sys.exit(1 if failed else 0)
