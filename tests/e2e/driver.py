"""What the end-to-end drivers share: the built program copied into a
directory of its own, xdotool to find and drive its windows, and the loop
that runs a driver's cases. Every wait is bounded by TIMEOUT. What a case
starts has no session bus and ends with the case, children and all.

The drivers are started as `<driver>.py <nudgel> [case ...]`.
"""
import atexit
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 30  # a limit for waiting on a window, a file or an exit, never a delay
NUDGEL = os.path.abspath(sys.argv[1])
WINDOWS = os.path.join(os.path.dirname(NUDGEL), "nudgel-windows.so")  # loaded by a start that shows a window
TODAY = datetime.date.today()

STARTED = []  # every process a case started, so that a failed case leaves none behind
MADE = []  # the directories of the programs a case made, gone with the case (each holds a copy of the program)

# As on a fresh machine: no session bus, and none launched by libdbus (its
# dbus-launch --autolaunch forks a daemon that outlives the case and that
# strace -f would wait for).
os.environ["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
# A runtime directory of the driver's own, made afresh and gone at its end,
# whoever started it: no service manager or program of the caller's session
# is reached (a case that needs one starts it itself).
RUNTIME = tempfile.mkdtemp(prefix="nudgel-e2e-runtime-")
os.environ["XDG_RUNTIME_DIR"] = RUNTIME
atexit.register(shutil.rmtree, RUNTIME, ignore_errors=True)


FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def at(moment, env=None, **more):
    """The environment (`env`, else this one's) of a program whose clock starts at `moment` and runs on."""
    # In a sanitizer build its runtime is no longer the first library: that is meant here.
    base = os.environ if env is None else env
    asan = ":".join(filter(None, [base.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    return dict(base, LD_PRELOAD=FAKETIME, FAKETIME="@" + moment.strftime("%Y-%m-%d %H:%M:%S"),
                FAKETIME_DONT_FAKE_MONOTONIC="1", ASAN_OPTIONS=asan, **more)


def us_date(d):  # the C.UTF-8 short date format, mm/dd/yy
    return d.strftime("%m/%d/%y")


def tasks(*rows, settings=None):
    """An INI file's text: the [Settings] line if given, then the rows (date, message, enabled)."""
    text = f"[Settings]\n{settings}\n" if settings is not None else ""
    text += f"[Tasks]\nTaskCount={len(rows)}\n"
    for i, (date, message, enabled) in enumerate(rows):
        text += f"Date{i}={date}\nMessage{i}={message}\nEnabled{i}={1 if enabled else 0}\n"
    return text


def read(path):
    """A file's text as written, line ends and all."""
    with open(path, "rb") as f:
        return f.read().decode("utf-8")


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def home_env(home, display=False):
    """The environment of a start with a home (and temporary directory) of its own, in C.UTF-8, without a
    session bus or the machine's state directory, and without a display unless asked. LeakSanitizer (in a
    sanitizer build) needs ptrace itself, which strace holds in most cases of the save's tests."""
    gone = ("XDG_STATE_HOME",) if display else ("DISPLAY", "WAYLAND_DISPLAY", "XDG_STATE_HOME")
    out = {k: v for k, v in os.environ.items() if k not in gone}
    out.update(LC_ALL="C.UTF-8", HOME=home, TMPDIR=home, DBUS_SESSION_BUS_ADDRESS="disabled:")
    out["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return out


def journals_in(*tops):
    """The journals (kept aside or not) in the directories and below."""
    found = []
    for top in tops:
        for root, _, files in os.walk(top):
            found += [os.path.join(root, f) for f in files if "journal" in f]
    return found


def run(*cmd, **kwargs):
    """A helper command, which may not wait for longer than the limit."""
    return subprocess.run(list(cmd), timeout=TIMEOUT, **kwargs)


def launch(*cmd, **kwargs):
    """A process that runs beside the case, in a process group of its own so
    that what it starts (strace's program, say) ends with it after the case."""
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    proc = subprocess.Popen(list(cmd), process_group=0, **kwargs)
    STARTED.append(proc)
    return proc


def end_all():
    """Kills what the case started and is still running, with everything in its group."""
    for proc in STARTED:
        try:
            os.killpg(proc.pid, signal.SIGKILL)  # the group outlives its first process
        except ProcessLookupError:
            pass
        if proc.poll() is None:
            proc.wait(timeout=TIMEOUT)
    STARTED.clear()
    remove_made()


def remove_made():
    """Removes the programs' directories a case made, once nothing of it runs;
    one that has a mount point in it is left alone."""
    for path in MADE:
        mounted = any(os.path.ismount(os.path.join(top, d)) for top, dirs, _ in os.walk(path) for d in dirs)
        if not mounted and not os.path.ismount(path):
            shutil.rmtree(path, ignore_errors=True)
    MADE.clear()


def finish(proc):
    """Waits for the process to end: its exit status and what it wrote to stderr."""
    out, err = proc.communicate(timeout=TIMEOUT)
    return proc.returncode, err.decode()


def until(what, check):
    """Asks `check` again until it gives something, at most for the limit."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        got = check()
        if got:
            return got
        time.sleep(0.05)
    raise AssertionError(f"waited {TIMEOUT} s in vain for {what}")


class Program:
    """One copy of the program in a directory of its own, with its INI file beside it."""

    def __init__(self, ini=None, prefix="nudgel-e2e-"):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        MADE.append(self.dir)
        self.exe = os.path.join(self.dir, "nudgel")
        self.ini = os.path.join(self.dir, "nudgel.Ini")
        shutil.copy(NUDGEL, self.exe)
        shutil.copy(WINDOWS, self.dir)  # the windows module beside the program
        if ini is not None:
            write(self.ini, ini)

    def start(self, *args, env=None, **kwargs):
        self.proc = launch(self.exe, *args, env=env, **kwargs)
        return self

    def wait(self):
        return finish(self.proc)

    def file(self):
        with open(self.ini, encoding="utf-8") as f:
            return f.read()


def windows(title):
    """The ids of the mapped windows with this exact title (a regular expression)."""
    return run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$", capture_output=True, text=True).stdout.split()


def window(title):
    """The id of the window with this exact title, once it is mapped."""
    return until(f"a window '{title}'", lambda: next(iter(windows(title)), None))


def window_gone(title):
    until(f"the window '{title}' to go", lambda: not windows(title))


def activate(win):
    run("xdotool", "windowactivate", "--sync", win, check=True)


def keys(win, *sequence):
    activate(win)
    run("xdotool", "key", "--clearmodifiers", *sequence, check=True)


def mapped():
    """Every mapped window with a name."""
    return set(run("xdotool", "search", "--onlyvisible", "--name", ".", capture_output=True, text=True).stdout.split())


def close(win):
    """Alt+F4 on the window, as a user closes it. A window manager that has just
    started may miss the keys once: they are pressed again while the window
    stays and nothing new (a box) appears."""
    before = mapped()
    for _ in range(3):
        keys(win, "alt+F4")
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            now = mapped()
            if win not in now or now - before:
                return
            time.sleep(0.05)


def turn_to(reminder):
    """The user turns to a check's reminder window, as one does to read it: a
    click into its list. Where the desktop gave it the keyboard unasked, it takes no key before."""
    click(reminder, 240, 100)


def type_text(win, text):
    activate(win)
    run("xdotool", "type", "--delay", "5", text, check=True)


def click(win, x, y):
    """A left click at a point of the window's client area."""
    activate(win)
    run("xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1", check=True)


def bound_to(trace, exe):
    """The (file, symbol) of each binding to the program `exe` in the loader's
    trace (LD_DEBUG=bindings), but of a library's variable that a copy
    relocation placed in the program: that one is the library's own."""
    relocations = subprocess.run(["readelf", "-rW", exe], capture_output=True, text=True, check=True).stdout
    copied = {m.split("@")[0] for m in re.findall(r"_COPY\s+\S+\s+(\S+)", relocations)}
    found = re.findall(r"binding file (\S+) \[\d+\] to (\S+) \[\d+\]: \S+ symbol `([^']+)'", trace)
    return {(os.path.basename(f), s) for f, t, s in found
            if os.path.realpath(t) == os.path.realpath(exe) and s not in copied}


def run_cases(cases):
    """Runs the (name, function) pairs, or those named after the program on the
    command line; reports each and exits non-zero if any failed."""
    only = sys.argv[2:]
    failed = 0
    for name, case in cases:
        if only and name not in only:
            continue
        try:
            case()
            print(f"ok   {name}")
        except Exception as e:  # report every case, then fail as a whole
            failed += 1
            print(f"FAIL {name}: {e!r}")
        finally:
            end_all()  # a case that failed half way leaves its program running
    sys.exit(1 if failed else 0)
