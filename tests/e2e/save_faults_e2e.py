#!/usr/bin/env python3
"""Nothing lost, whatever happens to a save: the check at login (which saves
when the file's bytes change and needs no display) killed at each system
call of its save, failing writes injected with strace, a file size limit,
names planted in a directory others may write, files that are no regular
files, and the new files of killed saves left behind. Each start after such
a fault finds the file byte for byte the old one or the new one.

  save_faults_e2e.py <nudgel> [case ...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import TIMEOUT, Program, home_env, journals_in, run_cases, until

IS_ROOT = os.geteuid() == 0
SANITIZED = os.environ.get("NUDGEL_SANITIZED") == "1"  # AddressSanitizer takes more address space than a limit leaves
USER, GROUP = 65534, 65534  # nobody, nogroup
STRANGER = 12345  # a third user, neither the one running the program nor root
FUTURE = "12/31/2099"  # mm/dd/yy under C.UTF-8: never due, so the check saves and ends
NOTES = "[Notes]\n" + "".join("n%d=%s\n" % (i, "alt-%d-" % i * 8) for i in range(1500))

# A file the check makes longer (its setting is added) and one it makes
# shorter (a long comment in the task section goes); both rewrite the task
# section at the end, so every byte after the first line moves.
GROWS = "[Tasks]\n; alt\nTaskCount=1\nDate0=%s\nMessage0=m\nEnabled0=1\n%s" % (FUTURE, NOTES)
SHRINKS = "[Settings]\nAutoDeactivateTasks=0\n[Tasks]\n; %s\nTaskCount=1\nDate0=%s\nMessage0=m\nEnabled0=1\n%s" % (
    "k" * 4000, FUTURE, NOTES)


class Case:
    """The program in a directory of its own, its home beside, the file's two names if asked."""

    def __init__(self, text, second_link=True):
        self.program = Program(text)
        self.dir, self.ini = self.program.dir, self.program.ini
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home)
        self.old = text.encode() if text is not None else None
        if second_link:
            os.link(self.ini, os.path.join(self.dir, "second.Ini"))

    def run(self, *prefix, user=None):
        cmd = [*prefix, self.program.exe, "CHECKONLY"]
        if user is not None:
            cmd = ["setpriv", "--reuid=%d" % user, "--regid=%d" % GROUP, "--clear-groups", *cmd]
        # A hang is a failure, not a wait without end.
        r = subprocess.run(cmd, env=home_env(self.home), capture_output=True, timeout=TIMEOUT)
        return r.returncode, r.stderr.decode("utf-8", "replace")

    def data(self):
        with open(self.ini, "rb") as f:
            return f.read()

    def journals(self):
        return journals_in(self.dir, self.home)

    def left(self):
        return sorted(n for n in os.listdir(self.dir) if n not in ("nudgel", "nudgel-windows.so", "home"))


def new_of(text, second_link=True):
    """The bytes an undisturbed check writes for the file."""
    case = Case(text, second_link)
    status, err = case.run()
    assert status == 0, (status, err)
    assert case.data() != case.old, "the check does not save this file"
    return case.data()


def traced(*inject):
    return ["strace", "-f", "-qq", "-o", "/dev/null", *[a for i in inject for a in ("-e", "inject=" + i)]]


# ---------------------------------------------------------------- kills

KILLS = [
    # (file, second name, system call and which of its calls)
    ("grows", True, "write:when=1"),       # the journal's header
    ("grows", True, "write:when=2"),       # the journal's old bytes
    ("grows", True, "fsync:when=1"),       # the journal
    ("grows", True, "fsync:when=2"),       # the journal's directory
    ("grows", True, "fallocate:when=1"),   # the room, after the journal
    ("grows", True, "pwrite64:when=1"),    # the new bytes
    ("grows", True, "fsync:when=3"),       # the file
    ("grows", True, "unlink:when=1"),      # the journal's removal
    ("shrinks", True, "pwrite64:when=1"),
    ("shrinks", True, "ftruncate:when=1"),
    ("shrinks", True, "fsync:when=3"),
    ("grows", False, "pwrite64:when=1"),   # the new file of the atomic path
    ("grows", False, "fsync:when=1"),
    ("grows", False, "renameat2:when=1"),  # the new file taking the old one's place
]


def kill_table():
    texts = {"grows": GROWS, "shrinks": SHRINKS}
    news = {(name, link): new_of(text, link) for name, text in texts.items() for link in (True, False)}
    failures = []
    for name, link, call in KILLS:
        what = "%s file%s, killed at %s" % (name, " with a second name" if link else "", call)
        syscall, when = call.split(":")
        case = Case(texts[name], link)
        status, _ = case.run(*traced("%s:signal=KILL:%s" % (syscall, when)))
        new = news[(name, link)]
        problems = []
        if status not in (-9, 137):
            problems.append("not killed (status %s): the call never came" % status)
        if not case.journals() and case.data() not in (case.old, new):
            problems.append("without a journal the file is neither old nor new (%d bytes)" % len(case.data()))
        status, err = case.run()  # the next start
        if status != 0:
            problems.append("the next start ended with %s: %s" % (status, err.strip()))
        if case.data() != new:
            problems.append("after the next start the file is not the new one (%d bytes)" % len(case.data()))
        if case.journals() or case.left() != (["nudgel.Ini", "second.Ini"] if link else ["nudgel.Ini"]):
            problems.append("left behind: %s %s" % (case.journals(), case.left()))
        if link and open(os.path.join(case.dir, "second.Ini"), "rb").read() != case.data():
            problems.append("the second name parted from the file")
        if problems:
            failures.append("%s: %s" % (what, "; ".join(problems)))
    assert not failures, "\n  ".join([""] + failures)


# ---------------------------------------------------------------- failing writes

FAILS = [
    # (second name, injected faults, the reason in the line, a journal left for the next start)
    (True, ["pwrite64:error=EIO:when=1"], "Input/output error", False),
    (True, ["fsync:error=EIO:when=3"], "Input/output error", False),
    (True, ["fallocate:error=ENOSPC:when=1"], "No space left on device", False),
    # The device fails for good: the old bytes cannot go back either; the journal stays.
    (True, ["pwrite64:error=EIO:when=1+"], "Input/output error", True),
    (False, ["pwrite64:error=EIO:when=1"], "Input/output error", False),
    (False, ["renameat2:error=EIO:when=1"], "Input/output error", False),
]


def failing_writes():
    failures = []
    for link, inject, reason, journal_left in FAILS:
        what = "%s%s" % (" ".join(inject), " with a second name" if link else "")
        case = Case(GROWS, link)
        status, err = case.run(*traced(*inject))
        problems = []
        if status != 1 or "Unable to write" not in err and "geschrieben" not in err or reason not in err:
            problems.append("status %s, stderr %r" % (status, err.strip()))
        if bool(case.journals()) != journal_left:
            problems.append("journals: %s" % case.journals())
        if not journal_left and case.data() != case.old:
            problems.append("the file is not the old one (%d bytes)" % len(case.data()))
        # The next start without the fault: the old file, rolled back where it must be, then saved.
        status, err = case.run()
        if status != 0 or case.data() != new_of(GROWS, link) or case.journals():
            problems.append("the next start: status %s, %d bytes, journals %s" % (status, len(case.data()),
                                                                                 case.journals()))
        if case.left() != (["nudgel.Ini", "second.Ini"] if link else ["nudgel.Ini"]):
            problems.append("left behind: %s" % case.left())
        if problems:
            failures.append("%s: %s" % (what, "; ".join(problems)))
    assert not failures, "\n  ".join([""] + failures)


def file_size_limit():
    # Just under the limit of 30 KB now, past it once saved (the setting is added); no SIGXFSZ may end
    # the program.
    text = "[Tasks]\nTaskCount=1\nDate0=%s\nMessage0=%s\nEnabled0=1\n" % (FUTURE, "g" * 30650)
    for link in (True, False):
        case = Case(text, link)
        status, err = case.run("prlimit", "--fsize=30720")
        assert status == 1 and "File too large" in err, (link, status, err)
        assert case.data() == case.old, "the file changed"
        assert not case.journals() and case.left() == (["nudgel.Ini", "second.Ini"] if link else ["nudgel.Ini"]), \
            (case.journals(), case.left())


# ---------------------------------------------------------------- the new file

def new_file_private_until_it_has_the_mode():
    case = Case(GROWS, second_link=False)
    os.chmod(case.ini, 0o640)
    trace = os.path.join(case.home, "trace")
    status, err = case.run("strace", "-f", "-qq", "-o", trace, "-e", "trace=openat,fchmod,fchown,pwrite64,write")
    assert status == 0, (status, err)
    lines = open(trace, encoding="utf-8", errors="replace").read().splitlines()
    made = [i for i, l in enumerate(lines) if re.search(r'openat\(.*"%s\.nudgel-\d+"' % re.escape(case.ini), l)]
    assert len(made) == 1, "the new file's opens: %s" % [lines[i] for i in made]
    line = lines[made[0]]
    assert "O_CREAT" in line and "O_EXCL" in line and re.search(r", 0600\) = \d+$", line), line
    fd = line.rsplit("= ", 1)[1]
    after = lines[made[0] + 1:]
    chmod = next(i for i, l in enumerate(after) if re.search(r"fchmod\(%s, 0640\)" % fd, l))
    first_write = next(i for i, l in enumerate(after) if re.search(r"(pwrite64|write)\(%s," % fd, l))
    assert chmod < first_write, "the new file got its mode only after the data"
    assert os.stat(case.ini).st_mode & 0o777 == 0o640


# ---------------------------------------------------------------- planted names

def planted_names_in_a_shared_directory():
    if not IS_ROOT:
        print("     skipped: needs root to give files to other users")
        return
    for kind in ("a symbolic link of another user", "an INI file of another user"):
        shared = tempfile.mkdtemp(prefix="nudgel-sticky-")
        try:
            os.chmod(shared, 0o1777)
            exe = os.path.join(shared, "nudgel")
            shutil.copy(Program().exe, exe)
            home = os.path.join(shared, "home")
            os.mkdir(home)
            os.chown(home, USER, GROUP)
            victim = os.path.join(home, ".profile")
            with open(victim, "w") as f:
                f.write("# the user's own\n")
            os.chown(victim, USER, GROUP)
            ini = os.path.join(shared, "nudgel.Ini")
            if kind.startswith("a symbolic"):
                os.symlink(victim, ini)
                os.lchown(ini, STRANGER, STRANGER)
                words = "symbolischer Link eines anderen Benutzers"
            else:
                with open(ini, "w") as f:
                    f.write("[Tasks]\nTaskCount=1\nDate0=%s\nMessage0=untergeschoben\nEnabled0=1\n" % FUTURE)
                os.chown(ini, STRANGER, STRANGER)
                os.chmod(ini, 0o666)
                words = "gehört einem anderen Benutzer"
            before = open(ini, "rb").read()
            r = subprocess.run(["setpriv", "--reuid=%d" % USER, "--regid=%d" % GROUP, "--clear-groups", exe,
                                "CHECKONLY"], env=home_env(home), capture_output=True, timeout=TIMEOUT)
            err = r.stderr.decode("utf-8", "replace")
            assert r.returncode == 1 and words in err, (kind, r.returncode, err)
            assert open(victim).read() == "# the user's own\n", "the link was followed"
            assert open(ini, "rb").read() == before, "the planted file changed"
        finally:
            shutil.rmtree(shared, ignore_errors=True)


# ---------------------------------------------------------------- no regular file

def no_regular_file():
    makers = [("a FIFO", lambda p: os.mkfifo(p)), ("/dev/zero", lambda p: os.symlink("/dev/zero", p)),
              ("a directory", lambda p: os.mkdir(p))]
    for name, make in makers:
        # As the INI file: one line with the reason, at once.
        case = Case(None, second_link=False)
        make(case.ini)
        status, err = case.run()
        assert status == 1 and "keine reguläre Datei" in err, (name, status, err)
        # As the administrator's file beside a system-wide program: the user's own file starts anew.
        if not IS_ROOT:
            continue
        case = Case(None, second_link=False)
        make(case.ini)
        os.chmod(case.dir, 0o755)
        os.chown(case.home, USER, GROUP)
        status, err = case.run(user=USER)
        own = os.path.join(case.home, ".local", "share", "nudgel", "nudgel.Ini")
        assert os.path.isfile(own) and "Welcome to Nudgel" in open(own).read(), (name, status, err)
        assert not os.path.isfile(case.ini) or os.path.islink(case.ini), "the administrator's file changed"


# ---------------------------------------------------------------- leftovers

def leftovers_of_killed_saves_go():
    case = Case(GROWS, second_link=False)
    keep = os.path.join(case.dir, "keep.txt")
    with open(keep, "w") as f:
        f.write("behalten\n")
    for name in ("nudgel.Ini.nudgel-123456", "nudgel.Ini.nudgel-7"):
        with open(os.path.join(case.dir, name), "w") as f:
            f.write(GROWS)
    os.symlink(keep, os.path.join(case.dir, "nudgel.Ini.nudgel-99"))  # no new file of ours: a link
    os.mkdir(os.path.join(case.dir, "nudgel.Ini.nudgel-5"))
    with open(os.path.join(case.dir, "nudgel.Ini.nudgel-abc"), "w") as f:
        f.write("x")
    status, err = case.run()
    assert status == 0, (status, err)
    assert case.left() == ["keep.txt", "nudgel.Ini", "nudgel.Ini.nudgel-5", "nudgel.Ini.nudgel-99",
                           "nudgel.Ini.nudgel-abc"], case.left()
    assert open(keep).read() == "behalten\n"


# ---------------------------------------------------------------- a journal that knows its file

def a_journal_never_overwrites_a_file_put_back_or_edited():
    """Killed while it wrote the file in place, then the file put back from a
    backup or edited, in the same inode (cp and cat > keep it): the next
    start leaves the file as the user made it, keeps the journal aside under
    a name that says so, and names it."""
    backup = b"[Tasks]\nTaskCount=1\nDate0=%s\nMessage0=aus der Sicherung\nEnabled0=1\n" % FUTURE.encode()
    for how, make, mark in (("a backup copied into its place", lambda old: backup, "aus der Sicherung"),
                            ("edited in place", lambda old: old.replace(b"Message0=m", b"Message0=korrigiert"),
                             "korrigiert")):
        case = Case(GROWS, second_link=True)
        status, _ = case.run(*traced("pwrite64:signal=KILL:when=1"))
        assert status in (-9, 137) and len(case.journals()) == 1, (how, status, case.journals())
        with open(case.ini, "wb") as f:  # the same inode, as cp and cat > write it
            f.write(make(case.old))
        status, err = case.run()
        assert status == 0, (how, status, err)
        text = case.data().decode()
        assert "Message0=%s\n" % mark in text and "Message0=m\n" not in text, (how, text[:300])
        kept = [j for j in case.journals() if j.endswith(".file-changed-since")]
        assert len(kept) == 1 and case.journals() == kept, (how, case.journals())
        assert kept[0] in err and "nicht zurückgenommen" in err, (how, err)
        assert case.old in open(kept[0], "rb").read(), "the old bytes are kept"
        shutil.rmtree(case.dir, ignore_errors=True)


# ---------------------------------------------------------------- a bounded read

def a_file_too_large_to_hold_is_refused_with_a_line():
    """2 GB and 8 GB (sparse: they take no room), also under a limited
    address space: one line with the reason, no abort, the file as it was."""
    for size, limit in ((2 << 30, None), (8 << 30, None), (8 << 30, 4000000000)):
        if limit and SANITIZED:
            print("     skipped under %d bytes of address space: the sanitizer needs more" % limit)
            continue
        case = Case(None, second_link=False)
        with open(case.ini, "wb") as f:
            f.truncate(size)
        before = os.stat(case.ini)
        status, err = case.run(*(("prlimit", "--as=%d" % limit) if limit else ()))
        assert status == 1 and err.startswith("nudgel: Die INI-Datei %s kann nicht gelesen werden: File too large ("
                                              % case.ini), (size, limit, status, err)
        after = os.stat(case.ini)
        assert (after.st_size, after.st_ino, after.st_mtime_ns) == (before.st_size, before.st_ino, before.st_mtime_ns)
        assert not case.journals() and case.left() == ["nudgel.Ini"], (case.journals(), case.left())
        shutil.rmtree(case.dir, ignore_errors=True)


# ---------------------------------------------------------------- another writer

def an_appender_during_the_checks_save_loses_nothing():
    """Another program appends sections while the check at login saves 50,000 tasks (it adds its
    setting): every section appended is in the file afterwards, and so is every task."""
    tasks = "".join("Date%d=%s\nMessage%d=Aufgabe %d\nEnabled%d=1\n" % (i, FUTURE, i, i, i) for i in range(50000))
    for round_ in range(5):
        case = Case("[Tasks]\nTaskCount=50000\n" + tasks, second_link=False)
        appender = subprocess.Popen([sys.executable, "-c", """
import os, sys, time
path, stop = sys.argv[1], sys.argv[2]
n = 0
while not os.path.exists(stop):
    fd = os.open(path, os.O_WRONLY | os.O_APPEND)
    os.write(fd, b"[Log%d]\\nn=%d\\n" % (n, n))
    os.close(fd)
    n += 1
    time.sleep(0.0005)
print(n)
""", case.ini, case.ini + ".stop"], stdout=subprocess.PIPE, text=True)
        try:
            until("the appender's first section", lambda: b"[Log0]" in case.data())
            status, err = case.run()
        finally:
            open(case.ini + ".stop", "w").close()
            out, _ = appender.communicate(timeout=TIMEOUT)
        assert status == 0, (round_, status, err)
        appended = int(out)
        text = case.data().decode()
        lost = [n for n in range(appended) if "[Log%d]\nn=%d\n" % (n, n) not in text]
        assert appended > 0 and not lost, "round %d: %d of %d appended sections lost" % (round_, len(lost), appended)
        assert "Message49999=Aufgabe 49999\n" in text and "TaskCount=50000\n" in text, "round %d: tasks lost" % round_


run_cases([
    ("a kill at each call of a save leaves the old file or the new one", kill_table),
    ("a failing write reports its own reason and leaves the old file", failing_writes),
    ("a file size limit is a failed write", file_size_limit),
    ("the new file is private until it has the file's mode", new_file_private_until_it_has_the_mode),
    ("names planted in a shared directory are refused", planted_names_in_a_shared_directory),
    ("a FIFO, a device, a directory are no INI file", no_regular_file),
    ("the new files of killed saves go at the next start", leftovers_of_killed_saves_go),
    ("an appender during the check's save loses nothing", an_appender_during_the_checks_save_loses_nothing),
    ("a journal never overwrites a file put back or edited", a_journal_never_overwrites_a_file_put_back_or_edited),
    ("a file too large to hold is refused with a line", a_file_too_large_to_hold_is_refused_with_a_line),
])
