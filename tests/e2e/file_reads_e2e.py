#!/usr/bin/env python3
"""A start reads its INI file once: the program traced with strace, its opens
of the file counted, not timed. The check at login that finds a task due goes
on to the reminder window with what it read; a normal start reads once too.

  file_reads_e2e.py <nudgel>
"""
import datetime
import os
import re
import sys

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import Program, keys, launch, run_cases, tasks, turn_to, until, us_date, window, window_gone

PAST = us_date(datetime.date.today() - datetime.timedelta(days=3))
FUTURE = us_date(datetime.date.today() + datetime.timedelta(days=300))


def traced(program, *args):
    """The program started under strace; the trace goes to a file beside it."""
    program.trace = os.path.join(program.dir, "trace")
    # LeakSanitizer (in a sanitizer build) needs ptrace itself, which strace holds.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    program.proc = launch("strace", "-f", "-qq", "-e", "trace=open,openat,flock", "-o", program.trace, program.exe, *args,
                          env=dict(os.environ, LC_ALL="C.UTF-8", ASAN_OPTIONS=asan))
    return program


def reads(program):
    """How often the INI file was opened so far, for reading and for writing.
    The open that only takes the file's lock (the next call on its descriptor
    is flock) reads nothing and is not counted."""
    with open(program.trace, encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    opens = []
    for at, line in enumerate(lines):
        if not re.search(r'open(at)?\(.*"%s"' % re.escape(program.ini), line):
            continue
        pid, fd = line.split()[0], line.rsplit("=", 1)[-1].strip()
        later = [other for other in lines[at + 1:] if other.startswith(pid + " ") and f"({fd}" in other]
        if not (later and later[0].split(None, 1)[1].startswith(f"flock({fd}, LOCK_EX")):
            opens.append(line)
    read_only = [line for line in opens if "O_RDONLY" in line]
    return len(read_only), len(opens) - len(read_only)


def check_at_login_with_a_task_due():
    program = traced(Program(tasks((PAST, "fällig", True), (FUTURE, "später", True))), "CHECKONLY")
    reminder = window("Aktuelle Termine - Nudgel")
    assert reads(program) == (1, 0), "opens of the file by the time the reminder shows: %s" % (reads(program),)
    turn_to(reminder)
    keys(reminder, "Escape")  # in check-only mode Esc ends the program
    window_gone("Aktuelle Termine - Nudgel")
    status, _ = program.wait()
    assert status == 0, status


def check_at_login_with_nothing_due():
    program = traced(Program(tasks((FUTURE, "später", True), settings="AutoDeactivateTasks=0")), "CHECKONLY")
    status, _ = program.wait()
    assert status == 0, status
    assert reads(program) == (1, 0), "opens of the file: %s" % (reads(program),)


# What a window needs and the check at login does not: the windows module,
# Qt's GUI libraries, X11 and OpenGL, the sound library.
WINDOW_LIBRARIES = re.compile(r"nudgel-windows|libQt6(Gui|Widgets|Network|DBus|XcbQpa)|libdbus|libX11|libxcb|libGL|libEGL|"
                              r"libcanberra|libasound")


def check_at_login_maps_no_window_library():
    program = Program(tasks((FUTURE, "später", True)))
    program.start("CHECKONLY", env=dict(os.environ, LD_DEBUG="files"))
    status, err = program.wait()
    assert status == 0, status
    loaded = [line for line in err.splitlines() if "calling init:" in line]
    assert loaded, "the loader's trace is there"
    mapped = [line for line in loaded if WINDOW_LIBRARIES.search(line)]
    assert not mapped, "window libraries in the check at login: %s" % mapped


def start_without_the_windows_module():
    program = Program(tasks((FUTURE, "später", True)))
    before = program.file()
    os.remove(os.path.join(program.dir, "nudgel-windows.so"))
    status, err = program.start().wait()
    assert status == 1, status
    assert re.fullmatch(r"nudgel: Die Fenster des Programms können nicht geladen werden: .*nudgel-windows\.so.*\n", err), err
    assert program.file() == before, "the file as it was"


def normal_start():
    program = traced(Program(tasks((FUTURE, "später", True))))
    window("Nudgel 2 - \\[1 Task\\(s\\)\\]")
    assert reads(program) == (1, 0), "opens of the file by the time the main window shows: %s" % (reads(program),)


run_cases([
    ("the check at login with a task due reads the file once", check_at_login_with_a_task_due),
    ("the check at login with nothing due reads it once and writes nothing", check_at_login_with_nothing_due),
    ("a normal start reads the file once", normal_start),
    ("the check at login with nothing due maps no window library", check_at_login_maps_no_window_library),
    ("a start that cannot load the windows says so in one line", start_without_the_windows_module),
])
