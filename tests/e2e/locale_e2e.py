#!/usr/bin/env python3
"""The program in the user's locale, end to end: a task added today is
listed at the next start and opens in the edit dialog. The program runs with
LC_ALL set to each locale; its INI file is read afterwards.

  locale_e2e.py <nudgel>
"""
import datetime
import functools
import os
import sys

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import Program, click, keys, run_cases, type_text, until, window, windows, write

# The date text each locale's users read for a date, written out here rather
# than asked of the system.
LOCALES = {
    "ja_JP.UTF-8": lambda d: f"{d.year:04}/{d.month:02}/{d.day:02}",
    "cs_CZ.UTF-8": lambda d: f"{d.day}.{d.month}.{d.year:04}",
}


def in_locale(locale):
    return dict(os.environ, LC_ALL=locale)


def first_window(*titles):
    """The first of these windows to be mapped: (title, id)."""
    def find():
        for title in titles:
            found = windows(title)
            if found:
                return title, found[0]
    return until(f"one of the windows {titles}", find)


def close_with_beenden(main):
    click(main, 4 + 50, 188 + 11)  # the middle of "&Beenden"


def task_added_today_is_due_and_edits(locale, written):
    today = datetime.date.today()
    p = Program(prefix="nudgel-locale-e2e-")

    # First start: the welcome task only; add one for today and close.
    p.start(env=in_locale(locale))
    main = window(r"Nudgel 2 - \[1 Task\(s\)\]")
    type_text(main, "Zahnarzt anrufen")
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
    write(p.ini, "[Settings]\nAutoDeactivateTasks=1\n" + rows.format(1))
    p.start(env=in_locale(locale))
    keys(window("Aktuelle Termine - Nudgel"), "Escape")  # normal mode: on to the main window
    close_with_beenden(window(r"Nudgel 2 - \[2 Task\(s\)\]"))
    status, err = p.wait()
    assert status == 0, (status, err)
    assert p.file() == "[Settings]\nAutoDeactivateTasks=1\n" + rows.format(0), p.file()

    # Once more: nothing is due; the task opens in the edit dialog, whose OK
    # writes the picker's date and ticks the task.
    p.start(env=in_locale(locale))
    main = window(r"Nudgel 2 - \[2 Task\(s\)\]")
    keys(main, "Tab", "Down", "Home", "alt+t")  # select the top row, edit it
    title, dialog = first_window("Task bearbeiten", "Nudgel")
    assert title == "Task bearbeiten", "an error box came instead of the edit dialog"
    keys(dialog, "Return")
    main = window(r"Nudgel 2 - \[2 Task\(s\)\]")
    assert not windows("Nudgel"), "an error box is open"
    close_with_beenden(main)
    status, err = p.wait()
    assert status == 0, (status, err)
    assert p.file() == "[Settings]\nAutoDeactivateTasks=1\n" + rows.format(1), p.file()


if __name__ == "__main__":
    run_cases((locale, functools.partial(task_added_today_is_due_and_edits, locale, written))
              for locale, written in LOCALES.items())
