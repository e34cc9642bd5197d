#!/usr/bin/env python3
"""The fault table: the built program against bad INI files and failing disks.

Each case names the file before, what the user does (a check-only start, a
normal start, typing, pasting, answering message boxes, closing the window
with Alt+F4) and what must hold afterwards:
  - no process crashed (no signal, no sanitizer report on stderr);
  - each message box the case expects appeared, by its title, and was answered
    with keys; no other box appeared;
  - every task the file held before is still in it (unless the case deletes
    it), the file is sound (a valid TaskCount), every line outside the task
    section is still there byte for byte, plus the checks of the case.

Runs under an X display with a window manager (tests/support/with-display).
Cases that need permission bits run the program as an unprivileged user and
are skipped when the driver is not root.

  fault_table.py <nudgel> [name-substring ...]
"""
import grp
import os
import pwd
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

# Seconds to wait for a window or an exit: a limit, never a delay. A sanitizer
# build runs several times slower, so CI gives it more.
TIMEOUT = int(os.environ.get("NUDGEL_FAULTS_TIMEOUT", "30"))
# No session bus, as on a fresh machine, and none that libdbus launches of its
# own: dbus-launch --autolaunch leaves a daemon behind at every start.
os.environ["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
IS_ROOT = os.geteuid() == 0
USER = "nobody"
BOX_TITLES = ("Error", "Warning", "Information", "Confirm", "Nudgel")
MAIN_TITLE = re.compile(r"^Nudgel 2 - \[(\d+) Task\(s\)\]$")
STOPPED_TITLE = "Nudgel 2"  # the main window's caption when the start stopped on an error
REMINDER_TITLE = "Aktuelle Termine - Nudgel"
DAMAGED = "Error"  # the damaged-file box: "Die INI-Datei ist beschädigt! ..."
CANNOT_WRITE = "Nudgel"  # an error of the platform: "Unable to write to <file>."
SANITIZER = re.compile(rb"(AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:)")


class Failure(Exception):
    pass


class KnownFailure(Exception):
    pass


# ---------------------------------------------------------------- INI files

def split_lines(data):
    """Lines with their endings, as the program splits them (LF, CRLF, CR)."""
    return re.findall(rb"[^\r\n]*(?:\r\n|\r|\n)|[^\r\n]+$", data)


def decode(raw, windows1252):
    if not windows1252:
        return raw.decode("utf-8")
    # Windows-1252, with its five unassigned bytes kept as the C1 controls.
    return "".join(bytes([b]).decode("cp1252", errors="ignore") or chr(b) for b in raw)


def utf16_as_utf8(data):
    """A file with a UTF-16 mark as UTF-8 bytes without it; any other file as it is."""
    for mark, codec in ((b"\xff\xfe", "utf-16-le"), (b"\xfe\xff", "utf-16-be")):
        if data.startswith(mark):
            return data[2:].decode(codec, errors="surrogatepass").encode("utf-8", errors="surrogatepass")
    return data


def read_ini(data):
    """{section: [(key, value), ...]} by the program's reading rules: names
    without regard to case, only the first copy of a section, blanks trimmed,
    one pair of quotes stripped, UTF-16 after its mark, UTF-8 or else
    Windows-1252."""
    data = utf16_as_utf8(data)
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        data.decode("utf-8")
        windows1252 = False
    except UnicodeDecodeError:
        windows1252 = True
    sections, current = {}, None
    for line in split_lines(data):
        text = line.rstrip(b"\r\n")
        stripped = text.strip(b" \t")
        if stripped.startswith(b"["):
            current = stripped[1:].split(b"]")[0].strip(b" \t").lower()
            if current in sections:
                current = None  # a later copy: the profile functions do not see it
            else:
                sections[current] = []
        elif current is not None and not stripped.startswith(b";") and b"=" in stripped:
            key, _, value = stripped.partition(b"=")
            key, value = key.strip(b" \t"), value.strip(b" \t")
            if key:
                if len(value) >= 2 and value[:1] in (b'"', b"'") and value[-1:] == value[:1]:
                    value = value[1:-1]
                sections[current].append((key.lower(), decode(value, windows1252)))
    return sections


def first(entries, key):
    return next((v for k, v in entries if k == key.lower()), None)


def parse_count(text):
    if text is None:
        return None
    if len(text) > 2 and text[:2] in ("0x", "0X"):
        digits = text[2:]
        return int(digits, 16) if re.fullmatch(r"[0-9a-fA-F]{1,8}", digits) else None
    if re.fullmatch(r"[+-]?[0-9]+", text) and -2**31 <= int(text) < 2**31:
        return int(text)
    return None


def tasks_of(data):
    """(sound, rows): the rows a file holds. With a sound TaskCount the rows it
    counts; else every row that has one of its keys, as the repair finds them."""
    entries = read_ini(data).get(b"tasks", [])
    count = parse_count(first(entries, b"TaskCount"))
    sound = count is not None and 0 <= count <= len(entries)
    if sound:
        indexes = range(count)
    else:
        found = set()
        for key, _ in entries:
            m = re.fullmatch(rb"(date|message|enabled)(0|[1-9][0-9]*)", key)
            if m:
                found.add(int(m.group(2)))
        indexes = sorted(found)
    rows = []
    for i in indexes:
        enabled = parse_count(first(entries, b"enabled%d" % i))
        rows.append((first(entries, b"date%d" % i) or "", first(entries, b"message%d" % i) or "",
                     enabled is None or enabled != 0))
    return sound, rows


def foreign_lines(data):
    """Lines outside the task section (and outside a section's header), as bytes."""
    out, inside = [], False
    data = utf16_as_utf8(data)
    for line in split_lines(data[3:] if data.startswith(b"\xef\xbb\xbf") else data):
        stripped = line.rstrip(b"\r\n").strip(b" \t")
        if stripped.startswith(b"["):
            inside = stripped[1:].split(b"]")[0].strip(b" \t").lower() == b"tasks"
        if not inside:
            out.append(line.rstrip(b"\r\n"))
    return out


def is_subsequence(needles, haystack):
    it = iter(haystack)
    return all(any(n == h for h in it) for n in needles)


def ini(*rows, count=None, extra=b""):
    """A task file: rows of (date, message); TaskCount = the number of rows unless given."""
    lines = [b"[Tasks]", b"TaskCount=" + (str(len(rows)) if count is None else count).encode()]
    for i, (date, message) in enumerate(rows):
        lines += [b"Date%d=%s" % (i, date.encode()), b"Message%d=%s" % (i, message.encode()), b"Enabled%d=1" % i]
    return b"\n".join(lines) + b"\n" + extra


FUTURE = "12/31/2099"  # under LC_ALL=C.UTF-8 the short date is mm/dd/yy: never due
PAST = "1/1/2000"      # due: the reminder window opens
TWO = ((FUTURE, "Zahnarzt"), (FUTURE, "Steuererklärung"))


# ---------------------------------------------------------------- the display

def xdotool(*args, check=True):
    try:  # --sync waits for the window system, which may never answer
        r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("xdotool %s: no answer within %ds" % (" ".join(args), TIMEOUT))
    if check and r.returncode != 0:
        raise Failure("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
    return r.stdout


def windows_of(pid):
    """{window id: title} of the visible windows of a process."""
    ids = xdotool("search", "--onlyvisible", "--pid", str(pid), "--name", ".", check=False).split()
    out = {}
    for w in ids:
        name = xdotool("getwindowname", w, check=False).rstrip("\n")
        if name:
            out[w] = name
    return out


# ---------------------------------------------------------------- one case

class Run:
    """A case directory with the program in it and the instances started there."""

    def __init__(self, case, work):
        self.case = case
        self.dir = os.path.join(work, "prog")
        os.mkdir(self.dir)
        self.exe = os.path.join(self.dir, "nudgel")
        shutil.copy(NUDGEL, self.exe)
        shutil.copy(WINDOWS, self.dir)  # the windows module beside the program
        self.ini = os.path.join(self.dir, "nudgel.Ini")
        self.procs = {}
        self.killed = set()
        self.log = []
        self.unprivileged = case.get("user") == USER
        # A home of its own where the case needs the user's data directory.
        self.home = self.dir
        if case.get("home"):
            self.home = os.path.join(work, "home")
            os.mkdir(self.home)
            if self.unprivileged:
                shutil.chown(self.home, USER, GROUP)
        self.user_ini = os.path.join(self.home, ".local", "share", "nudgel", "nudgel.Ini")

    def start(self, instance="A", args=()):
        env = dict(os.environ, LC_ALL="C.UTF-8", HOME=self.home, TMPDIR=self.home)
        for name in ("QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"):
            env.pop(name, None)
        cmd = [self.exe, *args]
        if self.unprivileged:
            cmd = ["setpriv", "--reuid=" + USER, "--regid=" + GROUP, "--clear-groups", *cmd]
        limit = self.case.get("file_size_limit")

        def before_exec():
            if limit:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails instead
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        # Output through a pipe: a file size limit does not cut a pipe short.
        p = subprocess.Popen(cmd, cwd=self.dir, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             preexec_fn=before_exec)
        output = []
        reader = threading.Thread(target=lambda: output.append(p.stdout.read()), daemon=True)
        reader.start()
        self.procs[instance] = (p, (reader, output))
        self.log.append("started %s %s" % (instance, " ".join(args)))

    def proc(self, instance):
        return self.procs[instance][0]

    def wait_window(self, instance, match, what):
        p = self.proc(instance)
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            wins = windows_of(p.pid)
            for w, name in wins.items():
                if match(name):
                    return w, name
            if p.poll() is not None:
                raise Failure("%s ended (status %s) while waiting for %s; windows were %s"
                              % (instance, p.returncode, what, list(wins.values())))
            time.sleep(0.1)
        raise Failure("no %s within %ds; windows of %s: %s" % (what, TIMEOUT, instance,
                                                               list(windows_of(p.pid).values())))

    def boxes(self, instance):
        return [n for n in windows_of(self.proc(instance).pid).values() if n in BOX_TITLES]

    def press(self, window, *keys):
        xdotool("windowactivate", "--sync", window)
        xdotool("key", "--clearmodifiers", *keys)

    def close(self, window):
        """Alt+F4, as the user closes the window. A window manager that has just started
        may miss the keys once: pressed again while the window stays and nothing new appears."""
        def mapped():
            return set(xdotool("search", "--onlyvisible", "--name", ".", check=False).split())
        before = mapped()
        for _ in range(3):
            self.press(window, "alt+F4")
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                now = mapped()
                if window not in now or now - before:
                    return
                time.sleep(0.05)

    # The steps a case may name.
    def step(self, s):
        kind, instance = s[0], (s[2] if len(s) > 2 else "A")
        if kind == "start":
            self.start(instance, s[1])
        elif kind == "window":  # ("window", (title, keys), instance): a box or window appears; keys answer it
            title, keys = s[1]
            w, _ = self.wait_window(instance, lambda n: n == title, "window \"%s\"" % title)
            if title == REMINDER_TITLE:  # the user turns to it first: a click into its list
                xdotool("windowactivate", "--sync", w)
                xdotool("mousemove", "--window", w, "240", "100", "click", "1")
            self.press(w, *keys.split())
            self.log.append("answered %s with %s" % (title, keys))
        elif kind == "main":  # ("main", task count or None for a stopped start, instance)
            if s[1] is None:
                self.wait_window(instance, lambda n: n == STOPPED_TITLE, "main window of a stopped start")
                return
            w, name = self.wait_window(instance, lambda n: MAIN_TITLE.match(n) is not None, "main window")
            others = self.boxes(instance)
            if others:
                raise Failure("unexpected box(es) %s beside the main window" % others)
            count = int(MAIN_TITLE.match(name).group(1))
            if count != s[1]:
                raise Failure("main window shows %d task(s), expected %d" % (count, s[1]))
            self.log.append("main window: %s" % name)
        elif kind in ("type", "paste"):  # text into the message field, then Enter adds it
            w, name = self.wait_window(instance, lambda n: MAIN_TITLE.match(n) is not None, "main window")
            before = int(MAIN_TITLE.match(name).group(1))
            xdotool("windowactivate", "--sync", w)
            if kind == "type":
                xdotool("type", "--delay", "5", s[1])
            else:
                clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "1", "-quiet"],
                                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    clip.stdin.write(s[1].encode())
                    clip.stdin.close()
                    self.wait_clipboard(clip)
                    xdotool("key", "--clearmodifiers", "ctrl+v")
                    clip.wait(timeout=TIMEOUT)
                finally:  # a paste that failed leaves xclip serving the clipboard
                    if clip.poll() is None:
                        clip.kill()
                        clip.wait(timeout=TIMEOUT)
            xdotool("key", "--clearmodifiers", "Return")
            self.wait_window(instance, lambda n: n == "Nudgel 2 - [%d Task(s)]" % (before + 1), "the added task")
            self.log.append("%s %d characters" % (kind, len(s[1])))
        elif kind in ("click", "double-click"):  # on a point of the main window, as (x, y) inside it
            w, _ = self.wait_window(instance, lambda n: MAIN_TITLE.match(n) is not None, "main window")
            xdotool("windowactivate", "--sync", w)
            xdotool("mousemove", "--window", w, str(s[1][0]), str(s[1][1]), "click", "--repeat",
                    "2" if kind == "double-click" else "1", "--delay", "80", "1")
            self.log.append("%s at %s" % (kind, s[1]))
        elif kind == "keys":  # keys on the main window
            w, _ = self.wait_window(instance, lambda n: MAIN_TITLE.match(n) is not None, "main window")
            self.press(w, *s[1].split())
            self.log.append("keys %s" % s[1])
        elif kind == "close":  # Alt+F4 on the main window, as the user closes it
            w, _ = self.wait_window(instance, lambda n: MAIN_TITLE.match(n) is not None or n == STOPPED_TITLE,
                                    "main window")
            self.close(w)
            self.log.append("Alt+F4 on %s" % instance)
        elif kind == "exit":  # the process ends by itself
            try:
                rc = self.proc(instance).wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failure("%s did not end; windows: %s" % (instance, list(windows_of(self.proc(instance).pid).values())))
            if s[1] is not None and rc != s[1]:
                raise Failure("%s ended with status %d, expected %d" % (instance, rc, s[1]))
        elif kind == "kill":  # the program cannot end by itself here: end it
            self.killed.add(instance)
            self.proc(instance).terminate()
            self.proc(instance).wait(timeout=TIMEOUT)
        elif kind == "do":  # something outside the program: s[1](run)
            s[1](self)
        else:
            raise Failure("unknown step %r" % (s,))

    def wait_clipboard(self, clip):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                r = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"], capture_output=True,
                                   timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                break
            if r.returncode == 0:
                return
            time.sleep(0.05)
        raise Failure("the clipboard was not set")

    def finish(self):
        """Ends what still runs; returns the crash reports."""
        problems = []
        for instance, (p, err) in self.procs.items():
            running = p.poll() is None
            if running:
                problems.append("%s still running at the end" % instance)
                p.kill()
                p.wait(timeout=TIMEOUT)
            reader, output = err
            reader.join(TIMEOUT)
            text = b"".join(output)
            if not running and p.returncode < 0 and instance not in self.killed:
                problems.append("%s died of signal %d; its output ended:\n%s"
                                % (instance, -p.returncode, text.decode("utf-8", "replace")[-1500:]))
            elif SANITIZER.search(text):
                problems.append("%s: sanitizer report:\n%s" % (instance, text.decode("utf-8", "replace")[-3000:]))
        return problems


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def check_after(run, case, before):
    """What must hold after every case, then the case's own checks."""
    problems = []
    keep = case.get("keep", True)
    expect_file = case.get("file", "sound")  # "sound", "unchanged", "none", "directory"
    ini = run.ini
    if case.get("home"):
        # The program's directory is not the user's to write: the file beside it stays,
        # and the user's own copy in the data directory is the one checked.
        if read_file(run.ini) != before:
            problems.append("the file beside the program changed")
        ini = run.user_ini
    if expect_file == "none":
        if os.path.lexists(ini):
            problems.append("a file was made although none could be")
    elif expect_file == "directory":
        if not os.path.isdir(run.ini) or sorted(os.listdir(run.ini)) != ["keep.txt"]:
            problems.append("the directory in the file's place changed")
    else:
        after = read_file(ini)
        if expect_file == "unchanged" and after != before:
            problems.append("the file changed:\n  before %r\n  after  %r" % (before[:300], after[:300]))
        sound, rows = tasks_of(after)
        if not sound:
            problems.append("the file's task count is not sound afterwards")
        held = tasks_of(before)[1] if before is not None else []
        if keep:
            for row in held:
                if (row[0], row[1]) not in [(r[0], r[1]) for r in rows]:
                    problems.append("task lost: %r" % (row[:2],))
        for message in case.get("added", []):
            if message not in [r[1] for r in rows]:
                problems.append("added task not saved as typed: %r (file has %r)"
                                % (message[:80], [r[1][:80] for r in rows]))
        if before is not None and not is_subsequence(foreign_lines(before), foreign_lines(after)):
            problems.append("a line outside the task section was lost or changed")
        if "check" in case:
            message = case["check"](before, after, rows)
            if message:
                problems.append(message)
        if "inspect" in case:  # what the file is, beyond its bytes
            message = case["inspect"](run)
            if message:
                problems.append(message)
    return problems


def run_case(case, work):
    run = Run(case, work)
    before = case.get("before")
    if callable(before):
        before = before(run)
    elif before is not None:
        with open(run.ini, "wb") as f:
            f.write(before)
    if run.unprivileged:
        subprocess.run(["chown", "-R", "%s:%s" % (USER, GROUP), run.dir], check=True, timeout=TIMEOUT)
    if "prepare" in case:
        case["prepare"](run)
    problems = []
    try:
        for s in case["steps"]:
            run.step(s)
    except Failure as e:
        problems.append(str(e))
    finally:  # whatever went wrong, the instances end with the case
        problems += run.finish()
    if "restore" in case:
        problem = case["restore"](run)
        if problem:
            problems.append(problem)
    if not problems:
        problems += check_after(run, case, before)
    return problems, run.log


# ---------------------------------------------------------------- the cases

def start(*args, instance="A"):
    return ("start", args, instance)


def box(title, keys="Return", instance="A"):
    return ("window", (title, keys), instance)


def main(count, instance="A"):
    return ("main", count, instance)


FIRST_ROW = (150, 76)  # the first row of the task list, in the main window


def double_click(point, instance="A"):
    return ("double-click", point, instance)


def click(point, instance="A"):
    return ("click", point, instance)


def keys(k, instance="A"):
    return ("keys", k, instance)


def close(instance="A"):
    return ("close", None, instance)


def exits(status=0, instance="A"):
    return ("exit", status, instance)


def type_(text, instance="A"):
    return ("type", text, instance)


def paste(text, instance="A"):
    return ("paste", text, instance)


def kill(instance="A"):
    return ("kill", None, instance)


def do(action):
    return ("do", action)


# The usual session: start, see the tasks, close with Alt+F4; the program saves and ends.
def session(count):
    return [start(), main(count), close(), exits()]


def damaged(count):
    return [start(), box(DAMAGED), main(count), close(), exits()]


def garbage():
    rng = random.Random(6)
    data = bytes(rng.randrange(256) for _ in range(4096))
    return data.replace(b"[", b"(")  # no section header by chance


def keeps_bom(before, after, rows):
    return None if after.startswith(b"\xef\xbb\xbf") else "the byte-order mark was lost"


def keeps_cr(before, after, rows):
    return None if b"\n" not in after else "the CR line endings were changed"


def has_section(name, key, value):
    def check(before, after, rows):
        got = first(read_ini(after).get(name.lower(), []), key)
        return None if got == value else "[%s] %s is %r, expected %r" % (name.decode(), key.decode(), got, value)
    return check


def one_pasted_task(before, after, rows):
    """Lines pasted into the field stay one message: no key or section of theirs reaches the file."""
    sections = sorted(read_ini(after))
    if sections != [b"settings", b"tasks"] or len(rows) != 2 or not rows[0][1].startswith("Zeile1") \
            or "\n" in rows[0][1] or "\r" in rows[0][1]:
        return "the pasted line break changed the file: rows %r, sections %r" % (rows, sections)
    return None


def directory_in_place(run):
    os.mkdir(run.ini)
    with open(os.path.join(run.ini, "keep.txt"), "w") as f:
        f.write("x")
    return None


def read_only_file(run):
    os.chmod(run.ini, 0o444)


def read_only_dir(run):
    os.chmod(run.dir, 0o555)


def writable_again(run):
    os.chmod(run.dir, 0o755)


def delete_file(run):
    os.remove(run.ini)


def replace_file(run):
    # Another program writes a new file under the same name.
    tmp = run.ini + ".new"
    with open(tmp, "wb") as f:
        f.write(b"[Other]\nfrom=replacement\n")
    os.replace(tmp, run.ini)


def full_disk(run):
    """The file on a file system with no room left, through a symlink."""
    mount = os.path.join(os.path.dirname(run.dir), "full")
    os.mkdir(mount)
    data = ini(*TWO)
    if not os.environ.get("NUDGEL_FAULTS_NO_MOUNT") and subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount], stderr=subprocess.DEVNULL,
            timeout=TIMEOUT).returncode == 0:
        run.mounted = mount
        target = os.path.join(mount, "nudgel.Ini")
        with open(target, "wb") as f:
            f.write(data)
        fd = os.open(os.path.join(mount, "filler"), os.O_WRONLY | os.O_CREAT)  # fill it to the last block
        try:
            while os.write(fd, b"\0" * 4096):
                pass
        except OSError:
            pass
        os.close(fd)
        os.symlink(target, run.ini)
        run.log.append("full tmpfs at %s" % mount)
    else:
        # No mounting here: a file size limit fails the write the same way.
        run.case["file_size_limit"] = 4096  # the file fits, the pasted message does not
        with open(run.ini, "wb") as f:
            f.write(data)
        run.log.append("file size limit 4096 bytes")
    return data


def unmount(run):
    if getattr(run, "mounted", None):
        if not os.path.islink(run.ini):
            return "the symlinked file is no longer a link"
        shutil.copy(os.path.join(run.mounted, "nudgel.Ini"), run.ini + ".saved")
        os.remove(run.ini)
        os.rename(run.ini + ".saved", run.ini)  # what the link pointed at, for the checks
        subprocess.run(["umount", run.mounted], check=True, timeout=TIMEOUT)


def shared_file(second_link):
    """The issue's shared file: root:staff, mode 0660, an ACL entry for the user, an attribute."""
    def prepare(run):
        os.chown(run.ini, 0, grp.getgrnam("staff").gr_gid)
        os.chmod(run.ini, 0o660)
        subprocess.run(["setfacl", "-m", "u:%s:rw" % USER, run.ini], check=True, timeout=TIMEOUT)
        subprocess.run(["setfattr", "-n", "user.nudgel", "-v", "geteilt", run.ini], check=True, timeout=TIMEOUT)
        if second_link:
            os.link(run.ini, os.path.join(run.dir, "second.Ini"))
    return prepare


def identity_kept(second_link):
    def inspect(run):
        info, problems = os.stat(run.ini), []
        if (info.st_uid, grp.getgrgid(info.st_gid).gr_name) != (0, "staff"):
            problems.append("owner and group are now %d:%d" % (info.st_uid, info.st_gid))
        if info.st_mode & 0o7777 != 0o660:
            problems.append("the mode is now %o" % (info.st_mode & 0o7777))
        acl = subprocess.run(["getfacl", "-c", run.ini], capture_output=True, text=True, timeout=TIMEOUT).stdout
        if "user:%s:rw-" % USER not in acl.splitlines():
            problems.append("the ACL entry is gone: %r" % acl)
        attribute = subprocess.run(["getfattr", "--only-values", "-n", "user.nudgel", run.ini], capture_output=True,
                                   timeout=TIMEOUT).stdout
        if attribute != b"geteilt":
            problems.append("the attribute is now %r" % attribute)
        if second_link and read_file(os.path.join(run.dir, "second.Ini")) != read_file(run.ini):
            problems.append("the second name does not show the saved tasks")
        return "; ".join(problems) or None
    return inspect


def full_disk_protected(run):
    """A full disk whose directory the user cannot write: no new file beside the target."""
    data = full_disk(run)
    if not getattr(run, "mounted", None):
        raise Failure("needs a tmpfs mount")
    return data


def protect_mount(run):
    os.chmod(run.mounted, 0o755)
    os.chown(os.path.join(run.mounted, "nudgel.Ini"), pwd.getpwnam(USER).pw_uid, -1)


def utf16(codec, mark):
    def check(before, after, rows):
        if not after.startswith(mark):
            return "the UTF-16 mark was lost: %r" % after[:8]
        try:
            text = after[len(mark):].decode(codec)
        except UnicodeDecodeError as e:
            return "the file is no longer %s: %s" % (codec, e)
        return None if "Message2=neu" in text or "Message0=neu" in text else "the added task is not in it"
    return check


def as_utf16(codec, mark, data):
    return mark + data.decode("utf-8").encode(codec)


BOM_VALUE = "\ufeff[vorn]"

LONG = "x" * 100000
PASTED_LINES = "Zeile1\n[Tasks]\nTaskCount=0\nZeile2"

CASES = [
    # Bad input
    dict(name="garbage bytes", before=garbage(), steps=damaged(0)),
    dict(name="a NUL byte in a message", before=ini((FUTURE, "vor\0nach")), steps=session(1)),
    dict(name="a 10 MB line", before=ini(*TWO, extra=b"[Notes]\nline=" + b"y" * (10 << 20) + b"\n"), steps=session(2)),
    dict(name="CR-only line endings", before=ini(*TWO).replace(b"\n", b"\r"), steps=session(2), check=keeps_cr),
    dict(name="a byte-order mark", before=b"\xef\xbb\xbf" + ini(*TWO), steps=session(2), check=keeps_bom),
    dict(name="Windows-1252 umlauts", before=ini((FUTURE, "x")).replace(b"Message0=x", b"Message0=Gr\xfc\xdfe"),
         steps=session(1), check=lambda b, a, rows: None if rows[0][1] == "Grüße" else "umlauts lost: %r" % rows),
    dict(name="Windows-1252, the last umlaut deleted", keep=False,
         before=ini((FUTURE, "x"), (FUTURE, "y")).replace(b"Message0=x", b"Message0=M\xfcller")
         .replace(b"Message1=y", b"Message1=\xc3\xa4-Test"),
         steps=[start(), main(2), click(FIRST_ROW), keys("alt+l"), box("Confirm"), main(1), close(), exits()],
         check=lambda b, a, rows: None if [r[1] for r in rows] == ["Ã¤-Test"] else
         "the remaining message reads back as %r" % [r[1] for r in rows]),
    dict(name="the file is a directory", before=directory_in_place,
         steps=[start(), box(CANNOT_WRITE), main(None), close(), exits()], file="directory"),
    dict(name="an empty file", before=b"", steps=damaged(0)),
    dict(name="only [Tasks]", before=b"[Tasks]\n", steps=damaged(0)),
    dict(name="check-only start on an empty file", before=b"", steps=[start("CHECKONLY"), box(DAMAGED), exits()]),
    dict(name="check-only start, nothing due", before=ini(*TWO, extra=b"[Settings]\nAutoDeactivateTasks=1\n"),
         steps=[start("CHECKONLY"), exits()]),
    dict(name="check-only start, a task due", before=ini((PAST, "fällig"), (FUTURE, "später")),
         steps=[start("CHECKONLY"), box(REMINDER_TITLE, "Escape"), exits()]),
    dict(name="a task due, Beenden in the reminder window", before=ini((PAST, "fällig"), (FUTURE, "später")),
         steps=[start(), box(REMINDER_TITLE, "alt+b"), exits()]),
    # The task count
    dict(name="TaskCount missing", before=ini(*TWO).replace(b"TaskCount=2\n", b""), steps=damaged(2)),
    *[dict(name="TaskCount %s" % value, before=ini(*TWO, count=value), steps=damaged(2))
      for value in ("abc", "-1", "-7", "4000000000", "0x", "0x10", "0x0x3", "0x 3")],
    dict(name="TaskCount 0x10 of 16 rows", before=ini(*[(FUTURE, "Task %d" % i) for i in range(16)], count="0x10"),
         steps=session(16)),
    # A count that leaves out stored rows would drop them at the next save.
    *[dict(name="TaskCount %s of 2 rows is damage" % value, before=ini(*TWO, count=value), steps=damaged(2))
      for value in ("1", "0")],
    *[dict(name="TaskCount %s of 2 rows is damage, check-only start" % value, before=ini(*TWO, count=value),
           steps=[start("CHECKONLY"), box(DAMAGED), exits()]) for value in ("1", "0")],
    dict(name="a row key with a sign",  # "Message-0" is no key of row 0: no row 0 appears
         before=b"[Tasks]\nTaskCount=-1\nDate1=%s\nMessage1=eins\nDate2=%s\nMessage2=zwei\nMessage-0=kein Task\n"
         % (FUTURE.encode(), FUTURE.encode()), steps=damaged(2)),
    dict(name="keys in odd case", before=ini(*TWO).replace(b"[Tasks]", b"[tASKS]").replace(b"TaskCount", b"TASKCOUNT")
         .replace(b"Message1", b"mEsSaGe1"), steps=session(2)),
    # The profile functions see only a section's first copy; the save erases it, so that the next copy
    # takes the written keys.
    dict(name="duplicate Tasks sections",
         before=b"[Tasks]\nTaskCount=2\nDate0=%s\nMessage0=eins\n[Other]\nk=v\n[TASKS]\nDate1=%s\nMessage1=zwei\n"
         % (FUTURE.encode(), FUTURE.encode()), steps=session(2), check=has_section(b"Other", b"k", "v")),
    dict(name="duplicate Tasks sections, the first one read", keep=False,
         before=b"[Tasks]\nTaskCount=1\nDate0=%s\nMessage0=eins\n[tasks]\nEnabled0=0\n" % PAST.encode(),
         steps=[start("CHECKONLY"), box(REMINDER_TITLE, "Escape"), exits()],
         check=lambda b, a, rows: None if rows == [(PAST, "eins", True)] and a.lower().count(b"[tasks]") == 1 else
         "the file after the save: %r" % a),
    dict(name="a value that starts with U+FEFF", before=ini((FUTURE, BOM_VALUE), (FUTURE, "zwei")), steps=session(2),
         check=lambda b, a, rows: None if rows[0][1] == BOM_VALUE else "the message is now %r" % rows[0][1]),
    dict(name="UTF-16LE with its mark", before=as_utf16("utf-16-le", b"\xff\xfe", ini(*TWO)),
         steps=session(2)[:2] + [type_("neu")] + session(3)[2:], added=["neu"],
         check=utf16("utf-16-le", b"\xff\xfe")),
    dict(name="UTF-16BE with its mark", before=as_utf16("utf-16-be", b"\xfe\xff", ini(*TWO)),
         steps=session(2)[:2] + [type_("neu")] + session(3)[2:], added=["neu"],
         check=utf16("utf-16-be", b"\xfe\xff")),
    dict(name="keys outside any section", before=b"TaskCount=5\nMessage0=draussen\n" + ini(*TWO), steps=session(2)),
    # Faults of the file system
    dict(name="a read-only file", user=USER, before=ini(*TWO), prepare=read_only_file, file="unchanged",
         steps=[start(), main(2), close(), box(CANNOT_WRITE), main(2), kill()]),
    dict(name="a read-only file, check-only start", user=USER, before=ini(*TWO), prepare=read_only_file,
         file="unchanged", steps=[start("CHECKONLY"), box(CANNOT_WRITE), main(2), kill()]),
    # A directory the user cannot write (a system-wide install): the user's own copy of the file takes the tasks.
    dict(name="a read-only directory", user=USER, home=True, before=ini(*TWO), prepare=read_only_dir,
         restore=writable_again, steps=[start(), main(2), type_("im Verzeichnis ohne Schreibrecht"), close(), exits()],
         added=["im Verzeichnis ohne Schreibrecht"]),
    dict(name="a read-only directory without a file", user=USER, before=None, prepare=read_only_dir,
         restore=writable_again, file="none", steps=[start(), box(CANNOT_WRITE), main(None), close(), exits()]),
    dict(name="a full disk", before=full_disk, restore=unmount, file="unchanged",
         steps=[start(), main(2), paste("z" * 70000), close(), box(CANNOT_WRITE), main(3), kill()]),
    # A new file that outgrows the room by a little is still held in the writer's buffer until the end.
    dict(name="a full disk, the new file a little too large", before=full_disk, restore=unmount, file="unchanged",
         steps=[start(), main(2), paste("z" * 4000), close(), box(CANNOT_WRITE), main(3), kill()]),
    # The file's identity: a save that adds a task keeps group, mode, ACL, attribute and a second name.
    dict(name="a shared file with a second name", user=USER, before=ini(*TWO), prepare=shared_file(True),
         steps=[start(), main(2), type_("neu"), close(), exits()], added=["neu"], inspect=identity_kept(True)),
    dict(name="a shared file, saved by root", before=ini(*TWO), prepare=shared_file(False),
         steps=[start(), main(2), type_("neu"), close(), exits()], added=["neu"], inspect=identity_kept(False)),
    dict(name="a full disk, the file linked into a directory the user cannot write", user=USER,
         before=full_disk_protected, prepare=protect_mount, restore=unmount, file="unchanged",
         steps=[start(), main(2), paste("z" * 70000), close(), box(CANNOT_WRITE), main(3), kill()]),
    dict(name="a full disk, a directory the user cannot write, a little too large", user=USER,
         before=full_disk_protected, prepare=protect_mount, restore=unmount, file="unchanged",
         steps=[start(), main(2), paste("z" * 4000), close(), box(CANNOT_WRITE), main(3), kill()]),
    dict(name="the file deleted while the program runs", before=ini(*TWO),
         steps=[start(), main(2), do(delete_file), close(), exits()]),
    # Another program's file stands as it wrote it; this program's own change goes into it.
    dict(name="the file replaced while the program runs", before=ini(*TWO), keep=False,
         steps=[start(), main(2), do(replace_file), type_("neu"), close(), exits()], added=["neu"],
         check=has_section(b"Other", b"from", "replacement")),
    # A second start on the file ends at once and leaves the file to the first.
    dict(name="a second start while the program runs", before=ini(*TWO),
         steps=[start(), main(2), start(instance="B"), exits(instance="B"), type_("von A"), close(), exits()],
         added=["von A"]),
    # Messages
    dict(name="umlauts", before=ini(*TWO), steps=session(2)[:2] + [paste("Grüße äöü ÄÖÜ ß €")] + session(3)[2:],
         added=["Grüße äöü ÄÖÜ ß €"]),
    dict(name="a tab", before=ini(*TWO), steps=session(2)[:2] + [paste("vor\tnach")] + session(3)[2:],
         added=["vor\tnach"]),
    dict(name="leading and trailing blanks", before=ini(*TWO),
         steps=session(2)[:2] + [type_("  eingerueckt  ")] + session(3)[2:], added=["  eingerueckt  "]),
    dict(name="quotes", before=ini(*TWO),
         steps=session(2)[:2] + [type_('"zitiert"'), type_("'einfach'")] + session(4)[2:],
         added=['"zitiert"', "'einfach'"]),
    dict(name="a line break pasted", before=None, steps=[start(), main(1), paste(PASTED_LINES), close(), exits()],
         check=one_pasted_task),
    dict(name="100,000 characters in the file", before=ini((FUTURE, LONG)), steps=session(1)),
    dict(name="100,000 characters through the edit dialog", before=ini((FUTURE, LONG)), keep=False,
         steps=[start(), main(1), double_click(FIRST_ROW), box("Task bearbeiten", "Return"), main(1), close(), exits()],
         check=lambda b, a, rows: None if [r[1] for r in rows] == [LONG] else
         "the edited message has %s characters" % [len(r[1]) for r in rows]),
    dict(name="100,000 characters pasted", before=ini(*TWO), steps=session(2)[:2] + [paste(LONG)] + session(3)[2:],
         added=[LONG]),
]


def main_program():
    global NUDGEL, WINDOWS, GROUP
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    NUDGEL = os.path.abspath(sys.argv[1])
    WINDOWS = os.path.join(os.path.dirname(NUDGEL), "nudgel-windows.so")
    wanted = sys.argv[2:]
    GROUP = subprocess.run(["id", "-gn", USER], capture_output=True, text=True,
                           timeout=TIMEOUT).stdout.strip() or "nogroup"
    if not os.environ.get("DISPLAY"):
        sys.exit("fault_table.py needs an X display: run it under tests/support/with-display")
    failed = 0
    for case in CASES:
        if wanted and not any(w in case["name"] for w in wanted):
            continue
        name = case["name"]
        if case.get("user") == USER and not IS_ROOT:
            print("SKIP  %s: needs root to run the program as %s (root ignores permission bits)" % (name, USER))
            continue
        work = tempfile.mkdtemp(prefix="nudgel-fault-")
        os.chmod(work, 0o755)
        try:
            problems, log = run_case(dict(case), work)
        except Exception as e:  # a broken case is a failure, not a crash of the table
            problems, log = ["the case itself failed: %r" % e], []
        finally:
            subprocess.run(["umount", os.path.join(work, "full")], stderr=subprocess.DEVNULL, timeout=TIMEOUT)
            shutil.rmtree(work, ignore_errors=True)
        known = case.get("known_failure")
        if problems and known:
            print("XFAIL %s: %s\n      (%s)" % (name, "; ".join(p.splitlines()[0] for p in problems), known))
        elif problems:
            failed += 1
            print("FAIL  %s" % name)
            for p in problems:
                print("      " + p.replace("\n", "\n      "))
            print("      steps: " + "; ".join(log))
        elif known:
            failed += 1
            print("XPASS %s: passes although marked as a known failure (%s); remove the mark" % (name, known))
        else:
            print("ok    %s" % name)
        sys.stdout.flush()
    print("%d case(s) failed" % failed if failed else "all cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main_program())
