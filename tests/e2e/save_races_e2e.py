#!/usr/bin/env python3
"""Another program in the last moment: a save of an editor that lands after
the program's last look, before its rename or (in place) before its first
byte, is never written over; the roll-back of a journal goes into the file
the journal names, though an editor put another file in its name meanwhile;
and a second start never waits for good on a first program that is stopped
with its queue of connections full.

The moment is made with strace, as the fault tests make theirs: a delay
injected at one system call of the program, and the other program's save
done while the program waits in it (seen in /proc/<pid>/syscall).

  save_races_e2e.py <nudgel> [case ...]
"""
import os
import platform
import signal
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import TIMEOUT, Program, home_env, journals_in, keys, launch, run_cases, turn_to, until, window

FUTURE = "12/31/2099"  # mm/dd/yy under C.UTF-8: never due, so the check saves and ends
NOTES = "[Notes]\n" + "".join("n%d=%s\n" % (i, "alt-%d-" % i * 8) for i in range(300))
# The check adds its setting: it saves, and rewrites every byte after the first line.
GROWS = "[Tasks]\n; alt\nTaskCount=1\nDate0=%s\nMessage0=m\nEnabled0=1\n%s" % (FUTURE, NOTES)
EDITED = ("[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount=1\nDate0=%s\nMessage0=vom Editor\nEnabled0=1\n"
          % FUTURE).encode()
DELAY_US = 20 * 1000000  # the program's wait at the injected call: the other program's save comes first
SYSCALLS = {  # the numbers /proc/<pid>/syscall shows
    "x86_64": {"openat": 257, "rename": 82, "renameat2": 316, "fsync": 74, "unlink": 87, "unlinkat": 263},
    "aarch64": {"openat": 56, "renameat2": 276, "fsync": 82, "unlinkat": 35},
}.get(platform.machine())


class Case:
    """The program in a directory of its own, its home (and runtime directory) beside."""

    def __init__(self, text, second_link=False):
        self.program = Program(text)
        self.dir, self.ini = self.program.dir, self.program.ini
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home, 0o700)
        self.second = os.path.join(self.dir, "second.Ini")
        if second_link:
            os.link(self.ini, self.second)

    def start(self, *prefix, args=("CHECKONLY",), display=False):
        # The home is the runtime directory too: a private one, where the first program listens.
        env = dict(home_env(self.home, display=display or not args), XDG_RUNTIME_DIR=self.home)
        return launch(*prefix, self.program.exe, *args, env=env)

    def data(self, path=None):
        with open(path or self.ini, "rb") as f:
            return f.read()

    def journals(self):
        return journals_in(self.dir, self.home)


def delayed(call, when=1, path=None):
    """strace holding the program DELAY_US at the `when`th call of `call` (of the path, where given)."""
    only = ["-P", path] if path else []
    return ["strace", "-f", "-qq", "-o", "/dev/null", *only, "-e", "trace=" + call,
            "-e", "inject=%s:delay_enter=%d:when=%d" % (call, DELAY_US, when)]


def traced_program(tracer, exe):
    """The program strace started (a descendant running exe), once it runs."""
    def descendants(pid):
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            return []
        return children + [d for c in children for d in descendants(c)]

    def program():
        for pid in descendants(tracer.pid):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    if f.read().split(b"\0")[0] == os.fsencode(exe):
                        return pid
            except OSError:
                pass
        return None
    return until("the program under strace", program)


def in_call(pid, names, path=None):
    """Whether the program waits in one of the calls (at the path, where given: its first argument's string)."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    if not fields or not fields[0].isdigit() or int(fields[0]) not in [SYSCALLS[n] for n in names if n in SYSCALLS]:
        return False
    if path is None:
        return True
    try:  # openat(dirfd, path, ...): the second argument
        with open("/proc/%d/mem" % pid, "rb") as mem:
            mem.seek(int(fields[2], 16))
            return mem.read(4096).split(b"\0", 1)[0] == os.fsencode(path)
    except (OSError, ValueError, OverflowError):
        return False


def editor_saves(path, data, in_place):
    """An editor's save: into the same inode (as cat > does), or a new file renamed over the name."""
    if in_place:
        with open(path, "r+b") as f:
            f.write(data)
            f.truncate()
        return
    with open(path + ".editor", "wb") as f:
        f.write(data)
    os.rename(path + ".editor", path)


def finished(proc):
    out, err = proc.communicate(timeout=TIMEOUT + DELAY_US // 1000000)
    return proc.returncode, err.decode("utf-8", "replace")


# ---------------------------------------------------------------- the last moment

LAST_MOMENTS = [
    # (what, a second name: written in place, the call the program waits at, the editor writes in place)
    ("before the rename, the editor renaming", False, "rename,renameat2", ("rename", "renameat2"), False),
    ("before the rename, the editor writing in place", False, "rename,renameat2", ("rename", "renameat2"), True),
    ("in place, across the journal's sync, the editor writing in place", True, "fsync", ("fsync",), True),
]


def a_save_in_the_last_moment_is_never_written_over():
    """The editor's save while the program waits after its last look: the
    file holds what the editor wrote afterwards (the check has no change of
    its own to put in), no journal and no new file stay."""
    failures = []
    for what, link, call, names, in_place in LAST_MOMENTS:
        case = Case(GROWS, second_link=link)
        proc = case.start(*delayed(call))
        pid = traced_program(proc, case.program.exe)
        until("the program in %s" % call, lambda: in_call(pid, names))
        editor_saves(case.ini, EDITED, in_place)
        status, err = finished(proc)
        problems = []
        if status != 0:
            problems.append("ended with %s: %s" % (status, err.strip()))
        if case.data() != EDITED:
            problems.append("the editor's save is lost: %r" % case.data()[:120])
        if case.journals() or sorted(os.listdir(case.dir)) != sorted(
                ["nudgel", "nudgel-windows.so", "home", "nudgel.Ini"] + (["second.Ini"] if link else [])):
            problems.append("left behind: %s %s" % (case.journals(), os.listdir(case.dir)))
        if problems:
            failures.append("%s: %s" % (what, "; ".join(problems)))
    assert not failures, "\n  ".join([""] + failures)


# A task due long ago, ticked off by the check (auto-deactivate), and the editor's version with a task added.
DUE = "[Settings]\nAutoDeactivateTasks=1\n[Tasks]\nTaskCount=1\nDate0=01/01/20\nMessage0=fällig\nEnabled0=1\n" + NOTES
DUE_EDITED = DUE.replace("TaskCount=1\n", "TaskCount=2\n").replace(
    "Enabled0=1\n", "Enabled0=1\nDate1=%s\nMessage1=vom Editor\nEnabled1=1\n" % FUTURE).encode()


def a_save_right_after_the_write_is_merged_at_once():
    """Written in place (a second name), and an editor's save by rename
    comes right after the bytes are in, while the journal goes: the program
    finds the other file in the name and merges with it at once, so the
    file holds the editor's task and the check's tick taken off."""
    case = Case(DUE, second_link=True)
    info = os.stat(case.ini)
    journal = os.path.join(case.dir, ".nudgel-journal-%d-%d" % (info.st_dev, info.st_ino))
    proc = case.start(*delayed("unlink,unlinkat", path=journal), display=True)
    pid = traced_program(proc, case.program.exe)
    reminder = window("Aktuelle Termine - Nudgel")
    turn_to(reminder)
    keys(reminder, "Escape")  # in check-only mode it saves and ends
    until("the journal's removal", lambda: in_call(pid, ("unlink", "unlinkat")))
    editor_saves(case.ini, DUE_EDITED, in_place=False)
    status, err = finished(proc)
    assert status == 0, (status, err)
    text = case.data().decode()
    row = text[:text.index("=fällig\n")].rsplit("Message", 1)[1]
    assert "=vom Editor\n" in text, "the editor's task is lost: %r" % text[:200]
    assert "Enabled%s=0\n" % row in text, "the check's tick taken off is lost: %r" % text[:300]
    assert not case.journals(), case.journals()


# ---------------------------------------------------------------- the roll-back

def the_roll_back_goes_into_the_file_its_journal_names():
    """Killed while it wrote in place (the new bytes in, the journal still
    there), then at the next start an editor's save by rename comes between
    the roll-back's open of the file and anything later: the editor's file
    stays as the editor wrote it, the torn file under the second name gets
    its old bytes back, and the journal is gone."""
    case = Case(GROWS, second_link=True)
    killer = case.start("strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=fsync:signal=KILL:when=3")
    status, _ = finished(killer)
    assert status in (-9, 137) and len(case.journals()) == 1, (status, case.journals())
    assert case.data() != GROWS.encode(), "the kill came before the new bytes"
    # The third open of the file (the lock has the first): the old roll-back's write, or the read after the roll-back.
    proc = case.start(*delayed("openat", when=3, path=case.ini))
    pid = traced_program(proc, case.program.exe)
    until("the third open of the file", lambda: in_call(pid, ("openat",), case.ini))
    editor_saves(case.ini, EDITED, in_place=False)
    status, err = finished(proc)
    assert status == 0, (status, err)
    assert case.data() == EDITED, "the editor's file was written over: %r" % case.data()[:120]
    assert case.data(case.second) == GROWS.encode(), "the torn file is not rolled back: %r" % case.data(
        case.second)[:120]
    assert not case.journals(), case.journals()


# ---------------------------------------------------------------- a stopped first program

def a_second_start_does_not_wait_for_a_stopped_first_program():
    """The first program stopped (SIGSTOP, as a debugger holds it) with its
    queue of connections full: a check started then ends by itself, saying
    that the first one does not answer, and the file stays as it was."""
    case = Case(GROWS)
    first = case.start(args=())
    channel = os.path.join(case.home, "nudgel-%d.socket" % first.pid)
    until("the first program's channel", lambda: os.path.exists(channel))
    os.kill(first.pid, signal.SIGSTOP)
    waiting = []
    try:
        while len(waiting) < 64:
            client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            client.setblocking(False)
            if client.connect_ex(channel) != 0:
                client.close()
                break
            waiting.append(client)
        assert len(waiting) < 64, "the queue never filled"
        before = case.data()
        second = case.start()
        try:
            # Generous: the second start asks again for some seconds before it gives up.
            out, err = second.communicate(timeout=10 * TIMEOUT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the second start waits for the stopped program")
        err = err.decode("utf-8", "replace")
        assert second.returncode == 1 and "Es antwortet nicht" in err, (second.returncode, err)
        assert case.data() == before
    finally:
        for client in waiting:
            client.close()
        os.kill(first.pid, signal.SIGCONT)
        os.kill(first.pid, signal.SIGTERM)
        first.communicate(timeout=TIMEOUT)


if SYSCALLS is None:
    print("skipped: no table of system call numbers for %s" % platform.machine())
    sys.exit(0)
run_cases([
    ("a save in the last moment is never written over", a_save_in_the_last_moment_is_never_written_over),
    ("a save right after the write is merged at once", a_save_right_after_the_write_is_merged_at_once),
    ("the roll-back goes into the file its journal names", the_roll_back_goes_into_the_file_its_journal_names),
    ("a second start does not wait for a stopped first program",
     a_second_start_does_not_wait_for_a_stopped_first_program),
])
