#!/usr/bin/env python3
"""The program end to end: started from a copy in a fresh directory, driven
like a user with xdotool, its INI file read afterwards.

  program_e2e.py <nudgel>
"""
import datetime
import os
import sys
import threading
import time

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import (close, TIMEOUT, TODAY, Program, finish, keys, launch, run, run_cases, tasks, type_text, until, us_date,
                    turn_to, window, window_gone)


def mapped_windows_while(action):
    """Names of every window the window manager took on while `action` ran."""
    spy = launch("xprop", "-root", "-spy", "_NET_CLIENT_LIST", stderr=None, text=True)
    seen = []
    reader = threading.Thread(target=lambda: seen.extend(spy.stdout), daemon=True)
    reader.start()
    result = action()
    time.sleep(0.2)  # let the spy report what already happened
    spy.terminate()
    spy.wait(timeout=TIMEOUT)
    reader.join(timeout=5)
    ids = {w for line in seen for w in line.replace(",", " ").split() if w.startswith("0x")}
    initial = ids and seen[0]
    return result, [w for w in ids if initial and w not in seen[0]]


# ------------------------------------------------------------------ cases

def check_only_with_nothing_due_shows_nothing():
    before = tasks((us_date(TODAY + datetime.timedelta(days=30)), "Zukunft", True))
    p = Program(before)
    (status, err), new_windows = mapped_windows_while(lambda: p.start("/checkonly").wait())
    assert status == 0, (status, err)
    assert new_windows == [], f"windows appeared: {new_windows}"
    assert p.file() == "[Settings]\nAutoDeactivateTasks=0\n" + before, p.file()


def check_only_without_a_display():
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    idle = Program(tasks(("(01/01/20)", "geparkt", True)))
    status, err = idle.start("CHECKONLY", env=env).wait()
    assert status == 0 and err == "", (status, err)
    assert "AutoDeactivateTasks=0" in idle.file(), idle.file()

    before = tasks((us_date(TODAY), "heute", True))
    due = Program(before)
    status, err = due.start("CHECKONLY", env=env).wait()
    assert status != 0, status
    assert len(err.strip().splitlines()) == 1 and "DISPLAY" in err, err
    assert due.file() == before, "the file must stay untouched"


def a_directory_name_that_is_not_utf8_keeps_the_file_beside():
    # "Müller" in Windows-1252: the byte 0xFC is no UTF-8. The file beside the
    # program is the one used, and no other comes into being.
    p = Program()
    home = os.path.join(p.dir, "home")
    os.mkdir(home)
    exe_dir = os.path.join(os.fsencode(p.dir), b"M\xfcller")
    os.mkdir(exe_dir)
    exe = os.path.join(exe_dir, b"nudgel")
    os.rename(p.exe, exe)
    ini = os.path.join(exe_dir, b"nudgel.Ini")
    with open(ini, "w", encoding="utf-8") as f:
        f.write(tasks(("(01/01/20)", "geparkt", True)))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME")}
    env["HOME"] = home
    status, err = finish(launch(exe, "CHECKONLY", env=env))
    assert status == 0 and err == "", (status, err)
    with open(ini, encoding="utf-8") as f:
        assert "AutoDeactivateTasks=0" in f.read(), "the save did not reach the file beside the program"
    assert os.listdir(home) == [], os.listdir(home)


def check_only_that_changes_nothing_writes_nothing():
    # A file already as the save would write it is left alone: same inode,
    # same modification time, no temporary file beside it.
    before = "[Settings]\nAutoDeactivateTasks=0\n" + tasks((us_date(TODAY + datetime.timedelta(days=30)), "Zukunft", True))
    p = Program(before)
    old = os.stat(p.ini)
    os.utime(p.ini, ns=(old.st_atime_ns, old.st_mtime_ns - 10**9))  # a second back, so a rewrite would show
    old = os.stat(p.ini)
    status, err = p.start("CHECKONLY").wait()
    assert status == 0 and err == "", (status, err)
    new = os.stat(p.ini)
    assert (new.st_ino, new.st_mtime_ns) == (old.st_ino, old.st_mtime_ns), "the file was written"
    assert p.file() == before, p.file()
    assert sorted(os.listdir(p.dir)) == ["nudgel", "nudgel-windows.so", "nudgel.Ini"], os.listdir(p.dir)


def check_only_reminder_then_escape_stores_the_row_unticked():
    p = Program(tasks((us_date(TODAY), "Zahnarzt", True), ("12/24/99", "später", True),
                      settings="AutoDeactivateTasks=1"))
    p.start("CHECKONLY")
    reminders = window("Aktuelle Termine - Nudgel")
    turn_to(reminders)
    keys(reminders, "Escape")
    status, err = p.wait()
    assert status == 0, (status, err)
    assert p.file() == "[Settings]\nAutoDeactivateTasks=1\n" + tasks(
        (us_date(TODAY), "Zahnarzt", False), ("12/24/99", "später", True)), p.file()


def close_with_two_tasks(p, main, *rows):
    """Once the added task shows, Alt+F4 ends the program, which leaves these rows."""
    window(r"Nudgel 2 - \[2 Task\(s\)\]")
    close(main)
    status, err = p.wait()
    assert status == 0, (status, err)
    assert p.file() == "[Settings]\nAutoDeactivateTasks=0\n" + tasks(*rows), p.file()


def first_start_then_add_with_enter_and_close():
    p = Program()
    p.start()
    main = window(r"Nudgel 2 - \[1 Task\(s\)\]")
    type_text(main, "Muell rausbringen")
    keys(main, "Return")
    close_with_two_tasks(p, main, (us_date(TODAY), "Muell rausbringen", True), ("1.11.98", "Welcome to Nudgel 2.0!", True))


def unadded_task_is_asked_for_on_close():
    p = Program(tasks(("(x)", "alt", True)))
    p.start()
    main = window(r"Nudgel 2 - \[1 Task\(s\)\]")
    type_text(main, "vergessen")
    close(main)
    keys(window("Warning"), "Escape")  # Cancel: the window stays
    window_gone("Warning")
    assert p.proc.poll() is None, "the program ended on Cancel"
    window(r"Nudgel 2 - \[1 Task\(s\)\]")
    close(main)
    keys(window("Warning"), "Return")  # Yes: added, then closed
    status, err = p.wait()
    assert status == 0, (status, err)
    assert "Message0=vergessen\n" in p.file() and "TaskCount=2\n" in p.file(), p.file()


def alt_with_a_letter_types_nothing():
    # Alt+L is the shortcut of "Task &löschen", disabled with no row selected;
    # Alt+Q belongs to no control. Neither may put its letter into the field.
    p = Program(tasks(("(x)", "alt", True)))
    p.start()
    main = window(r"Nudgel 2 - \[1 Task\(s\)\]")
    keys(main, "alt+l", "alt+q")
    type_text(main, "Arzt")
    keys(main, "alt+l", "alt+q", "alt+h")  # Alt+H adds what is in the field
    window(r"Nudgel 2 - \[2 Task\(s\)\]")
    close(main)  # a letter left in the field would bring the close guard's question
    status, err = p.wait()
    assert status == 0, (status, err)
    assert p.file() == "[Settings]\nAutoDeactivateTasks=0\n" + tasks(
        (us_date(TODAY), "Arzt", True), ("(x)", "alt", True)), p.file()


def calendars():
    """The ids of the program's mapped windows that carry no title of the program's own (X shows them
    under the executable's name): its drop-down calendar, when one is open."""
    ids = run("xdotool", "search", "--onlyvisible", "--classname", "nudgel", capture_output=True, text=True).stdout.split()
    names = {w: run("xdotool", "getwindowname", w, capture_output=True, text=True).stdout.strip() for w in ids}
    return [w for w, name in names.items() if name in ("", "nudgel")]


def picker_keys_open_the_calendar_and_a_task_added_next_is_dated_today():
    # Alt+Down once stepped the year back: the next task was due at once.
    p = Program(tasks(("(x)", "alt", True)))
    p.start()
    main = window(r"Nudgel 2 - \[1 Task\(s\)\]")
    keys(main, "shift+Tab")  # from the message field back to the date picker
    for key in ("alt+Down", "F4"):
        keys(main, key)
        until(f"the calendar to drop down on {key}", calendars)
        run("xdotool", "key", "--clearmodifiers", "Escape", check=True)  # to the calendar, which has the keyboard
        until(f"the calendar to close on Escape after {key}", lambda: not calendars())
    keys(main, "Tab")  # the message field follows the picker
    type_text(main, "nach dem Kalender")
    keys(main, "Return")
    close_with_two_tasks(p, main, (us_date(TODAY), "nach dem Kalender", True), ("(x)", "alt", True))


CASES = [check_only_with_nothing_due_shows_nothing, check_only_without_a_display, check_only_that_changes_nothing_writes_nothing,
         check_only_reminder_then_escape_stores_the_row_unticked, first_start_then_add_with_enter_and_close,
         unadded_task_is_asked_for_on_close, alt_with_a_letter_types_nothing,
         picker_keys_open_the_calendar_and_a_task_added_next_is_dated_today,
         a_directory_name_that_is_not_utf8_keeps_the_file_beside]

if __name__ == "__main__":
    run_cases((case.__name__, case) for case in CASES)
