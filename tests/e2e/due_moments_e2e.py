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
import socket
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import (MADE, TIMEOUT, Program, activate, at, close, finish, keys, launch, run, run_cases, tasks, turn_to,
                    type_text, until, us_date, window, window_gone, windows)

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
    runtime directory of the case's own, and systemctl and systemd-run on
    PATH, which write down how they were called and do nothing else."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="nudgel-e2e-manager-")
        MADE.append(self.dir)
        self.runtime = os.path.join(self.dir, "runtime")
        os.makedirs(os.path.join(self.runtime, "systemd"), mode=0o700)
        os.chmod(self.runtime, 0o700)
        self.socket = socket.socket(socket.AF_UNIX)
        self.socket.bind(os.path.join(self.runtime, "systemd", "private"))
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        self.log = os.path.join(self.dir, "calls")
        open(self.log, "w").close()
        for name in ("systemctl", "systemd-run"):
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write('#!/usr/bin/env python3\nimport os, sys, shlex\n'
                        f'with open({self.log!r}, "a") as log:\n'
                        f'    log.write(shlex.join([{name!r}] + sys.argv[1:]) + "\\n")\n')
            os.chmod(path, 0o755)

    def env(self, when):
        return at(when, PATH=self.bin + os.pathsep + os.environ["PATH"], XDG_RUNTIME_DIR=self.runtime)

    def calls(self):
        with open(self.log) as f:
            return [shlex.split(line) for line in f]

    def close(self):
        self.socket.close()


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
        assert [c[0] for c in calls] == ["systemctl", "systemd-run"], calls
        stop, arm = calls
        family = re.fullmatch(r"(nudgel-due-[0-9a-f]{16}-)\*\.timer", stop[-1]).group(1)
        assert stop == ["systemctl", "--user", "--quiet", "stop", family + "*.timer"], stop
        assert "--user" in arm and f"--unit={family}20261217T090001" in arm, arm
        assert "--on-calendar=2026-12-17 09:00:01" in arm, arm
        assert "--timer-property=AccuracySec=1s" in arm, arm
        command = arm[arm.index("--") + 1:]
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
        # Where no user manager runs, nothing is armed and nothing said.
        manager.close()
        os.unlink(os.path.join(manager.runtime, "systemd", "private"))
        status, err = finish(launch(p.exe, "CHECKONLY", env=manager.env(moment(10, 0))))
        assert status == 0 and err == "", (status, err)
        assert manager.calls() == before, manager.calls()[len(before):]
    finally:
        manager.close()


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
    assert re.search(r"nudgel-due-[0-9a-f]{16}-\d{8}T090001\.timer", listed), listed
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


CASES = [a_timed_task_reminds_while_the_main_window_is_open_and_the_typing_goes_on,
         a_put_off_ends_the_check_and_reminds_at_its_end_not_before,
         every_check_that_saves_arms_the_timer_of_the_next_due_moment,
         a_real_user_manager_arms_the_timer_where_one_can_run]

if __name__ == "__main__":
    run_cases((case.__name__, case) for case in CASES)
