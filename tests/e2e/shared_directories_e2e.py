#!/usr/bin/env python3
"""Trust by who can really write: the program's directory shared with
another user through a group (listed as its member, or by its primary
group) or an ACL entry is a directory others may write. A symbolic link
planted there is refused and the private file it points to stays as it
is; a journal of the other user there blocks no save. A group of the user
alone, or an ACL whose mask takes the right away, shares nothing. Real
users, groups and ACLs, made for each case and removed with it: needs root.

  shared_directories_e2e.py <nudgel>
"""
import grp
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import NUDGEL, TIMEOUT, run, run_cases

FUTURE = "12/31/2099"  # mm/dd/yy under C.UTF-8: never due, so the check saves and ends
NOTES = b"# Carols eigene Notizen\n"
TASKS = ("[Tasks]\nTaskCount=1\nDate0=%s\nMessage0=Carols Aufgabe\nEnabled0=1\n" % FUTURE).encode()
REFUSED = "symbolischer Link eines anderen Benutzers"


PREFIX = "ngl%d" % os.getpid()  # names of this run's users and groups: "ngl<pid><role>"
ROLES = ("carol", "bob", "carols", "bobs", "team")


def remove_leftover_accounts():
    """Users and groups an earlier run could not remove (a full disk, say): of
    a run whose process is gone. Those of a run still going stay."""
    for database, remove in (("/etc/passwd", "userdel"), ("/etc/group", "groupdel")):
        with open(database) as f:
            names = [line.split(":", 1)[0] for line in f]
        for name in names:
            rest = name[3:] if name.startswith("ngl") else ""
            pid = rest.rstrip("abcdefghijklmnopqrstuvwxyz")
            if not pid.isdigit() or rest[len(pid):] not in ROLES or os.path.exists("/proc/" + pid):
                continue
            run(remove, name)


class Accounts:
    """Users and groups of one case, removed with it."""

    def __init__(self):
        self.prefix = PREFIX
        self.users, self.groups = [], []

    def group(self, name):
        full = self.prefix + name
        run("groupadd", full, check=True)
        self.groups.append(full)
        return full

    def user(self, name, primary, *others):
        full = self.prefix + name
        extra = ["-G", ",".join(others)] if others else []
        run("useradd", "-M", "-N", "-d", "/nonexistent", "-s", "/usr/sbin/nologin", "-g", primary, *extra, full,
            check=True)
        self.users.append(full)
        return pwd.getpwnam(full)

    def remove(self):
        failed = [name for name in reversed(self.users) if run("userdel", name).returncode != 0]
        failed += [name for name in reversed(self.groups) if run("groupdel", name).returncode != 0]
        assert not failed, "not removed: %s" % failed


class Place:
    """Carol's home (private) and the directory with the program and its
    INI file, owned by carol and shared as each case says."""

    def __init__(self, carol, group, mode):
        self.carol = carol
        self.base = tempfile.mkdtemp(prefix="nudgel-shared-")
        os.chmod(self.base, 0o755)
        self.home = os.path.join(self.base, "home")
        os.mkdir(self.home, 0o700)
        self.notes = os.path.join(self.home, "notes.txt")
        self.tasks = os.path.join(self.home, "tasks.Ini")
        for path, data in ((self.notes, NOTES), (self.tasks, TASKS)):
            with open(path, "wb") as f:
                f.write(data)
            os.chmod(path, 0o600)
            os.chown(path, carol.pw_uid, carol.pw_gid)
        os.chown(self.home, carol.pw_uid, carol.pw_gid)
        self.dir = os.path.join(self.base, "project")
        os.mkdir(self.dir)
        os.chown(self.dir, carol.pw_uid, grp.getgrnam(group).gr_gid)
        os.chmod(self.dir, mode)
        self.exe = os.path.join(self.dir, "nudgel")
        shutil.copy(NUDGEL, self.exe)
        os.chmod(self.exe, 0o755)
        self.ini = os.path.join(self.dir, "nudgel.Ini")

    def plant_link(self, target, owner):
        os.symlink(target, self.ini)
        os.lchown(self.ini, owner.pw_uid, owner.pw_gid)

    def own_file(self, data, second_link=False):
        with open(self.ini, "wb") as f:
            f.write(data)
        os.chown(self.ini, self.carol.pw_uid, self.carol.pw_gid)
        if second_link:
            os.link(self.ini, os.path.join(self.dir, "second.Ini"))

    def journal_name(self):
        info = os.stat(self.ini)
        return os.path.join(self.dir, ".nudgel-journal-%d-%d" % (info.st_dev, info.st_ino))

    def check_as_carol(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY") and
               not k.startswith("XDG_")}
        env.update(LC_ALL="C.UTF-8", HOME=self.home, TMPDIR=self.home, DBUS_SESSION_BUS_ADDRESS="disabled:")
        r = subprocess.run(["setpriv", "--reuid=%d" % self.carol.pw_uid, "--regid=%d" % self.carol.pw_gid,
                            "--init-groups", self.exe, "CHECKONLY"], env=env, capture_output=True, timeout=TIMEOUT)
        return r.returncode, r.stderr.decode("utf-8", "replace")

    def data(self, path):
        with open(path, "rb") as f:
            return f.read()

    def remove(self):
        shutil.rmtree(self.base, ignore_errors=True)


def with_accounts(case):
    def run_case():
        if os.geteuid() != 0:
            print("     skipped: needs root to make users, groups and ACLs")
            return
        remove_leftover_accounts()
        accounts = Accounts()
        try:
            case(accounts)
        finally:
            accounts.remove()
    return run_case


def shared(setup):
    """Carol's directory shared with bob as `setup` makes it: bob's link to her
    notes is refused, the notes stay as they are."""
    def case(accounts):
        carol, bob, group, mode, acl = setup(accounts)
        place = Place(carol, group, mode)
        try:
            if acl:
                run("setfacl", "-m", acl, place.dir, check=True)
            place.plant_link(place.notes, bob)
            status, err = place.check_as_carol()
            assert status == 1 and REFUSED in err, (status, err)
            assert place.data(place.notes) == NOTES, "the link was followed"
            assert os.path.islink(place.ini) and os.readlink(place.ini) == place.notes
        finally:
            place.remove()
    return with_accounts(case)


def private(setup):
    """Carol's directory that no one else may write: a link in it (which only
    root could have put there) is followed, and the save writes through it."""
    def case(accounts):
        carol, bob, group, mode, acl = setup(accounts)
        place = Place(carol, group, mode)
        try:
            if acl:
                run("setfacl", "-m", acl, place.dir, check=True)
            place.plant_link(place.tasks, bob)
            status, err = place.check_as_carol()
            assert status == 0, (status, err)
            assert place.data(place.tasks) == b"[Settings]\nAutoDeactivateTasks=0\n" + TASKS, place.data(place.tasks)
        finally:
            place.remove()
    return with_accounts(case)


def team_with_bob_listed(accounts):
    team = accounts.group("team")
    bobs = accounts.group("bobs")
    return accounts.user("carol", team), accounts.user("bob", bobs, team), team, 0o2775, None


def team_as_bobs_primary_group(accounts):
    team = accounts.group("team")
    return accounts.user("carol", team), accounts.user("bob", team), team, 0o2775, None


def acl_for_bob(accounts):
    own, bobs = accounts.group("carols"), accounts.group("bobs")
    bob = accounts.user("bob", bobs)
    return accounts.user("carol", own), bob, own, 0o755, "u:%s:rwx" % bob.pw_name


def acl_for_a_group_with_bob(accounts):
    own, team = accounts.group("carols"), accounts.group("team")
    bobs = accounts.group("bobs")
    return accounts.user("carol", own), accounts.user("bob", bobs, team), own, 0o755, "g:%s:rwx" % team


def carols_group_alone(accounts):
    own, bobs = accounts.group("carols"), accounts.group("bobs")
    return accounts.user("carol", own), accounts.user("bob", bobs), own, 0o2775, None


def acl_for_bob_masked(accounts):
    own, bobs = accounts.group("carols"), accounts.group("bobs")
    bob = accounts.user("bob", bobs)
    return accounts.user("carol", own), bob, own, 0o755, "u:%s:rwx,m::r-x" % bob.pw_name


def a_journal_of_another_user_blocks_no_save(group_shared):
    """A file with a second name is saved in place, under a journal; bob's
    "journal" at its name is set aside with a line, and the save goes on."""
    def case(accounts):
        team, bobs = accounts.group("team"), accounts.group("bobs")
        carol, bob = accounts.user("carol", team), accounts.user("bob", bobs, team)
        place = Place(carol, team, 0o2775 if group_shared else 0o755)
        try:
            place.own_file(TASKS, second_link=True)
            planted = place.journal_name()
            with open(planted, "wb") as f:
                f.write(b"nudgel journal 2\nuntergeschoben\n")
            os.chown(planted, bob.pw_uid, bob.pw_gid)
            status, err = place.check_as_carol()
            assert status == 0, (status, err)
            assert place.data(place.ini) == b"[Settings]\nAutoDeactivateTasks=0\n" + TASKS, place.data(place.ini)
            assert place.data(os.path.join(place.dir, "second.Ini")) == place.data(place.ini)
            assert "kein Journal dieses Benutzers" in err, err
            assert not os.path.exists(planted) and os.path.exists(planted + ".not-own"), os.listdir(place.dir)
            state = os.path.join(place.home, ".local", "state", "nudgel")
            assert not os.path.isdir(state) or not os.listdir(state), os.listdir(state)
        finally:
            place.remove()
    return with_accounts(case)


run_cases([
    ("a group with bob listed in it shares the directory", shared(team_with_bob_listed)),
    ("a group that is bob's primary group shares the directory", shared(team_as_bobs_primary_group)),
    ("an ACL entry of bob shares the directory", shared(acl_for_bob)),
    ("an ACL entry of a group with bob shares the directory", shared(acl_for_a_group_with_bob)),
    ("a group of the user alone shares nothing", private(carols_group_alone)),
    ("an ACL whose mask takes the right away shares nothing", private(acl_for_bob_masked)),
    ("another user's journal in a group-shared directory blocks no save", a_journal_of_another_user_blocks_no_save(True)),
    ("another user's journal in the user's own directory blocks no save", a_journal_of_another_user_blocks_no_save(False)),
])
