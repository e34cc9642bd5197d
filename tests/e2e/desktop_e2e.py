#!/usr/bin/env python3
"""The program on a real desktop: installed where its user cannot write,
ended by the session (signals), and on a Wayland desktop with XWayland.
Started under Xvfb with openbox, driven with xdotool, its INI file read
afterwards.

  desktop_e2e.py <nudgel>
"""
import grp
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import (close, MADE, NUDGEL, TIMEOUT, WINDOWS, TODAY, Program, finish, keys, launch, read, run, run_cases,
                    tasks, turn_to, type_text, until, us_date, window, write)

IS_ROOT = os.geteuid() == 0
MAIN_ONE = r"Nudgel 2 - \[1 Task\(s\)\]"
MAIN_TWO = r"Nudgel 2 - \[2 Task\(s\)\]"
REMINDER = "Aktuelle Termine - Nudgel"


RUNTIME = tempfile.mkdtemp(prefix="nudgel-run-")  # as a session has one


def base_env(**extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "QT_", "WAYLAND_"))}
    env["LC_ALL"] = "C.UTF-8"
    env["XDG_RUNTIME_DIR"] = RUNTIME
    env.update(extra)
    return env


class User:
    """Someone who is not root, with a home of their own. Under root that is
    nobody (root writes every directory); otherwise the one running this."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="nudgel-home-")
        self.runtime = os.path.join(self.home, "run")
        os.mkdir(self.runtime, 0o700)
        if IS_ROOT:
            self.uid = pwd.getpwnam("nobody").pw_uid
            try:
                self.gid = grp.getgrnam("nogroup").gr_gid
            except KeyError:
                self.gid = pwd.getpwnam("nobody").pw_gid
            for d in (self.home, self.runtime):
                os.chown(d, self.uid, self.gid)
            self.prefix = ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--clear-groups"]
        else:
            self.prefix = []
        self.own_ini = os.path.join(self.home, ".local", "share", "nudgel", "nudgel.Ini")

    def start(self, exe, *args, display=True):
        env = base_env(HOME=self.home, XDG_RUNTIME_DIR=self.runtime)
        if not display:
            env.pop("DISPLAY", None)
        return launch(*self.prefix, exe, *args, env=env)


def system_install():
    """A directory like /usr/bin: owned by root (or, without root, made
    read-only), holding the program."""
    bindir = os.path.join(tempfile.mkdtemp(prefix="nudgel-usr-"), "bin")
    os.mkdir(bindir)
    exe = os.path.join(bindir, "nudgel")
    shutil.copy(NUDGEL, exe)
    shutil.copy(WINDOWS, bindir)  # the windows module beside the program
    os.chmod(exe, 0o755)
    os.chmod(os.path.dirname(bindir), 0o755)
    return bindir, exe


def protect(bindir):
    os.chmod(bindir, 0o755 if IS_ROOT else 0o555)


def says_nothing(err):
    """No line of the program's own (its errors start with "nudgel:"), no failed write.
    The sound library may speak of a missing sound card."""
    return not [line for line in err.splitlines() if line.startswith("nudgel:") or "Unable to write" in line]


def no_box_then_add(proc, title, message):
    main = window(title)
    type_text(main, message)
    keys(main, "Return")
    return main


def add_and_close(p, message):
    """Adds a task in a main window that shows one and closes it: the program
    saves, ends with 0 and says nothing."""
    main = no_box_then_add(p, MAIN_ONE, message)
    window(MAIN_TWO)
    close(main)
    status, err = finish(p)
    assert status == 0 and says_nothing(err), (status, err)


def nothing_written_beside(bindir):
    listed = sorted(os.listdir(bindir))
    assert listed == ["nudgel", "nudgel-windows.so"], f"written beside the executable: {listed}"


# ------------------------------------------------------------------ cases

def system_wide_install_keeps_the_users_tasks_in_the_data_directory():
    bindir, exe = system_install()
    protect(bindir)
    user = User()
    # The welcome task is shown: the default file was written, no error box.
    add_and_close(user.start(exe), "Zahnarzt anrufen")
    nothing_written_beside(bindir)
    assert read(user.own_ini) == "[Settings]\nAutoDeactivateTasks=0\n" + tasks(
        (us_date(TODAY), "Zahnarzt anrufen", True), ("1.11.98", "Welcome to Nudgel 2.0!", True)), read(user.own_ini)

    # The next check at login finds the task (dated today, so due) in the same file.
    p = user.start(exe, "CHECKONLY")
    reminders = window(REMINDER)
    turn_to(reminders)
    keys(reminders, "Escape")
    status, err = finish(p)
    assert status == 0 and says_nothing(err), (status, err)
    assert f"Message0=Zahnarzt anrufen\n" in read(user.own_ini), read(user.own_ini)
    nothing_written_beside(bindir)


def system_wide_install_starts_from_the_shipped_file_and_leaves_it_alone():
    bindir, exe = system_install()
    shipped = (b"; vom Administrator\r\n[Tasks]\r\nTaskCount=1\r\nDate0=(12/24/26)\r\n"
               b"Message0=Weihnachtsfeier\r\nEnabled0=1\r\n")
    with open(os.path.join(bindir, "nudgel.Ini"), "wb") as f:
        f.write(shipped)
    os.chmod(os.path.join(bindir, "nudgel.Ini"), 0o644)
    protect(bindir)
    user = User()
    add_and_close(user.start(exe), "Eigene Aufgabe")
    with open(os.path.join(bindir, "nudgel.Ini"), "rb") as f:
        assert f.read() == shipped, "the shipped file changed"
    own = read(user.own_ini).replace("\r\n", "\n")  # the copy keeps the file's line ends
    assert own.startswith("; vom Administrator\n"), own
    assert "Message0=Eigene Aufgabe\n" in own and "Message1=Weihnachtsfeier\n" in own, own

    # Without a display, the check at login with nothing due reads and saves the same file.
    before = read(user.own_ini).replace("\r\n", "\n").replace(f"Date0={us_date(TODAY)}", "Date0=(x)")
    write(user.own_ini, before)
    status, err = finish(user.start(exe, "CHECKONLY", display=False))
    assert status == 0 and says_nothing(err), (status, err)
    assert read(user.own_ini) == before, read(user.own_ini)


def in_opt(opt):
    """The start of a command in a mount namespace of its own with `opt`
    over /opt: a prefix of the system that root may write, seen by this
    command alone, so that nothing of the machine's own changes."""
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c", 'mount --bind "$0" /opt && exec "$@"', opt]


def roots_tasks_in_a_system_prefix_stay_roots():
    if not IS_ROOT or run("unshare", "--mount", "true").returncode != 0:
        print("skipped: root's run from a prefix of the system needs root and a mount namespace of its own")
        return
    opt = tempfile.mkdtemp(prefix="nudgel-opt-")
    MADE.append(opt)
    os.chmod(opt, 0o755)
    bindir = os.path.join(opt, "nudgel", "bin")
    os.makedirs(bindir, 0o755)
    shutil.copy(NUDGEL, bindir)
    shutil.copy(WINDOWS, bindir)
    exe = "/opt/nudgel/bin/nudgel"  # as the namespace sees it
    # Root may write /opt/nudgel/bin, yet keeps its tasks in its own data directory.
    root_home = tempfile.mkdtemp(prefix="nudgel-root-")
    MADE.append(root_home)
    add_and_close(launch(*in_opt(opt), exe, env=base_env(HOME=root_home)), "root: Passwort des Servers wechseln")
    nothing_written_beside(bindir)
    roots = os.path.join(root_home, ".local", "share", "nudgel", "nudgel.Ini")
    assert "Message0=root: Passwort des Servers wechseln\n" in read(roots), read(roots)

    # A new user's first check finds nothing of root's (whose task, dated
    # today, would be due): the welcome task alone, no window needed.
    user = User()
    env = base_env(HOME=user.home, XDG_RUNTIME_DIR=user.runtime)
    env.pop("DISPLAY", None)
    status, err = finish(launch(*in_opt(opt), *user.prefix, exe, "CHECKONLY", env=env))
    assert "root:" not in read(user.own_ini), f"root's task is in the new user's list: {read(user.own_ini)}"
    assert status == 0 and says_nothing(err), (status, err)
    assert read(user.own_ini) == "[Settings]\nAutoDeactivateTasks=0\n" + tasks(
        ("1.11.98", "Welcome to Nudgel 2.0!", True)), f"the new user's list: {read(user.own_ini)}"
    nothing_written_beside(bindir)


def session_signal_saves_the_main_windows_tasks():
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        p = Program(tasks(("(x)", "alt", True))).start(env=base_env())
        main = no_box_then_add(p.proc, MAIN_ONE, "neu")
        window(MAIN_TWO)
        # Typed but not added: a signal neither adds it nor asks about it.
        type_text(main, "halb")
        p.proc.send_signal(sig)
        status, err = p.wait()
        assert status == 0 and says_nothing(err), (sig, status, err)
        assert read(p.ini) == "[Settings]\nAutoDeactivateTasks=0\n" + tasks(
            (us_date(TODAY), "neu", True), ("(x)", "alt", True)), (sig, read(p.ini))


def session_signal_while_the_close_guard_asks_ends_without_adding():
    p = Program(tasks(("(x)", "alt", True))).start(env=base_env())
    main = window(MAIN_ONE)
    type_text(main, "halb")
    close(main)
    window("Warning")  # the close asks whether to add the typed message
    p.proc.send_signal(signal.SIGTERM)
    status, err = p.wait()
    assert status == 0 and says_nothing(err), (status, err)
    assert read(p.ini) == "[Settings]\nAutoDeactivateTasks=0\n" + tasks(("(x)", "alt", True)), read(p.ini)


def session_signal_saves_with_the_reminder_window_showing():
    p = Program(tasks((us_date(TODAY), "Zahnarzt", True), settings="AutoDeactivateTasks=1"))
    p.start("CHECKONLY", env=base_env())
    window(REMINDER)
    p.proc.send_signal(signal.SIGTERM)
    status, err = p.wait()
    assert status == 0 and says_nothing(err), (status, err)
    assert read(p.ini) == tasks((us_date(TODAY), "Zahnarzt", False), settings="AutoDeactivateTasks=1"), read(p.ini)


def session_signal_with_a_failed_save_says_so_and_ends():
    bindir, exe = system_install()
    user = User()
    # The user's own directory exists but cannot be written: the save fails.
    own_dir = os.path.dirname(user.own_ini)
    os.makedirs(own_dir)
    write(user.own_ini, tasks(("(x)", "alt", True)))
    if IS_ROOT:
        for path in (user.home, os.path.join(user.home, ".local"), os.path.join(user.home, ".local", "share")):
            os.chown(path, user.uid, user.gid)
        os.chown(user.own_ini, user.uid, user.gid)
    os.chmod(user.own_ini, 0o444)
    os.chmod(own_dir, 0o555)
    protect(bindir)
    p = user.start(exe)
    main = no_box_then_add(p, MAIN_ONE, "geht verloren")
    window(MAIN_TWO)
    p.send_signal(signal.SIGTERM)
    status, err = finish(p)
    assert status != 0, status
    lines = [line for line in err.splitlines() if line.startswith("nudgel:")]
    assert len(lines) == 1 and "Unable to write to " + user.own_ini in lines[0], err
    assert read(user.own_ini) == tasks(("(x)", "alt", True)), read(user.own_ini)
    # Nothing is lost all the same: the line names where the task waits, and
    # once the file may be written again, the next start takes it in.
    recovery = os.path.join(user.home, ".local", "state", "nudgel")
    assert "gesichert; der nächste Start übernimmt sie" in lines[0] and recovery in lines[0], lines[0]
    os.chmod(own_dir, 0o755)
    os.chmod(user.own_ini, 0o644)
    p = user.start(exe)
    keys(window("Information"), "Return")  # the start says that it took the task in
    window(REMINDER)  # today's task, taken in, is due
    p.send_signal(signal.SIGTERM)
    status, err = finish(p)
    assert status == 0, (status, err)
    assert "geht verloren" in read(user.own_ini) and not os.listdir(recovery), (read(user.own_ini), os.listdir(recovery))


def check_at_login_without_a_display_names_a_file_it_cannot_read_or_write():
    for mode, says in ((0o444, "kann nicht geschrieben werden"), (0o000, "kann nicht gelesen werden")):
        bindir, exe = system_install()
        user = User()
        own_dir = os.path.dirname(user.own_ini)
        os.makedirs(own_dir)
        before = tasks(("(x)", "alt", True))  # no setting yet: the check must write it
        write(user.own_ini, before)
        if IS_ROOT:
            for path in (user.home, os.path.join(user.home, ".local"), os.path.join(user.home, ".local", "share"),
                         own_dir, user.own_ini):
                os.chown(path, user.uid, user.gid)
        os.chmod(user.own_ini, mode)
        os.chmod(own_dir, 0o555)
        protect(bindir)
        status, err = finish(user.start(exe, "CHECKONLY", display=False))
        lines = [line for line in err.splitlines() if line.startswith("nudgel:")]
        assert status == 1, (oct(mode), status, err)
        assert len(lines) == 1 and f"Die INI-Datei {user.own_ini} {says}: " in lines[0] and "Anzeige" not in lines[0], \
            (oct(mode), err)
        os.chmod(user.own_ini, 0o644)
        assert read(user.own_ini) == before, read(user.own_ini)


def absent_display():
    """An X display number no server has taken: no socket (in /tmp/.X11-unix
    or abstract) and no lock file, rather than a fixed one a desktop may hold."""
    with open("/proc/net/unix", encoding="utf-8", errors="replace") as f:
        sockets = f.read()
    for n in range(9999, 10999):
        path = f"/tmp/.X11-unix/X{n}"
        if not os.path.exists(path) and not os.path.exists(f"/tmp/.X{n}-lock") and f"@{path}\n" not in sockets:
            return f":{n}"
    raise AssertionError("no free X display number between 9999 and 10998")


def no_display_is_one_line_not_an_abort():
    p = Program()
    rows = [({}, "nothing named"),
            ({"DISPLAY": absent_display()}, "an X display that is not there"),
            ({"WAYLAND_DISPLAY": "nudgel-no-such-socket", "XDG_RUNTIME_DIR": p.dir}, "a Wayland socket that is not there")]
    for extra, what in rows:
        env = base_env(**extra)
        if "DISPLAY" not in extra:
            env.pop("DISPLAY", None)
        status, err = p.start(env=env).wait()
        lines = err.strip().splitlines()
        assert status == 1, (what, status, err)
        assert len(lines) == 1 and lines[0].startswith("nudgel: ") and "Anzeige" in lines[0], (what, err)


def processes_marked(name, value):
    """The processes whose environment holds name=value: what a start left running."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"{name}={value}".encode() in f.read().split(b"\0"):
                    with open(f"/proc/{pid}/cmdline", "rb") as c:
                        found.append((pid, c.read().replace(b"\0", b" ").decode(errors="replace")))
        except OSError:
            pass
    return found


def windowed_start_without_a_session_bus_leaves_none_behind():
    """A bare X session (or ssh -X): DISPLAY, no bus named, none in the runtime
    directory. libdbus would launch one (dbus-launch --autolaunch) that
    outlives the program; the program starts none."""
    assert shutil.which("dbus-launch"), "dbus-launch is missing (scripts/install-deps test installs dbus-x11)"
    marker = os.urandom(8).hex()
    for args in ([], ["CHECKONLY"]):
        p = Program(tasks((us_date(TODAY), "Zahnarzt", True)))
        env = base_env(NUDGEL_BUS_MARKER=marker)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        p.start(*args, env=env)
        window(REMINDER)
        p.proc.send_signal(signal.SIGTERM)
        status, err = p.wait()
        left = processes_marked("NUDGEL_BUS_MARKER", marker)
        for pid, _ in left:  # ended here, so that a failure leaves nothing either
            os.kill(int(pid), signal.SIGKILL)
        assert status == 0, (args, status, err)
        assert left == [], (args, left)


class Weston:
    """A headless Wayland compositor; its socket is live once it answers."""

    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="nudgel-wl-")
        os.chmod(self.runtime, 0o700)
        self.socket = "nudgel-wayland"
        self.log = open(os.path.join(self.runtime, "weston.log"), "w")
        self.proc = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={self.socket}",
                                      "--idle-time=0"], env={**base_env(), "XDG_RUNTIME_DIR": self.runtime},
                                     stdout=self.log, stderr=subprocess.STDOUT)
        until("weston's socket", lambda: os.path.exists(os.path.join(self.runtime, self.socket)))

    def env(self, **extra):
        return base_env(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket, XDG_SESSION_TYPE="wayland", **extra)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=TIMEOUT)
        self.log.close()


def reminder_window_on_a_wayland_desktop_stays_on_top_through_xwayland():
    weston = Weston()
    try:
        nudgel = Program()
        d, ini = nudgel.dir, nudgel.ini
        due = tasks((us_date(TODAY), "Zahnarzt", True))

        # The compositor serves: with Wayland asked for by the user, the program
        # runs there (no window on X) and a signal still saves its tasks.
        # The protocol log shows the window made on Wayland.
        write(ini, due)
        log_path = os.path.join(d, "wayland.log")
        # In a sanitizer build, mesa's EGL driver leaks once and is unloaded at exit: the whole
        # stack names it, so the system libraries' suppressions find it.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"]))
        with open(log_path, "w") as log:
            p = nudgel.start("CHECKONLY", env=weston.env(QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="1",
                                                         ASAN_OPTIONS=asan),
                             stdout=subprocess.DEVNULL, stderr=log).proc
        until("the reminder window on Wayland",
              lambda: f'set_title("{REMINDER}")' in read(log_path) or p.poll() is not None)
        assert p.poll() is None, (p.returncode, read(log_path)[-2000:])
        p.send_signal(signal.SIGTERM)
        assert p.wait(timeout=TIMEOUT) == 0, (p.returncode, read(log_path)[-3000:])
        assert read(ini) == "[Settings]\nAutoDeactivateTasks=0\n" + due, read(ini)

        # Left to itself the program takes X11, where the window stays on top.
        write(ini, due)
        p = nudgel.start("CHECKONLY", env=weston.env()).proc
        reminders = window(REMINDER)
        until("_NET_WM_STATE_ABOVE on the reminder window",
              lambda: "_NET_WM_STATE_ABOVE" in run("xprop", "-id", reminders, "_NET_WM_STATE",
                                                  capture_output=True, text=True).stdout)
        turn_to(reminders)
        keys(reminders, "Escape")
        status, err = finish(p)
        assert status == 0, (status, err)
    finally:
        weston.stop()


CASES = [system_wide_install_keeps_the_users_tasks_in_the_data_directory,
         system_wide_install_starts_from_the_shipped_file_and_leaves_it_alone,
         roots_tasks_in_a_system_prefix_stay_roots,
         session_signal_saves_the_main_windows_tasks,
         session_signal_while_the_close_guard_asks_ends_without_adding,
         session_signal_saves_with_the_reminder_window_showing,
         session_signal_with_a_failed_save_says_so_and_ends,
         check_at_login_without_a_display_names_a_file_it_cannot_read_or_write, no_display_is_one_line_not_an_abort,
         windowed_start_without_a_session_bus_leaves_none_behind,
         reminder_window_on_a_wayland_desktop_stays_on_top_through_xwayland]

if __name__ == "__main__":
    run_cases((case.__name__, case) for case in CASES)
