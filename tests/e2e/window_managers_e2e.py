#!/usr/bin/env python3
"""The reminder window of a check under three window managers: openbox,
xfwm4 and mutter (X11), each on an X server of its own. The user types in
an xterm while the check's reminder appears, and clicks back into the
xterm while it is shown: every key lands in the xterm, and the reminder
stays on top and asks for attention each time. A reminder that comes while
the user types in the main window leaves it shown and uncovered, with the
keyboard, and Escape on it closes it alone. A window manager that cannot
run here is skipped with a line that says so.

  window_managers_e2e.py <nudgel>
"""
import datetime
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import STARTED, TIMEOUT, TODAY, Program, at, launch, read, remove_made, run, tasks, until, us_date

REMINDER = "Aktuelle Termine - Nudgel"
URGENCY_HINT = 1 << 8  # ICCCM WM_HINTS flags: XUrgencyHint

# name, command, whether it needs a session bus, whether it keeps
# _NET_WM_STATE_DEMANDS_ATTENTION for a window on top of all others (mutter
# keeps it only for a covered window; the urgency hint is what it hears).
WINDOW_MANAGERS = [
    ("openbox", ["openbox"], False, True),
    ("xfwm4", ["xfwm4", "--compositor=off"], True, True),
    ("mutter", ["mutter", "--x11", "--replace"], True, False),
]


def env_for_programs():
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "QT_", "WAYLAND_", "DBUS_"))}
    env["LC_ALL"] = "C.UTF-8"
    env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
    return env


class Skip(Exception):
    pass


class Desktop:
    """An X server of its own with one window manager; ended with all it started."""

    def __init__(self, command, needs_bus):
        self.logs = tempfile.mkdtemp(prefix="nudgel-wm-")
        self.wm = None
        read_end, write_end = os.pipe()
        # -noreset: a server whose last client goes (a window manager started again) would
        # start over, write its number to the closed pipe, end, and free it for another test.
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.logs, "xvfb.log"), "w"))
        os.close(write_end)
        # The server writes the number and the line's end apart: the pipe stays
        # open until both came, or the second write would end the server.
        got = b""
        while not got.endswith(b"\n") and select.select([read_end], [], [], TIMEOUT)[0]:
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            got += chunk
        number = got.decode().strip() if got.endswith(b"\n") else ""
        os.close(read_end)
        if not number:
            self.stop()
            raise AssertionError("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number  # for xdotool and xprop through the driver
        env = env_for_programs()
        if needs_bus:
            env.pop("DBUS_SESSION_BUS_ADDRESS")
            command = ["dbus-run-session", "--"] + command
        self.wm_log = os.path.join(self.logs, "wm.log")
        # Started again should it end before it manages the screen (mutter
        # did so once, not finding the display it had just been given).
        for attempt in range(3):
            # A session of its own: the bus that dbus-run-session starts ends with it.
            self.wm = subprocess.Popen(command, env=env, stdout=open(self.wm_log, "w"), stderr=subprocess.STDOUT,
                                       start_new_session=True)
            try:
                until("the window manager to manage the screen", self.managed)
                return
            except AssertionError:
                self.stop_wm()
                why = "did not take the screen within the limit"
            except Skip as e:
                self.stop_wm()
                why = str(e)
        if self.xvfb.poll() is not None:
            why += f"; the X server ended ({self.xvfb.returncode}): " + read(os.path.join(self.logs, "xvfb.log"))[-300:]
        self.stop()
        raise Skip(why)

    def managed(self):
        if self.wm.poll() is not None:
            raise Skip(f"ended with status {self.wm.returncode}: " + read(self.wm_log)[-600:].replace("\n", " | "))
        supported = run("xprop", "-root", "_NET_SUPPORTED", capture_output=True, text=True).stdout
        return "_NET_ACTIVE_WINDOW" in supported and "_NET_WM_STATE_DEMANDS_ATTENTION" in supported

    def stop(self):
        self.stop_wm()
        self.xvfb.terminate()
        self.xvfb.wait(timeout=TIMEOUT)
        shutil.rmtree(self.logs, ignore_errors=True)

    def stop_wm(self):
        if self.wm and self.wm.poll() is None:
            os.killpg(self.wm.pid, signal.SIGTERM)
            try:
                self.wm.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                os.killpg(self.wm.pid, signal.SIGKILL)
                self.wm.wait(timeout=TIMEOUT)
        if self.wm:
            try:
                os.killpg(self.wm.pid, signal.SIGKILL)  # the bus, should it have stayed
            except ProcessLookupError:
                pass


def prop(win, name, format_args=()):
    return run("xprop", "-id", win, *format_args, name, capture_output=True, text=True).stdout


def net_wm_state(win):
    return prop(win, "_NET_WM_STATE")


def urgent(win):
    out = prop(win, "WM_HINTS", ("-notype", "-f", "WM_HINTS", "32c", "=$0\n"))
    return out.startswith("WM_HINTS=") and int(out.split("=", 1)[1]) & URGENCY_HINT != 0


def active_window():
    return run("xdotool", "getactivewindow", capture_output=True, text=True).stdout.strip()


def by_class(name):
    return until(f"the window of class {name}",
                 lambda: next(iter(run("xdotool", "search", "--onlyvisible", "--classname", f"^{name}$",
                                       capture_output=True, text=True).stdout.split()), None))


class Terminal:
    """An xterm whose every key goes, byte for byte, into a file."""

    def __init__(self, directory):
        self.keys = os.path.join(directory, "keys")
        open(self.keys, "w").close()
        launch("xterm", "-name", "nudgelterm", "-geometry", "60x12+0+0", "-e", "sh", "-c",
               f"stty raw -echo; exec cat > '{self.keys}'", env=env_for_programs())
        self.win = by_class("nudgelterm")
        self.typed = ""

    def click(self):
        """A click into the xterm, as a user switches back to it."""
        run("xdotool", "mousemove", "--window", self.win, "60", "60", "click", "1", check=True)
        until("the xterm to be active", lambda: active_window() == self.win)

    def type_on(self, text):
        """Keys into whichever window has the keyboard, Escape included; all of them must land here."""
        for part in text.split("\x1b"):
            if part:
                run("xdotool", "type", "--delay", "20", part, check=True)
            run("xdotool", "key", "Escape", check=True)
            self.typed += part + "\x1b"
        until(f"{self.typed!r} in the xterm", lambda: read(self.keys) == self.typed)


def asks_for_attention(win, wm_keeps_state):
    def asks():
        return urgent(win) and (not wm_keeps_state or "_NET_WM_STATE_DEMANDS_ATTENTION" in net_wm_state(win))
    until("the reminder window to ask for attention", asks)


def still_reminding(program, reminder):
    assert program.proc.poll() is None, ("the program ended", program.proc.returncode)
    assert reminder in run("xdotool", "search", "--onlyvisible", "--name", f"^{REMINDER}$",
                           capture_output=True, text=True).stdout.split(), "the reminder window is gone"
    assert "_NET_WM_STATE_ABOVE" in net_wm_state(reminder), net_wm_state(reminder)


def check_while_the_user_types(wm_keeps_state):
    """The check's reminder appears while the user types in an xterm."""
    program = Program(tasks((us_date(TODAY), "Zahnarzt", True), settings="AutoDeactivateTasks=0"))
    terminal = Terminal(program.dir)
    terminal.click()
    terminal.type_on("vor")
    program.start("CHECKONLY", env=env_for_programs())
    reminder = until("the reminder window", lambda: next(iter(
        run("xdotool", "search", "--onlyvisible", "--name", f"^{REMINDER}$", capture_output=True,
            text=True).stdout.split()), None))
    until("the window manager to put it on top", lambda: "_NET_WM_STATE_ABOVE" in net_wm_state(reminder))
    terminal.type_on("weiter im Text\x1b:wq\x1b")
    asks_for_attention(reminder, wm_keeps_state)
    assert active_window() == terminal.win, "the reminder window took the keyboard"
    terminal.type_on("noch mehr")
    still_reminding(program, reminder)
    return program, terminal, reminder


def switching_back_to_the_xterm(wm_keeps_state):
    """With the reminder shown and once used, the user clicks into the xterm three times."""
    program, terminal, reminder = check_while_the_user_types(wm_keeps_state)
    for i in range(3):
        run("xdotool", "mousemove", "--window", reminder, "200", "40", "click", "1", check=True)
        until("the reminder window to have the keyboard", lambda: active_window() == reminder)
        until("the request to be taken back", lambda: not urgent(reminder))
        terminal.click()
        asks_for_attention(reminder, wm_keeps_state)
        terminal.type_on(f"Klick {i}\x1b")
        assert active_window() == terminal.win, f"the reminder window took the keyboard back after click {i}"
        still_reminding(program, reminder)
    program.proc.send_signal(signal.SIGTERM)
    status, err = program.wait()
    assert status == 0, (status, err)
    # The beep, where no sound card plays it, leaves no line of ALSA's own.
    assert "ALSA lib" not in err, err
    assert "Enabled0=1\n" in program.file(), program.file()


def frame(win):
    """The window's rectangle on the screen with the frame the window manager gave it: x, y, right, bottom."""
    out = run("xdotool", "getwindowgeometry", "--shell", win, capture_output=True, text=True).stdout
    g = dict(line.split("=", 1) for line in out.split())
    x, y, w, h = (int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    extents = prop(win, "_NET_FRAME_EXTENTS").split("=")[-1].replace(",", " ").split()
    left, right, top, bottom = (int(e) for e in extents) if len(extents) == 4 else (0, 0, 0, 0)
    return x - left, y - top, x + w + right, y + h + bottom


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def a_reminder_while_the_user_types_in_the_main_window(wm_keeps_state):
    """A task's time comes while the user types a message in the main window:
    the reminder appears beside it, on top, and every key still lands in the
    message. Escape on the reminder then closes the reminder alone."""
    start = datetime.datetime.combine(TODAY, datetime.time(13, 46, 55))
    program = Program(tasks((f"{us_date(TODAY)} 13:47", "Zahnarzt", True)))
    program.start(env=at(start, env_for_programs()))
    main = until("the main window", lambda: next(iter(
        run("xdotool", "search", "--onlyvisible", "--name", r"^Nudgel 2 - \[1 Task\(s\)\]$", capture_output=True,
            text=True).stdout.split()), None))
    run("xdotool", "windowactivate", "--sync", main, check=True)
    until("the main window to have the keyboard", lambda: active_window() == main)
    typed = ""
    reminder = None
    deadline = time.monotonic() + TIMEOUT  # the user types on until the reminder comes, within the limit
    while not reminder and time.monotonic() < deadline:
        word = f"w{len(typed.split()) + 1} "
        run("xdotool", "type", "--delay", "20", word, check=True)
        typed += word
        reminder = next(iter(run("xdotool", "search", "--onlyvisible", "--name", f"^{REMINDER}$",
                                 capture_output=True, text=True).stdout.split()), None)
    assert reminder, "no reminder came at 13:47"
    until("the window manager to put it on top", lambda: "_NET_WM_STATE_ABOVE" in net_wm_state(reminder))
    for word in ("nach ", "der ", "Erinnerung"):
        run("xdotool", "type", "--delay", "20", word, check=True)
        typed += word
    assert active_window() == main, "the reminder took the keyboard"
    assert main in run("xdotool", "search", "--onlyvisible", "--name", r"^Nudgel 2 - ", capture_output=True,
                       text=True).stdout.split(), "the reminder hid the main window"
    assert not overlap(frame(main), frame(reminder)), ("the reminder covers the main window", frame(main),
                                                       frame(reminder))
    run("xdotool", "key", "Return", check=True)
    until("the task typed to be added", lambda: run("xdotool", "search", "--onlyvisible", "--name",
                                                     r"^Nudgel 2 - \[2 Task\(s\)\]$", capture_output=True,
                                                     text=True).stdout.split())
    # Turned to and answered with Escape, the reminder goes; the program and its main window stay.
    run("xdotool", "mousemove", "--window", reminder, "240", "100", "click", "1", check=True)
    until("the reminder window to have the keyboard", lambda: active_window() == reminder)
    run("xdotool", "key", "Escape", check=True)
    until("the reminder to go", lambda: reminder not in run("xdotool", "search", "--onlyvisible", "--name",
                                                            f"^{REMINDER}$", capture_output=True,
                                                            text=True).stdout.split())
    assert program.proc.poll() is None, ("the program ended", program.proc.returncode)
    assert main in run("xdotool", "search", "--onlyvisible", "--name", r"^Nudgel 2 - ", capture_output=True,
                       text=True).stdout.split(), "the main window went with the reminder"
    program.proc.send_signal(signal.SIGTERM)
    status, err = program.wait()
    assert status == 0, (status, err)
    assert f"Message0={typed}\n" in program.file(), (typed, program.file())


SITUATIONS = [check_while_the_user_types, switching_back_to_the_xterm, a_reminder_while_the_user_types_in_the_main_window]


def main():
    only = sys.argv[2:]
    failed = 0
    for wm, command, needs_bus, keeps_state in WINDOW_MANAGERS:
        if only and wm not in only:
            continue
        if not shutil.which(command[0]):
            print(f"skip {wm}: not installed")
            continue
        try:
            desktop = Desktop(command, needs_bus)
        except Skip as e:
            print(f"skip {wm}: cannot run under Xvfb here: {e}")
            continue
        try:
            for situation in SITUATIONS:
                name = f"{wm}: {situation.__name__}"
                try:
                    situation(keeps_state)
                    print(f"ok   {name}")
                except Exception as e:  # report every case, then fail as a whole
                    failed += 1
                    print(f"FAIL {name}: {e!r}")
                finally:
                    for proc in STARTED:
                        if proc.poll() is None:
                            proc.kill()
                            proc.wait(timeout=TIMEOUT)
                    STARTED.clear()
                    remove_made()
        finally:
            desktop.stop()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
