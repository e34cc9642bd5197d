#!/usr/bin/env python3
"""Reminders on time, and later when asked: a task reminds at the time of
day its date carries while the program is open, "Später erinnern" puts it
off across the program's end, and every check that saves arms a timer of
the user's service manager for the next due moment. Under Xvfb with
openbox, the program's clock set with faketime, the service manager a
recording stand-in on PATH (and the real one where one can run).

  due_moments_e2e.py <nudgel> [case ...]
"""
import datetime
import math
import os
import re
import shlex
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import (MADE, TIMEOUT, Program, activate, at, close, finish, keys, launch, run, run_cases, tasks, turn_to,
                    type_text, until, us_date, window, window_gone, windows, write)

REMINDER = "Aktuelle Termine - Nudgel"
MAIN_ONE = r"Nudgel 2 - \[1 Task\(s\)\]"
MAIN_TWO = r"Nudgel 2 - \[2 Task\(s\)\]"
DAY = datetime.date(2026, 12, 16)


def moment(hour, minute, second=0, day=DAY):
    return datetime.datetime.combine(day, datetime.time(hour, minute, second))


def active_window():
    return run("xdotool", "getactivewindow", capture_output=True, text=True).stdout.strip()


class ServiceManager:
    """A stand-in for the user's service manager: its private socket in a
    runtime directory of the case's own, listening, and systemctl and
    systemd-run on PATH, which write down how they were called and do
    nothing else; or, where it `hangs`, never answer."""

    def __init__(self, hangs=False):
        self.dir = tempfile.mkdtemp(prefix="nudgel-e2e-manager-")
        MADE.append(self.dir)
        self.runtime = os.path.join(self.dir, "runtime")
        os.makedirs(os.path.join(self.runtime, "systemd"), mode=0o700)
        os.chmod(self.runtime, 0o700)
        self.socket = None
        self.start()
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        self.log = os.path.join(self.dir, "calls")
        open(self.log, "w").close()
        for name in ("systemctl", "systemd-run"):
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write('#!/usr/bin/env python3\nimport os, sys, shlex, signal\n'
                        f'with open({self.log!r}, "a") as log:\n'
                        f'    log.write(shlex.join([{name!r}] + sys.argv[1:]) + "\\n")\n'
                        # No timer, which the program's faked clock might cut short: a signal alone ends it.
                        + ('while True:\n    signal.pause()\n' if hangs else ''))
            os.chmod(path, 0o755)

    def start(self):
        """The manager (anew): a socket of another inode, which answers."""
        self.close()
        private = os.path.join(self.runtime, "systemd", "private")
        self.socket = socket.socket(socket.AF_UNIX)
        self.socket.bind(private + ".new")  # made while the old one is there: another inode
        self.socket.listen(16)
        os.rename(private + ".new", private)

    def env(self, when, base=None):
        return at(when, base, PATH=self.bin + os.pathsep + os.environ["PATH"], XDG_RUNTIME_DIR=self.runtime)

    def calls(self):
        with open(self.log) as f:
            return [shlex.split(line) for line in f]

    def close(self):
        if self.socket:
            self.socket.close()
            self.socket = None

    def armed_environment(self, arm):
        """The command's environment as the manager would give it: its own
        (the system's English locale, no display), then the --setenv ones."""
        env = {"PATH": self.bin + os.pathsep + os.environ["PATH"], "HOME": os.environ.get("HOME", "/root"),
               "XDG_RUNTIME_DIR": self.runtime, "LANG": "en_US.UTF-8", "DBUS_SESSION_BUS_ADDRESS": "disabled:"}
        if "NUDGEL_TEST_RUN" in os.environ:  # the run's mark, which the check for leftover processes looks for
            env["NUDGEL_TEST_RUN"] = os.environ["NUDGEL_TEST_RUN"]
        for option in arm:
            if option == "--":
                break
            if option.startswith("--setenv="):
                name, _, value = option[len("--setenv="):].partition("=")
                env[name] = value
        return env


def armed_command(arm):
    return arm[arm.index("--") + 1:]


def option(arm, name):
    """The value of systemd-run's --name=value."""
    found = [a.split("=", 1)[1] for a in arm[:arm.index("--")] if a.startswith(name + "=")]
    return found[0] if found else None


def session_env(manager, when):
    """The environment of a German session on the test's display that arms
    through the stand-in: its locale de_DE (no LC_ALL, which the tests set)."""
    env = manager.env(when, {k: v for k, v in os.environ.items() if k != "LC_ALL"})
    env["LANG"] = "de_DE.UTF-8"
    return env


def a_timed_task_reminds_while_the_main_window_is_open_and_the_typing_goes_on():
    p = Program(tasks((f"{us_date(DAY)} 13:47", "Zahnarzt", True)))
    p.start(env=at(moment(13, 46, 50)))
    main = window(MAIN_ONE)
    type_text(main, "w1 w2 ")
    reminder = window(REMINDER)  # the program's clock passes 13:47 meanwhile
    run("xdotool", "type", "--delay", "20", "w3 w4", check=True)  # to whichever window has the keyboard
    assert windows(MAIN_ONE) == [main], "the reminder hid the main window"
    assert active_window() == main, "the reminder took the keyboard"
    keys(main, "Return")
    window(MAIN_TWO)
    assert windows(REMINDER) == [reminder]
    close(main)
    status, err = p.wait()
    assert status == 0, (status, err)
    text = p.file()
    assert "Message0=w1 w2 w3 w4\n" in text, "typing went elsewhere: " + text
    assert f"Date1={us_date(DAY)} 13:47\nMessage1=Zahnarzt\nEnabled1=1\n" in text, text


def a_put_off_ends_the_check_and_reminds_at_its_end_not_before():
    p = Program(tasks((us_date(DAY), "Müll", True), settings="AutoDeactivateTasks=1"))
    started = time.monotonic()  # the program's clock starts at 10:00 after this
    p.start("CHECKONLY", env=at(moment(10, 0)))
    reminder = window(REMINDER)
    turn_to(reminder)  # a check's reminder takes no key before
    keys(reminder, "alt+s")  # "&Später erinnern"
    until("the menu", lambda: run("xdotool", "search", "--onlyvisible", "--pid", str(p.proc.pid),
                                  capture_output=True, text=True).stdout.split() != [reminder])
    run("xdotool", "key", "Return", check=True)  # "In &10 Minuten", chosen when the menu opens
    status, err = p.wait()
    ran = time.monotonic() - started
    assert status == 0, (status, err)
    text = p.file()
    # Ten minutes after the moment of the choice, by the program's clock: at
    # 10:00 plus no more than the program ran (however busy the machine).
    until_line = re.search(r"^Snooze0=(2026-12-16 \d\d:\d\d:\d\d)\n", text, re.M)
    assert until_line and "Enabled0=1\n" in text and f"Date0={us_date(DAY)}\n" in text, text
    put_off = datetime.datetime.strptime(until_line.group(1), "%Y-%m-%d %H:%M:%S")
    earliest = moment(10, 10)
    assert earliest <= put_off <= earliest + datetime.timedelta(seconds=math.ceil(ran)), (put_off, ran)
    # Five minutes before its end the check lists nothing and ends unseen.
    status, err = finish(launch(p.exe, "CHECKONLY", env=at(put_off - datetime.timedelta(minutes=5))))
    assert status == 0 and err == "", (status, err)
    assert windows(REMINDER) == []
    assert p.file() == text, "a check with nothing due changes nothing"
    # The check a minute after its end lists the task again.
    p.start("CHECKONLY", env=at(put_off + datetime.timedelta(minutes=1)))
    reminder = window(REMINDER)
    turn_to(reminder)
    keys(reminder, "Escape")
    status, err = p.wait()
    assert status == 0, (status, err)
    assert "Message0=Müll\nEnabled0=0\n" in p.file(), "reminded again, and unticked: " + p.file()


def every_check_that_saves_arms_the_timer_of_the_next_due_moment():
    manager = ServiceManager()
    try:
        p = Program(tasks((us_date(DAY), "erledigt", False), (f"{us_date(DAY + datetime.timedelta(days=1))} 9:00",
                                                                 "morgen früh", True)))
        out, err = launch(p.exe, "CHECKONLY", env=manager.env(moment(10, 0))).communicate(timeout=TIMEOUT)
        assert out == err == b"", (out, err)
        calls = manager.calls()
        assert [c[0] for c in calls] == ["systemd-run"], calls  # nothing armed before: nothing to stop
        arm = calls[0]
        unit = option(arm, "--unit")
        assert re.fullmatch(r"nudgel-due-[0-9a-f]{16}-20261217T090001Z-[0-9a-f]{8}", unit), unit
        assert "--user" in arm and "--no-block" in arm, arm
        assert option(arm, "--on-calendar") == "2026-12-17 09:00:01 UTC", arm  # the test's zone is UTC
        assert "--timer-property=AccuracySec=1s" in arm, arm
        assert f"--setenv=LC_ALL={os.environ['LC_ALL']}" in arm, arm  # the locale the dates were read in
        assert f"--setenv=NUDGEL_ARMED_DISPLAY={os.environ['DISPLAY']}" in arm, arm
        command = armed_command(arm)
        assert command == [p.exe, "CHECKONLY"], command
        # The armed timer starts the check that reminds.
        launch(*command, env=at(moment(9, 0, 1, DAY + datetime.timedelta(days=1))))
        reminder = window(REMINDER)
        turn_to(reminder)
        keys(reminder, "Escape")
        window_gone(REMINDER)
        # A check with nothing to arm starts no process.
        before = manager.calls()
        q = Program(tasks((us_date(DAY), "erledigt", False), ("(12/24/26)", "geparkt", True)))
        status, err = finish(launch(q.exe, "CHECKONLY", env=manager.env(moment(10, 0))))
        assert status == 0 and err == "", (status, err)
        assert manager.calls() == before, manager.calls()[len(before):]
        # Where no user manager runs, nothing is armed and nothing said: no
        # socket, or one that a manager left behind and no one answers on.
        manager.close()
        r = Program(tasks((f"{us_date(DAY + datetime.timedelta(days=2))} 9:00", "übermorgen", True)))
        status, err = finish(launch(r.exe, "CHECKONLY", env=manager.env(moment(10, 0))))
        assert status == 0 and err == "", (status, err)
        assert manager.calls() == before, manager.calls()[len(before):]
        os.unlink(os.path.join(manager.runtime, "systemd", "private"))
        status, err = finish(launch(r.exe, "CHECKONLY", env=manager.env(moment(10, 0))))
        assert status == 0 and err == "", (status, err)
        assert manager.calls() == before, manager.calls()[len(before):]
    finally:
        manager.close()


def the_armed_check_reminds_of_the_german_task_in_the_managers_english_environment():
    manager = ServiceManager()
    p = Program(tasks(("16.12.2026 10:30", "Zahnarzt", True), settings="AutoDeactivateTasks=1"))
    status, err = finish(launch(p.exe, "CHECKONLY", env=session_env(manager, moment(10, 0))))
    assert status == 0 and err == "", (status, err)
    (arm,) = manager.calls()
    assert option(arm, "--on-calendar") == "2026-12-16 10:30:01 UTC", arm
    assert "--setenv=LANG=de_DE.UTF-8" in arm and "--setenv=LC_ALL=" in arm, arm
    env = manager.armed_environment(arm)
    assert "DISPLAY" not in env and env["NUDGEL_ARMED_DISPLAY"] == os.environ["DISPLAY"], env
    # The manager starts the command at its moment, in its environment.
    check = launch(*armed_command(arm), env=at(moment(10, 30, 1), env))
    reminder = window(REMINDER)  # on the session's display
    turn_to(reminder)
    keys(reminder, "Escape")
    status, err = finish(check)
    assert status == 0, (status, err)
    assert "Date0=16.12.2026 10:30\nMessage0=Zahnarzt\nEnabled0=0\n" in p.file(), p.file()
    # Where the manager has a display of its own, that one is taken: here
    # none answers on it, so the reminder cannot show.
    write(p.ini, tasks(("16.12.2026 10:30", "Zahnarzt", True), settings="AutoDeactivateTasks=1"))
    before = len(manager.calls())
    status, err = finish(launch(*armed_command(arm), env=at(moment(10, 30, 1), dict(env, DISPLAY=":987654"))))
    assert status == 1 and windows(REMINDER) == [], (status, err)
    assert err.endswith("nudgel: Ein neuer Versuch folgt um 2026-12-16 10:35:01 (1 von 12).\n"), err
    assert "Enabled0=1\n" in p.file(), "a reminder not shown unticks nothing: " + p.file()
    retry = manager.calls()[before:]
    assert len(retry) == 1 and option(retry[0], "--on-calendar") == "2026-12-16 10:35:01 UTC", retry
    assert "--setenv=NUDGEL_ARMED_RETRY=1" in retry[0], retry


def a_timers_check_that_cannot_show_its_reminder_arms_the_next_try():
    manager = ServiceManager()
    text = tasks(("16.12.2026 10:30", "Zahnarzt", True), ("17.12.2026 9:00", "morgen", True),
                 settings="AutoDeactivateTasks=1")
    p = Program(text)
    env = manager.armed_environment(["--setenv=LANG=de_DE.UTF-8", "--setenv=NUDGEL_ARMED_RETRY=0", "--"])
    status, err = finish(launch(p.exe, "CHECKONLY", env=at(moment(10, 30, 1), env)))
    assert status == 1, (status, err)
    assert err == ("nudgel: Keine grafische Anzeige erreichbar (DISPLAY, WAYLAND_DISPLAY): das Fenster kann nicht "
                   "geöffnet werden.\nnudgel: Ein neuer Versuch folgt um 2026-12-16 10:35:01 (1 von 12).\n"), err
    assert p.file() == text, "nothing shown, nothing changed: " + p.file()
    (arm,) = manager.calls()
    assert option(arm, "--on-calendar") == "2026-12-16 10:35:01 UTC", arm
    assert "--setenv=NUDGEL_ARMED_RETRY=1" in arm and "--setenv=LANG=de_DE.UTF-8" in arm, arm
    # The try after it, still without a display, arms the next one; the
    # twelfth is the last, and then the next due moment is armed.
    status, err = finish(launch(*armed_command(arm), env=at(moment(10, 35, 2), manager.armed_environment(arm))))
    assert status == 1 and "(2 von 12)" in err, (status, err)
    assert option(manager.calls()[-1], "--on-calendar") == "2026-12-16 10:40:02 UTC", manager.calls()
    last = manager.armed_environment(["--setenv=LANG=de_DE.UTF-8", "--setenv=NUDGEL_ARMED_RETRY=12", "--"])
    status, err = finish(launch(p.exe, "CHECKONLY", env=at(moment(11, 30), last)))
    assert status == 1 and "Nach 12 Versuchen folgt keiner mehr; die nächste Anmeldung erinnert." in err, err
    assert option(manager.calls()[-1], "--on-calendar") == "2026-12-17 09:00:01 UTC", manager.calls()
    assert p.file() == text, p.file()


def a_save_with_the_moment_already_armed_spawns_nothing():
    manager = ServiceManager()
    p = Program(tasks(("12/17/26 9:00", "morgen", True)))
    check = lambda: finish(launch(p.exe, "CHECKONLY", env=manager.env(moment(10, 0))))
    assert check() == (0, "")
    (arm,) = manager.calls()
    assert check() == (0, "") and check() == (0, "")
    assert manager.calls() == [arm], "armed already: nothing spawned"
    armed = [f for f in os.listdir(manager.runtime) if f.endswith("armed")]
    assert len(armed) == 1 and os.stat(os.path.join(manager.runtime, armed[0])).st_mode & 0o077 == 0, armed
    # A manager started anew holds no timer of ours: armed again.
    manager.start()
    assert check() == (0, "")
    assert manager.calls() == [arm, arm], manager.calls()
    # Another moment: the new timer, then the one before stopped by its name.
    write(p.ini, tasks(("12/18/26 9:00", "übermorgen", True)))
    assert check() == (0, "")
    new, stop = manager.calls()[2:]
    assert option(new, "--on-calendar") == "2026-12-18 09:00:01 UTC", new
    assert stop == ["systemctl", "--user", "--quiet", "--no-block", "stop", option(arm, "--unit") + ".timer"], stop
    # Nothing to come: the timer armed goes.
    write(p.ini, tasks(("12/18/26 9:00", "übermorgen", False)))
    assert check() == (0, "")
    assert manager.calls()[4:] == [["systemctl", "--user", "--quiet", "--no-block", "stop",
                                    option(new, "--unit") + ".timer"]], manager.calls()
    assert check() == (0, "") and len(manager.calls()) == 5, "nothing armed, nothing stopped"
    # The welcome task of a new file (1.11.98, read in German as 2098) arms nothing.
    os.unlink(p.ini)
    assert finish(launch(p.exe, "CHECKONLY", env=session_env(manager, moment(10, 0)))) == (0, "")
    assert "Date0=1.11.98\n" in p.file() and len(manager.calls()) == 5, manager.calls()


def a_logout_during_arming_never_waits_on_a_manager_that_never_answers():
    manager = ServiceManager(hangs=True)
    p = Program(tasks((us_date(DAY), "heute", True), ("12/17/26 9:00", "morgen", True),
                      settings="AutoDeactivateTasks=1"))
    p.start(env=manager.env(moment(10, 0)))
    window(REMINDER)
    began = time.monotonic()
    p.proc.send_signal(signal.SIGTERM)  # the save at the logout arms the next moment
    status, err = p.wait()
    took = time.monotonic() - began
    assert status == 0 and err == "", (status, err)
    assert "Message0=heute\nEnabled0=0\n" in p.file(), p.file()
    assert [c[0] for c in manager.calls()] == ["systemd-run"], manager.calls()
    stand_ins = run("pgrep", "-f", manager.bin, capture_output=True, text=True).stdout.split()
    assert stand_ins == [], "the arming it gave up on still runs: " + str(stand_ins)
    print(f"     the end by SIGTERM took {took:.2f} s")


def a_real_user_manager_arms_the_timer_where_one_can_run():
    runtime = tempfile.mkdtemp(prefix="nudgel-e2e-runtime-")
    MADE.append(runtime)
    os.chmod(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    manager = launch("/lib/systemd/systemd", "--user", env=env)
    private = os.path.join(runtime, "systemd", "private")
    deadline = time.monotonic() + TIMEOUT  # a busy machine starts it slowly
    while time.monotonic() < deadline and manager.poll() is None and not os.path.exists(private):
        time.sleep(0.1)
    if not os.path.exists(private):
        manager.kill()
        status, err = finish(manager)
        print(f"skip a_real_user_manager_arms_the_timer_where_one_can_run: no user service manager can run here "
              f"(systemd --user ended with status {status} {err.strip()!r})")
        return
    p = Program(tasks((f"{us_date(datetime.date.today() + datetime.timedelta(days=2))} 9:00", "übermorgen", True)))
    status, err = finish(launch(p.exe, "CHECKONLY", env=env))
    assert status == 0 and err == "", (status, err)
    listed = run("systemctl", "--user", "list-timers", "--all", "--no-legend", env=env, capture_output=True,
                 text=True).stdout
    assert re.search(r"nudgel-due-[0-9a-f]{16}-\d{8}T\d{6}Z-[0-9a-f]{8}\.timer", listed), listed
    # Armed again for another moment, the one before is replaced.
    write_tasks = tasks((f"{us_date(datetime.date.today() + datetime.timedelta(days=3))} 9:00", "später", True))
    with open(p.ini, "w", encoding="utf-8") as f:
        f.write(write_tasks)
    status, err = finish(launch(p.exe, "CHECKONLY", env=env))
    assert status == 0 and err == "", (status, err)
    listed = run("systemctl", "--user", "list-timers", "--all", "--no-legend", env=env, capture_output=True,
                 text=True).stdout
    assert len(re.findall(r"nudgel-due-", listed)) == 1, listed
    run("systemctl", "--user", "exit", env=env)
    manager.wait(timeout=TIMEOUT)


def a_timers_check_that_its_manager_ends_arms_nothing():
    manager = ServiceManager()
    p = Program(tasks((us_date(DAY), "heute", True), ("12/17/26 9:00", "morgen", True),
                      settings="AutoDeactivateTasks=1"))
    env = manager.armed_environment(["--setenv=LC_ALL=C.UTF-8", "--setenv=NUDGEL_ARMED_RETRY=0",
                                     f"--setenv=NUDGEL_ARMED_DISPLAY={os.environ['DISPLAY']}", "--"])
    p.start("CHECKONLY", env=at(moment(10, 0), env))
    window(REMINDER)
    before = manager.calls()
    assert [option(c, "--on-calendar") for c in before] == ["2026-12-16 10:05:00 UTC"], before  # the retry
    p.proc.send_signal(signal.SIGTERM)  # the manager stops the check's unit: it is stopping
    status, err = p.wait()
    assert status == 0 and err == "", (status, err)
    assert "Message0=heute\nEnabled0=0\n" in p.file(), p.file()
    assert manager.calls() == before, "asked the stopping manager: " + str(manager.calls()[len(before):])


CASES = [a_timed_task_reminds_while_the_main_window_is_open_and_the_typing_goes_on,
         a_put_off_ends_the_check_and_reminds_at_its_end_not_before,
         every_check_that_saves_arms_the_timer_of_the_next_due_moment,
         the_armed_check_reminds_of_the_german_task_in_the_managers_english_environment,
         a_timers_check_that_cannot_show_its_reminder_arms_the_next_try,
         a_save_with_the_moment_already_armed_spawns_nothing,
         a_logout_during_arming_never_waits_on_a_manager_that_never_answers,
         a_timers_check_that_its_manager_ends_arms_nothing,
         a_real_user_manager_arms_the_timer_where_one_can_run]

if __name__ == "__main__":
    run_cases((case.__name__, case) for case in CASES)
