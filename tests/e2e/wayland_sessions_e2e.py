#!/usr/bin/env python3
"""A check's reminder on the Wayland desktops: GNOME's mutter, KDE's KWin and
weston, each nested in an X server of its own (Xvfb) with its own runtime
directory and session bus, the program once through the compositor's XWayland
and once natively. A Wayland-native terminal holds the keyboard, and keys are
typed through the outer X server (Escape and Return among them) while the
check's reminder appears and afterwards.

Expected everywhere: the reminder is still open afterwards and the file is
unchanged. Under mutter's and KWin's XWayland the terminal got every key.
Where the window cannot stay on top (natively, and weston's XWayland, whose
window manager lacks _NET_WM_STATE_ABOVE) a notification says what is due;
a stand-in notification server on the test's bus records it. A compositor
that cannot run here is skipped with a line that says so.

  wayland_sessions_e2e.py <nudgel> [compositor[/mode] ...]

With NUDGEL_SCREENSHOTS naming a directory, each case leaves a screenshot of
the whole nested desktop there, the reminder up.
"""
import glob
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import STARTED, TIMEOUT, TODAY, Program, end_all, launch, read, run, tasks, until, us_date, write

REMINDER = "Aktuelle Termine - Nudgel"
SOCKET = "nudgel-wayland"
FAKE_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "fake-notification-server")
WIDTH, HEIGHT = 1200, 900


class Skip(Exception):
    pass


class Ended(Exception):
    """The compositor ended before it served."""


def clean_env(**extra):
    """As a login on a fresh machine: nothing of a display, a session or a bus."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "QT_", "WAYLAND_", "DBUS_", "DISPLAY", "XAUTHORITY"))}
    env["LC_ALL"] = "C.UTF-8"
    env.update(extra)
    return env


def read_display_number(fd):
    """The number an X server writes to its -displayfd. It writes the number and
    the line's end apart: closed before the second write, the pipe would end
    the server ("Cannot write display number")."""
    got = b""
    deadline = time.monotonic() + TIMEOUT
    while not got.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(fd, 64) if ready else b""
        if not chunk:
            break
        got += chunk
    return got.decode().strip() if got.endswith(b"\n") else ""


def read_line(stream, what):
    ready, _, _ = select.select([stream], [], [], TIMEOUT)
    line = stream.readline().strip() if ready else ""
    if not line:
        raise AssertionError(f"{what} did not start")
    return line


def xdotool(env, *args):
    """xdotool on a display, once more should it not get through to the X server
    (on a loaded machine it now and then fails to open the display)."""
    for attempt in range(3):
        done = run("xdotool", *args, env=env, capture_output=True, text=True)
        if done.returncode == 0:
            return
        if "Failed creating new xdo instance" not in done.stderr:
            break
        time.sleep(0.2)
    raise AssertionError(f"xdotool {' '.join(args)}: {done.stderr}")


def group_left(pgid):
    """The processes still in the process group."""
    left = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.getpgid(int(pid)) == pgid and int(pid) != os.getpid():
                with open(f"/proc/{pid}/stat") as f:
                    if f.read().rsplit(")", 1)[1].split()[0] != "Z":
                        left.append(int(pid))
        except (OSError, ProcessLookupError):
            pass
    return left


def end(proc, group=False):
    """Ends a process (with its process group, its XWayland among them) and
    waits until all of it is gone: an XWayland killed half way leaves its
    display's lock and socket behind for the next X server to trip over."""
    if proc is None:
        return
    try:
        if group:
            os.killpg(proc.pid, signal.SIGTERM)
        elif proc.poll() is None:
            proc.terminate()
        proc.wait(timeout=10)
    except (subprocess.TimeoutExpired, ProcessLookupError):
        pass
    if group:
        deadline = time.monotonic() + 10
        while group_left(proc.pid) and time.monotonic() < deadline:
            time.sleep(0.05)
    try:
        if group:
            os.killpg(proc.pid, signal.SIGKILL)
        elif proc.poll() is None:
            proc.kill()
    except ProcessLookupError:
        pass
    if proc.poll() is None:
        proc.wait(timeout=TIMEOUT)


class Session:
    """An outer Xvfb, a runtime directory (0700) and a session bus of its own,
    the compositor nested in the Xvfb, and a stand-in notification server."""

    def __init__(self, name):
        self.name = name
        self.dir = tempfile.mkdtemp(prefix=f"nudgel-{name}-")
        self.runtime = os.path.join(self.dir, "run")
        os.mkdir(self.runtime, 0o700)
        self.home = os.path.join(self.dir, "home")  # the compositor's settings go there, not into the user's
        os.mkdir(self.home, 0o700)
        self.xvfb = self.bus = self.compositor = self.notifications = None
        self.x_display = self.x_auth = None
        try:
            # All of it started again should the compositor end before it serves: on a
            # loaded machine mutter and KWin now and then do not reach the X server they
            # have just been given, and end with status 1 (KWin without a word). On CI a
            # compositor must run: there one that never comes up fails instead of being skipped.
            for attempt in range(3):
                try:
                    self.start_outer_x()
                    self.start_bus()
                    self.start_compositor()
                    break
                except Ended as e:
                    why = str(e)
                    self.stop_servers()
            else:
                if os.environ.get("CI"):
                    raise AssertionError(f"{name} does not run: {why}")
                raise Skip(why)
            self.start_notification_server()
        except BaseException:
            self.stop()
            raise

    def start_outer_x(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.dir, "xvfb.log"), "w"))
        os.close(write_end)
        number = read_display_number(read_end)
        os.close(read_end)
        if not number:
            raise AssertionError("Xvfb did not start")
        self.outer = ":" + number
        try:  # a loaded machine may keep a new X server from answering for long
            until("the X server to answer", lambda: run("xprop", "-root", "_NET_SUPPORTED", env=self.outer_env(),
                                                        capture_output=True).returncode == 0)
        except AssertionError as e:
            raise Ended(str(e))

    def start_bus(self):
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                    env=clean_env(HOME=self.home))
        self.bus_address = read_line(self.bus.stdout, "the session bus")

    def env(self, **extra):
        """What the compositor's own clients have: its runtime directory and bus."""
        return clean_env(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                         **extra)

    def start_compositor(self):
        log_path = os.path.join(self.dir, "compositor.log")
        env = self.env(DISPLAY=self.outer, GSETTINGS_BACKEND="memory")
        if self.name == "mutter":
            command = ["mutter", "--nested", "--wayland", f"--wayland-display={SOCKET}"]
        elif self.name == "kwin":
            # The installed kwin_wayland carries a file capability (cap_sys_resource) that a
            # container may refuse to execute; a copy has none.
            kwin = shutil.which("kwin_wayland")
            if not kwin:
                raise Skip("not installed")
            copy = os.path.join(self.dir, "kwin_wayland")
            shutil.copy(kwin, copy)
            command = [copy, "--x11-display", self.outer, "--xwayland", "--socket", SOCKET,
                       "--width", str(WIDTH), "--height", str(HEIGHT)]
        else:
            command = ["weston", "--backend=x11-backend.so", "--xwayland", f"--socket={SOCKET}",
                       f"--width={WIDTH}", f"--height={HEIGHT}", "--idle-time=0"]
        if not shutil.which(command[0]):
            raise Skip("not installed")

        def up():
            if self.compositor.poll() is not None:
                raise Ended(f"ended with status {self.compositor.returncode}: "
                            + read(log_path)[-600:].replace("\n", " | "))
            return os.path.exists(os.path.join(self.runtime, SOCKET)) and self.find_xwayland(log_path)
        # A session of its own: its XWayland ends with it.
        self.compositor = subprocess.Popen(command, env=env, stdout=open(log_path, "w"), stderr=subprocess.STDOUT,
                                           start_new_session=True)
        until(f"{self.name} to serve", up)

    def find_xwayland(self, log_path):
        """The display of the compositor's XWayland (and its -auth file), once it listens."""
        log = read(log_path)
        if self.name == "mutter":
            found = re.search(r"Using public X11 display (:\d+)", log)
            auth = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))
            if not found or not auth:
                return False
            self.x_display, self.x_auth = found.group(1), auth[0]
        elif self.name == "weston":
            found = re.search(r"xserver listening on display (:\d+)", log)
            if not found:
                return False
            self.x_display = found.group(1)
        else:
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    if os.getsid(int(pid)) != self.compositor.pid:
                        continue
                    with open(f"/proc/{pid}/cmdline", "rb") as f:
                        argv = f.read().decode(errors="replace").split("\0")
                except (OSError, ProcessLookupError):
                    continue
                if os.path.basename(argv[0]) == "Xwayland" and len(argv) > 1 and argv[1].startswith(":"):
                    self.x_display = argv[1]
            if not self.x_display:
                return False
        number = self.x_display[1:]
        return os.path.exists(f"/tmp/.X11-unix/X{number}") or f"@/tmp/.X11-unix/X{number}" in read("/proc/net/unix")

    def start_notification_server(self):
        self.record = os.path.join(self.dir, "notifications.jsonl")
        write(self.record, "")
        # Debian's Python: its D-Bus and GLib modules are the packages'.
        self.notifications = subprocess.Popen(["/usr/bin/python3", FAKE_SERVER, self.record], env=self.env(),
                                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if read_line(self.notifications.stdout, "the stand-in notification server") != "ready":
            raise AssertionError(self.notifications.stderr.read())

    def calls(self, method):
        return [c for c in map(json.loads, read(self.record).splitlines()) if c["method"] == method]

    def x_env(self):
        """For xdotool and xprop on the compositor's XWayland."""
        env = clean_env(DISPLAY=self.x_display)
        if self.x_auth:
            env["XAUTHORITY"] = self.x_auth
        return env

    def outer_env(self):
        return clean_env(DISPLAY=self.outer)

    def click(self, x, y):
        """A click on the outer X server, at a point of the nested desktop."""
        xdotool(self.outer_env(), "mousemove", str(x), str(y), "click", "1")

    def kwin_windows(self):
        """KWin's own word on its windows: caption, demands attention, active (through its scripting)."""
        script = os.path.join(self.dir, "windows.js")
        write(script, 'workspace.clientList().forEach(function (c) {\n'
                      '  print("window|" + c.caption + "|" + c.demandsAttention + "|" + c.active);\n});\n')
        log = os.path.join(self.dir, "compositor.log")
        before = len(read(log))
        loaded = run("dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", "/Scripting",
                     "org.kde.kwin.Scripting.loadScript", f"string:{script}", f"string:nudgel{before}", env=self.env(),
                     capture_output=True, text=True, check=True).stdout.split()[-1]
        run("dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", f"/{loaded}", "org.kde.kwin.Script.run",
            env=self.env(), capture_output=True, check=True)

        def listed():
            lines = [line.split("js: ", 1)[1] for line in read(log)[before:].splitlines() if "js: window|" in line]
            return lines or None
        return {caption: (attention == "true", active == "true")
                for _, caption, attention, active in (line.split("|") for line in until("KWin's windows", listed))}

    def type_keys(self, *keys):
        """Keys on the outer X server: they reach whatever the compositor focuses."""
        xdotool(self.outer_env(), "key", "--delay", "30", *keys)

    def type_text(self, text):
        xdotool(self.outer_env(), "type", "--delay", "30", text)

    def screenshot(self, name):
        where = os.environ.get("NUDGEL_SCREENSHOTS")
        if where:
            run("import", "-window", "root", os.path.join(where, name + ".png"), env=self.outer_env(), check=True)

    def logs(self):
        """The ends of the servers' logs, for a failed case."""
        told = []
        for log in ("xvfb.log", "compositor.log"):
            path = os.path.join(self.dir, log)
            if os.path.exists(path):
                told.append(f"--- {log} ({self.outer}, XWayland {self.x_display}):\n" + read(path)[-1500:])
        if self.xvfb and self.xvfb.poll() is not None:
            told.append(f"the X server ended with status {self.xvfb.returncode}")
        return "\n".join(told)

    def stop_servers(self):
        end(self.compositor, group=True)
        end(self.bus)
        end(self.xvfb)
        self.compositor = self.bus = self.xvfb = None
        self.x_display = self.x_auth = None
        shutil.rmtree(self.runtime)  # whatever the compositor left there, its socket and lock
        os.mkdir(self.runtime, 0o700)

    def stop(self):
        end(self.notifications)
        self.stop_servers()
        shutil.rmtree(self.dir, ignore_errors=True)


class Terminal:
    """weston-terminal on the compositor's Wayland socket, which writes every
    line it gets (at each Return) to a file: it holds the keyboard."""

    def __init__(self, session):
        self.session = session
        self.keys = os.path.join(session.dir, "keys")
        script = os.path.join(session.dir, "record-keys")
        write(script, f"#!/bin/sh\nexec cat >> '{self.keys}'\n")
        os.chmod(script, 0o755)
        write(self.keys, "")
        launch("weston-terminal", f"--shell={script}", env=session.env(WAYLAND_DISPLAY=SOCKET),
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The outer server gives its keys to the window under the pointer: the compositor's.
        xdotool(session.outer_env(), "mousemove", str(WIDTH // 2), str(HEIGHT // 2))
        self.typed = ""

        def focused():
            session.type_text("vor")
            session.type_keys("Return")
            deadline = time.monotonic() + 3
            while time.monotonic() < deadline:
                if read(self.keys).endswith("vor\n"):
                    return True
                time.sleep(0.05)
            return False
        until("the terminal to have the keyboard", focused)
        self.typed = read(self.keys)

    def got(self):
        return read(self.keys)


# The keys typed while the reminder appears and afterwards, and what the
# terminal reads of each: Escape is ^[, Alt+letter is ^[ and the letter.
BEFORE = [("type", "die Einkaufsliste fertig ", "die Einkaufsliste fertig ")]
AFTER = [("type", "und weiter im Text", "und weiter im Text"), ("key", "Escape", "\x1b"), ("key", "Return", "\n"),
         ("key", "alt+b", "\x1bb"), ("key", "alt+t", "\x1bt"), ("key", "space", " "), ("key", "Return", "\n"),
         ("type", "noch mehr", "noch mehr"), ("key", "Escape", "\x1b"), ("key", "space", " "),
         ("key", "Return", "\n")]


def press(session, kind, what):
    if kind == "type":
        session.type_text(what)
    else:
        session.type_keys(what)


def typing(session, steps):
    """One xdotool for all the keys, typed as a person types on; runs beside
    the case. What the terminal reads of them comes back too."""
    # "type" would take every argument after it as text: everything goes as keys.
    keysyms, reads = [], ""
    for kind, what, read_as in steps:
        keysyms += [{" ": "space"}.get(c, c) for c in what] if kind == "type" else [what]
        reads += read_as
    return launch("xdotool", "key", "--delay", "30", *keysyms, env=session.outer_env(), stdout=subprocess.DEVNULL,
                  stderr=subprocess.PIPE), reads


def run_case(session, mode, expect_keys_kept, expect_notification):
    terminal = Terminal(session)
    program = start_check(session, mode)
    before = tasks((us_date(TODAY), "Zahnarzt", True), settings="AutoDeactivateTasks=1")
    log_path = program.log

    def reminder_there():
        if program.proc.poll() is not None:
            raise AssertionError(f"the program ended ({program.proc.returncode}): " + read(log_path)[-2000:])
        if mode == "xwayland":
            found = run("xdotool", "search", "--onlyvisible", "--name", f"^{REMINDER}$", env=session.x_env(),
                        capture_output=True, text=True).stdout.split()
            return found[0] if found else None
        return f'set_title("{REMINDER}")' in read(log_path)

    # The user types on while the reminder appears, and after it.
    keys, reads = typing(session, BEFORE * 12 + AFTER)
    reminder = until("the reminder", reminder_there)
    assert keys.poll() is None, "the reminder came only after the typing: nothing was typed while it appeared"
    keys.wait(timeout=TIMEOUT * 2)
    assert keys.returncode == 0, keys.stderr.read()
    expected = terminal.typed + reads
    if expect_keys_kept:
        try:
            until("every key in the terminal", lambda: terminal.got() == expected)
        except AssertionError:
            raise AssertionError(f"the terminal got {terminal.got()!r}, not {expected!r}")
    # The keys that reached the reminder changed nothing.
    assert program.proc.poll() is None, ("the reminder closed", program.proc.returncode, read(log_path)[-2000:])
    if mode == "xwayland":
        assert reminder_there() == reminder, "the reminder window is gone"
        state = run("xprop", "-id", reminder, "_NET_WM_STATE", env=session.x_env(), capture_output=True,
                    text=True).stdout
        supported = run("xprop", "-root", "_NET_SUPPORTED", env=session.x_env(), capture_output=True,
                        text=True).stdout
        if "_NET_WM_STATE_ABOVE" in supported:
            assert "_NET_WM_STATE_ABOVE" in state, state
        if expect_keys_kept:
            active = run("xprop", "-root", "_NET_ACTIVE_WINDOW", env=session.x_env(), capture_output=True,
                         text=True).stdout
            found = re.search(r"0x[0-9a-f]+", active)  # "not found." where none is active
            assert not found or int(found.group(0), 16) != int(reminder), "the reminder is the active window"
            assert "_NET_WM_STATE_FOCUSED" not in state, state
    assert program.file() == before, program.file()
    notified = session.calls("Notify")
    if expect_notification:
        until("the notification", lambda: session.calls("Notify"))
        notified = session.calls("Notify")
        last = notified[-1]
        assert last["summary"] == REMINDER, last
        assert last["body"] == f"{us_date(TODAY)} - Zahnarzt", last
        assert last["hints"].get("urgency") == 2, last
        assert "default" in last["actions"][::2], last
    else:
        assert notified == [], notified
    session.screenshot(f"{session.name}-{mode}")

    # The user clicks into the terminal and types on: the keyboard stays there,
    # and the reminder asks for attention. (weston offers no xdg-activation, and
    # its pointer does not follow the outer server's: there the case ends here.)
    if session.name in TERMINAL_POINT:
        session.click(*TERMINAL_POINT[session.name])
        for kind, what, reads in [("type", "nachher", "nachher"), ("key", "Return", "\n")]:
            press(session, kind, what)
        until("the keys after the click in the terminal", lambda: terminal.got().endswith("nachher\n"))
        if mode == "xwayland":
            until("the reminder to ask for attention", lambda: asks_for_attention(session, reminder))
        elif '"xdg_activation_v1"' in read(log_path):  # the compositor offers it
            until("the attention request through xdg-activation",
                  lambda: re.search(r"xdg_activation_v1@\d+\.activate\(", read(log_path)))
            # A token without a serial of the user's input: it cannot take the keyboard.
            asked = read(log_path)[read(log_path).rfind("get_activation_token"):]
            assert "set_serial" not in asked.split("activate(")[0], asked[:600]
        if session.name == "kwin":
            until("KWin to count the reminder as demanding attention",
                  lambda: session.kwin_windows().get(REMINDER) == (True, False))

    # The end of the session saves; the notification goes with the program.
    program.proc.send_signal(signal.SIGTERM)
    assert program.proc.wait(timeout=TIMEOUT) == 0, (program.proc.returncode, read(log_path)[-2000:])
    assert program.file() == tasks((us_date(TODAY), "Zahnarzt", False), settings="AutoDeactivateTasks=1")
    if expect_notification:
        closed = session.calls("CloseNotification")
        assert closed and closed[-1]["id"] == notified[-1]["id"], closed
    protocol = re.compile(r"\[\s*\d+\.\d+\] ")  # WAYLAND_DEBUG's lines
    errors = [line for line in read(log_path).splitlines() if not protocol.match(line) and (
              line.startswith("nudgel:") or "dbus" in line.lower() or "notif" in line.lower())]
    assert not errors, errors


def asks_for_attention(session, reminder):
    """The window manager marks a window mapped without the keyboard by itself, or hears the urgency hint."""
    hints = run("xprop", "-id", reminder, "-notype", "-f", "WM_HINTS", "32c", "=$0\n", "WM_HINTS",
                env=session.x_env(), capture_output=True, text=True).stdout
    state = run("xprop", "-id", reminder, "_NET_WM_STATE", env=session.x_env(), capture_output=True, text=True).stdout
    urgent = hints.startswith("WM_HINTS=") and int(hints.split("=", 1)[1]) & (1 << 8)
    return urgent or "_NET_WM_STATE_DEMANDS_ATTENTION" in state


def start_check(session, mode):
    """A check with one task due, on the session; its stderr goes to a file."""
    program = Program(tasks((us_date(TODAY), "Zahnarzt", True), settings="AutoDeactivateTasks=1"))
    program.log = os.path.join(program.dir, "stderr.log")
    # A sanitizer build says nothing of the suppressions it used: what is printed is the program's.
    lsan = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "print_suppressions=0"]))
    if mode == "xwayland":
        env = session.env(DISPLAY=session.x_display, WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland",
                          LSAN_OPTIONS=lsan)
        if session.x_auth:
            env["XAUTHORITY"] = session.x_auth
    else:
        # The protocol log says when the window is there. A sanitizer build's unwinding of
        # mesa's one leak needs whole stacks to meet its suppression.
        env = session.env(WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland", QT_QPA_PLATFORM="wayland",
                          WAYLAND_DEBUG="client", LSAN_OPTIONS=lsan,
                          ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                               "fast_unwind_on_malloc=0"])))
    with open(program.log, "w") as log:
        program.start("CHECKONLY", env=env, stdout=subprocess.DEVNULL, stderr=log)
    return program


def a_closed_notification_changes_nothing(session):
    """weston's XWayland, where the reminder cannot stay on top: the user closes
    its notification. The reminder stays, the file is as it was, and the
    program does not take back what the user closed."""
    Terminal(session)
    before = len(session.calls("Notify"))
    program = start_check(session, "xwayland")
    reminder = until("the reminder", lambda: next(iter(run(
        "xdotool", "search", "--onlyvisible", "--name", f"^{REMINDER}$", env=session.x_env(), capture_output=True,
        text=True).stdout.split()), None))
    until("the notification", lambda: len(session.calls("Notify")) > before)
    number = session.calls("Notify")[-1]["id"]
    closes = len(session.calls("CloseNotification"))
    run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
        "/org/freedesktop/Notifications", "io.github.nudgel.FakeNotifications.Dismiss", f"uint32:{number}",
        env=session.env(), check=True, capture_output=True)
    # A later click of it (a server may still send one) is nobody's.
    run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
        "/org/freedesktop/Notifications", "io.github.nudgel.FakeNotifications.Click", f"uint32:{number}", "string:",
        env=session.env(), check=True, capture_output=True)
    before_file = tasks((us_date(TODAY), "Zahnarzt", True), settings="AutoDeactivateTasks=1")
    assert program.proc.poll() is None, read(program.log)
    assert reminder in run("xdotool", "search", "--onlyvisible", "--name", f"^{REMINDER}$", env=session.x_env(),
                           capture_output=True, text=True).stdout.split(), "the reminder went with its notification"
    assert program.file() == before_file, program.file()
    program.proc.send_signal(signal.SIGTERM)
    assert program.proc.wait(timeout=TIMEOUT) == 0, read(program.log)
    assert len(session.calls("CloseNotification")) == closes, session.calls("CloseNotification")
    assert not [line for line in read(program.log).splitlines() if line.startswith("nudgel:")], read(program.log)


def without_a_notification_server_the_window_alone(session):
    """Natively, no notification server on the bus: the reminder shows all the
    same, and nothing is printed about the missing server."""
    end(session.notifications)
    session.notifications = None
    Terminal(session)
    program = start_check(session, "native")
    until("the reminder", lambda: f'set_title("{REMINDER}")' in read(program.log) or program.proc.poll() is not None)
    session.type_keys("Escape", "Return")
    assert program.proc.poll() is None, read(program.log)[-2000:]
    program.proc.send_signal(signal.SIGTERM)
    assert program.proc.wait(timeout=TIMEOUT) == 0, read(program.log)[-2000:]
    protocol = re.compile(r"\[\s*\d+\.\d+\] ")
    said = [line for line in read(program.log).splitlines() if line.strip() and not protocol.match(line)
            and "ALSA lib" not in line]
    assert not said, said



def events(program, what):
    """How many of an event the program has received so far, by its protocol log ("wl_keyboard", "enter")."""
    interface, event = what
    return len(re.findall(rf"\] {interface}@\d+\.{event}\(", read(program.log)))


def escape_received(program):
    """The release of Escape (evdev key 1) has reached the program."""
    return re.search(r"\] wl_keyboard@\d+\.key\(\d+, \d+, 1, 0\)", read(program.log)[program.seen:])


def the_guard_lifts_only_on_purpose(session):
    """Natively, where the compositor hands the reminder the keyboard: the user
    types on for the terminal, pauses longer than between any two words,
    and presses Escape: nothing is answered. A click into the reminder, and
    Escape then answers it."""
    Terminal(session)
    program = start_check(session, "native")
    before = tasks((us_date(TODAY), "Zahnarzt", True), settings="AutoDeactivateTasks=1")
    until("the reminder with the keyboard", lambda: f'set_title("{REMINDER}")' in read(program.log)
          and events(program, ("wl_keyboard", "enter")) or program.proc.poll() is not None)
    assert program.proc.poll() is None, read(program.log)[-2000:]
    session.type_text("weiter im Text")
    time.sleep(2.5)  # the user's pause: longer than any pause between the words, as 1.2 s was
    program.seen = len(read(program.log))
    session.type_keys("Escape")
    until("Escape to reach the program", lambda: escape_received(program))
    time.sleep(1)  # what the key would do, it has done by now
    assert program.proc.poll() is None, ("Escape after a pause answered the reminder", read(program.log)[-2000:])
    assert program.file() == before, program.file()
    session.screenshot(f"{session.name}-guarded")

    presses = events(program, ("wl_pointer", "button"))
    session.click(*REMINDER_POINT[session.name])
    until("the click to reach the reminder", lambda: events(program, ("wl_pointer", "button")) > presses)
    session.type_keys("Escape")
    assert program.proc.wait(timeout=TIMEOUT) == 0, (program.proc.returncode, read(program.log)[-2000:])
    assert program.file() == tasks((us_date(TODAY), "Zahnarzt", False), settings="AutoDeactivateTasks=1")


def a_notification_click_brings_the_reminder_in_front(session):
    """Natively: the user has gone back to the terminal; a click on the
    reminder's notification (with the server's activation token) brings the
    reminder in front with the keyboard, and Escape answers it."""
    terminal = Terminal(session)
    program = start_check(session, "native")
    until("the reminder with the keyboard", lambda: f'set_title("{REMINDER}")' in read(program.log)
          and events(program, ("wl_keyboard", "enter")) or program.proc.poll() is not None)
    until("the notification", lambda: session.calls("Notify"))
    session.click(*TERMINAL_POINT[session.name])
    until("the terminal to have the keyboard again", lambda: events(program, ("wl_keyboard", "leave")))
    session.type_text("nachher")
    session.type_keys("Return")
    until("the keys in the terminal", lambda: terminal.got().endswith("nachher\n"))
    entered = events(program, ("wl_keyboard", "enter"))
    number = session.calls("Notify")[-1]["id"]
    run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
        "/org/freedesktop/Notifications", "io.github.nudgel.FakeNotifications.Click", f"uint32:{number}",
        "string:das-token-des-servers", env=session.env(), check=True, capture_output=True)
    until("the reminder to get the keyboard", lambda: events(program, ("wl_keyboard", "enter")) > entered)
    # The server's token went to the compositor with the reminder shown anew.
    until("the token handed on", lambda: re.search(r'xdg_activation_v1@\d+\.activate\("das-token-des-servers", '
                                                   r'wl_surface@\d+\)', read(program.log)))
    session.screenshot(f"{session.name}-notification-click")
    session.type_keys("Escape")
    assert program.proc.wait(timeout=TIMEOUT) == 0, (program.proc.returncode, read(program.log)[-2000:])
    assert program.file() == tasks((us_date(TODAY), "Zahnarzt", False), settings="AutoDeactivateTasks=1")


def a_notification_click_on_xwayland_brings_the_reminder_in_front(session):
    """weston's XWayland, whose window manager cannot keep the reminder on
    top: a click on its notification shows it anew, and weston's window
    manager gives the new window the keyboard."""
    Terminal(session)
    before = len(session.calls("Notify"))
    program = start_check(session, "xwayland")
    until("the notification", lambda: len(session.calls("Notify")) > before)
    number = session.calls("Notify")[-1]["id"]
    run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
        "/org/freedesktop/Notifications", "io.github.nudgel.FakeNotifications.Click", f"uint32:{number}",
        "string:", env=session.env(), check=True, capture_output=True)

    def active_reminder():
        found = run("xdotool", "search", "--onlyvisible", "--name", f"^{REMINDER}$", env=session.x_env(),
                    capture_output=True, text=True).stdout.split()
        active = run("xprop", "-root", "_NET_ACTIVE_WINDOW", env=session.x_env(), capture_output=True,
                     text=True).stdout
        shown = re.search(r"0x[0-9a-f]+", active)
        return found and shown and int(shown.group(0), 16) == int(found[0])
    until("the reminder to be the active window", active_reminder)
    session.type_keys("Escape")
    assert program.proc.wait(timeout=TIMEOUT) == 0, (program.proc.returncode, read(program.log)[-2000:])
    assert program.file() == tasks((us_date(TODAY), "Zahnarzt", False), settings="AutoDeactivateTasks=1")


def the_put_off_choices_come_from_the_keyboard(session):
    """weston natively, which shows a menu only for the press of a mouse: once
    the user has turned to the reminder (through its notification), Alt+S
    brings the put-off's choices as a window of their own, and Return takes
    the first, "In 10 Minuten"."""
    Terminal(session)
    program = start_check(session, "native")
    until("the reminder with the keyboard", lambda: f'set_title("{REMINDER}")' in read(program.log)
          and events(program, ("wl_keyboard", "enter")) or program.proc.poll() is not None)
    until("the notification", lambda: session.calls("Notify"))
    run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
        "/org/freedesktop/Notifications", "io.github.nudgel.FakeNotifications.Click",
        f"uint32:{session.calls('Notify')[-1]['id']}", "string:", env=session.env(), check=True, capture_output=True)
    until("the reminder shown anew", lambda: read(program.log).count(f'set_title("{REMINDER}")') > 1)
    until("the new reminder with the keyboard", lambda: events(program, ("wl_keyboard", "enter")) > 1)
    session.type_keys("alt+s")
    until("the choices", lambda: 'set_title("Später erinnern")' in read(program.log))
    session.screenshot(f"{session.name}-put-off-choices")
    assert "xdg_popup" not in read(program.log), "no popup, which weston would close at once"
    session.type_keys("Return")
    assert program.proc.wait(timeout=TIMEOUT) == 0, (program.proc.returncode, read(program.log)[-2000:])
    assert re.search(r"^Snooze0=\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$", program.file(), re.M), program.file()


def a_normal_start_sends_no_notification(session):
    """Natively, where the window cannot stay on top: the user started the
    program and sees its reminder come; no notification is sent for it."""
    Terminal(session)
    calls = len(read(session.record).splitlines())
    program = Program(tasks((us_date(TODAY), "Zahnarzt", True), settings="AutoDeactivateTasks=1"))
    program.log = os.path.join(program.dir, "stderr.log")
    # A sanitizer build's unwinding of mesa's one leak needs whole stacks to meet its suppression.
    env = session.env(WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland", QT_QPA_PLATFORM="wayland",
                      WAYLAND_DEBUG="client",
                      ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"])))
    with open(program.log, "w") as log:
        program.start(env=env, stdout=subprocess.DEVNULL, stderr=log)
    until("the reminder", lambda: f'set_title("{REMINDER}")' in read(program.log) or program.proc.poll() is not None)
    program.proc.send_signal(signal.SIGTERM)
    assert program.proc.wait(timeout=TIMEOUT) == 0, read(program.log)[-2000:]
    time.sleep(1)  # a call on its way would be in the record by now
    assert read(session.record).splitlines()[calls:] == [], read(session.record)


# Cases beyond the table, on the compositor where they tell most.
MORE = {"mutter": [the_guard_lifts_only_on_purpose, a_notification_click_brings_the_reminder_in_front],
        "kwin": [the_guard_lifts_only_on_purpose, a_notification_click_brings_the_reminder_in_front],
        # The last one ends the stand-in notification server.
        "weston": [a_closed_notification_changes_nothing, a_normal_start_sends_no_notification,
                   a_notification_click_on_xwayland_brings_the_reminder_in_front,
                   the_put_off_choices_come_from_the_keyboard, without_a_notification_server_the_window_alone]}

# A point of the terminal that no reminder covers, as the compositor places them.
TERMINAL_POINT = {"mutter": (650, 400), "kwin": (900, 600)}
# A point of the reminder's list, where the compositor places the reminder:
# mutter in the top left corner, KWin in the middle of its 1200 x 900.
REMINDER_POINT = {"mutter": (240, 120), "kwin": (595, 450)}

# name, whether its XWayland leaves every key with the terminal (and keeps the window above)
COMPOSITORS = [("mutter", True), ("kwin", True), ("weston", False)]
MODES = ["xwayland", "native"]


def main():
    only = sys.argv[2:]
    failed = 0
    for name, xwayland_keeps_keys in COMPOSITORS:
        cases = [m for m in MODES if not only or name in only or f"{name}/{m}" in only]
        if not cases and not any(f"{name}/{c.__name__}" in only for c in MORE.get(name, [])):
            continue
        try:
            session = Session(name)
        except Skip as e:
            print(f"skip {name}: cannot run here: {e}")
            continue
        try:
            for mode in cases:
                keeps = mode == "xwayland" and xwayland_keeps_keys
                try:
                    run_case(session, mode, expect_keys_kept=keeps, expect_notification=not keeps)
                    print(f"ok   {name}/{mode}")
                except Exception as e:  # report every case, then fail as a whole
                    failed += 1
                    print(f"FAIL {name}/{mode}: {e!r}")
                    print(session.logs())
                finally:
                    end_all()
            for case in MORE.get(name, []):
                if only and name not in only and f"{name}/{case.__name__}" not in only:
                    continue
                try:
                    case(session)
                    print(f"ok   {name}/{case.__name__}")
                except Exception as e:
                    failed += 1
                    print(f"FAIL {name}/{case.__name__}: {e!r}")
                    print(session.logs())
                finally:
                    end_all()
        finally:
            session.stop()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
