#!/usr/bin/env python3
"""The end of a session, whatever else happens meanwhile: a second signal
during the save, clients of the request channel that connect and send
nothing, an editor that makes the same change, a program that changes the
file on and on. Under Xvfb with openbox; the INI file read afterwards.

  session_safety_e2e.py <nudgel>
"""
import errno
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import (TIMEOUT, TODAY, Program, finish, keys, read, run_cases, tasks, type_text, until, us_date, window,
                    write)

FUTURE = "12/31/2099"  # mm/dd/yy under C.UTF-8, far ahead: never due
MAIN = r"Nudgel 2 - \[%d Task\(s\)\]"
REMINDER = "Aktuelle Termine - Nudgel"


def session_env(runtime):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "QT_", "WAYLAND_"))}
    env.update(LC_ALL="C.UTF-8", XDG_RUNTIME_DIR=runtime)
    return env


RUNTIME = tempfile.mkdtemp(prefix="nudgel-run-")  # one for the driver: each case's in it, all removed at the end


def runtime_dir():
    return tempfile.mkdtemp(dir=RUNTIME)


def many(n, message="Aufgabe"):
    return [(FUTURE, "%s %d" % (message, i), True) for i in range(n)]


def add_task(title, message):
    main = window(title)
    type_text(main, message)
    keys(main, "Return")


def a_second_signal_during_the_save_waits_for_it():
    """SIGTERM twice, 20 ms apart, and then on and on until the program has
    ended: it ends with the save's status, 0, never by a later signal."""
    statuses = []
    for round_ in range(10):
        p = Program(tasks(*many(5000))).start(env=session_env(runtime_dir()))
        add_task(MAIN % 5000, "neu %d" % round_)
        window(MAIN % 5001)
        p.proc.send_signal(signal.SIGTERM)
        time.sleep(0.02)  # the second signal while the first one's save runs, not a wait for anything
        while p.proc.poll() is None:  # as fast as they can come, so that one meets the program's very end
            try:
                p.proc.send_signal(signal.SIGTERM)
            except ProcessLookupError:
                break
        status, err = p.wait()
        statuses.append(status)
        saved = "Message0=neu %d\n" % round_ in read(p.ini)
        shutil.rmtree(p.dir, ignore_errors=True)
        assert saved, (round_, err)
    assert statuses == [0] * 10, statuses


class IdleClients:
    """Connections to the program's request channel that never send a line,
    opened anew as soon as the program drops one, always `count` of them."""

    def __init__(self, path, count):
        self.path, self.count, self.stop, self.opened = path, count, threading.Event(), 0
        self.thread = threading.Thread(target=self.hold, daemon=True)
        self.thread.start()

    def connect(self):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.setblocking(False)
        if s.connect_ex(self.path) not in (0, errno.EAGAIN, errno.EINPROGRESS):
            s.close()
            return None
        self.opened += 1
        return s

    def hold(self):
        held = []
        while not self.stop.is_set():
            for s in list(held):
                try:
                    if s.recv(1) == b"":  # the program closed it
                        held.remove(s)
                        s.close()
                except BlockingIOError:
                    pass
                except OSError:
                    held.remove(s)
                    s.close()
            while len(held) < self.count:
                s = self.connect()
                if s is None:
                    break
                held.append(s)
            time.sleep(0.005)
        for s in held:
            s.close()

    def end(self):
        self.stop.set()
        self.thread.join(timeout=TIMEOUT)


def idle_clients_do_not_keep_the_save_at_a_logout_waiting():
    """30 connections that send nothing, opened anew whenever one is closed:
    the SIGTERM's save comes at once all the same."""
    runtime = runtime_dir()
    p = Program(tasks(*many(3))).start(env=session_env(runtime))
    add_task(MAIN % 3, "vor dem Abmelden")
    window(MAIN % 4)
    channel = os.path.join(runtime, "nudgel-%d.socket" % p.proc.pid)
    until("the request channel", lambda: os.path.exists(channel))
    clients = IdleClients(channel, 30)
    try:
        until("30 idle connections", lambda: clients.opened >= 30)
        p.proc.send_signal(signal.SIGTERM)
        status, err = p.wait()  # bounded: a channel that kept the loop waiting would not end in time
    finally:
        clients.end()
    text = read(p.ini)
    shutil.rmtree(p.dir, ignore_errors=True)
    assert status == 0, (status, err)
    assert "Message0=vor dem Abmelden\n" in text, text


def the_same_untick_by_an_editor_is_one_task():
    """A due task is shown and unticked; an editor unticks it too (sed -i):
    the save at SIGTERM keeps it once."""
    today = us_date(TODAY)
    p = Program(tasks((today, "heute", True), (FUTURE, "b", True), (FUTURE, "c", True),
                      settings="AutoDeactivateTasks=1"))
    p.start("CHECKONLY", env=session_env(runtime_dir()))
    window(REMINDER)
    # As sed -i does: a new file renamed over the old one.
    edited = read(p.ini).replace("Enabled0=1", "Enabled0=0")
    write(p.ini + ".sed", edited)
    os.rename(p.ini + ".sed", p.ini)
    p.proc.send_signal(signal.SIGTERM)
    status, err = p.wait()
    text = read(p.ini)
    shutil.rmtree(p.dir, ignore_errors=True)
    assert status == 0, (status, err)
    assert "TaskCount=3\n" in text and text.count("Message") == 3 and text.count("heute") == 1, text


def changes_on_and_on_lose_nothing_written_or_kept():
    """Another program appends to a 5,000-task file every 10 ms, or without a
    pause, while the SIGTERM's save runs: the check at login's change (the
    due task it showed, unticked) is in the file once the next start has
    saved, once, whether the save got through or kept the change for the
    next start."""
    today = us_date(TODAY)
    for pause in (0.01, 0):
        runtime = runtime_dir()
        p = Program(tasks((today, "heute", True), *many(5000), settings="AutoDeactivateTasks=1"))
        p.start("CHECKONLY", env=session_env(runtime))
        window(REMINDER)
        appender = subprocess.Popen([sys.executable, "-c", """
import os, sys, time
path, stop, pause = sys.argv[1], sys.argv[2], float(sys.argv[3])
n = 0
while not os.path.exists(stop):
    fd = os.open(path, os.O_WRONLY | os.O_APPEND)
    os.write(fd, b"; %d\\n" % n)
    os.close(fd)
    n += 1
    if pause:
        time.sleep(pause)
""", p.ini, p.ini + ".stop", str(pause)])
        try:
            until("the first append", lambda: "; 1\n" in read(p.ini))
            p.proc.send_signal(signal.SIGTERM)
            status, err = p.wait()
        finally:
            write(p.ini + ".stop", "")
            appender.wait(timeout=TIMEOUT)
        kept = "gesichert; der nächste Start übernimmt sie" in err
        assert status == 0 or (status == 1 and kept), (pause, status, err)
        # The next start, a check at login with nothing due now, saves and ends.
        no_display = {k: v for k, v in session_env(runtime).items() if k != "DISPLAY"}
        check = subprocess.run([p.exe, "CHECKONLY"], env=no_display, capture_output=True, timeout=TIMEOUT, text=True)
        assert check.returncode == 0, (pause, check.returncode, check.stderr)
        assert ("übernommen" in check.stderr) == kept, (pause, kept, check.stderr)
        text = read(p.ini)
        assert text.count("=heute\n") == 1 and "Message0=heute\nEnabled0=0\n" in text and "TaskCount=5001\n" in text, \
            (pause, text[:200])
        assert not [n for n in os.listdir(p.dir) if n.endswith(".recovery")], os.listdir(p.dir)
        shutil.rmtree(p.dir, ignore_errors=True)
        print("     %s: %s" % ("every 10 ms" if pause else "without a pause", "kept, then taken in" if kept else "saved"))


try:
    run_cases([
        ("a second signal during the save waits for it", a_second_signal_during_the_save_waits_for_it),
        ("idle clients do not keep the save at a logout waiting", idle_clients_do_not_keep_the_save_at_a_logout_waiting),
        ("the same untick by an editor is one task", the_same_untick_by_an_editor_is_one_task),
        ("changes on and on lose nothing, written or kept", changes_on_and_on_lose_nothing_written_or_kept),
    ])
finally:
    shutil.rmtree(RUNTIME, ignore_errors=True)
