#!/usr/bin/env python3
"""One program per INI file, the reminder window that asks for attention
instead of taking the keyboard, the windows as the desktop sees them, and
the command line's help. Started under Xvfb with openbox, driven with
xdotool, the INI file read afterwards.

  single_e2e.py <nudgel>   (NUDGEL_VERSION: the project's version)
"""
import datetime
import os
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import (at, close, NUDGEL, TIMEOUT, TODAY, Program, activate, finish, keys, launch, run, run_cases, tasks, type_text, until,
                    turn_to, us_date, window, window_gone, windows)

MAIN_ONE = r"Nudgel 2 - \[1 Task\(s\)\]"
MAIN_TWO = r"Nudgel 2 - \[2 Task\(s\)\]"
MAIN_ANY = r"Nudgel 2 - .*"
REMINDER = "Aktuelle Termine - Nudgel"
MENU_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                          "io.github.nudgel.Nudgel.desktop")


def not_due():
    return tasks((us_date(TODAY + datetime.timedelta(days=30)), "Zukunft", True))


def due():
    return tasks((us_date(TODAY), "heute", True))


def raw(path):
    with open(path, "rb") as f:
        return f.read()


def prop(win, name):
    return run("xprop", "-id", win, name, capture_output=True, text=True).stdout


def net_wm_state(win):
    return prop(win, "_NET_WM_STATE")


def active_window():
    return run("xdotool", "getactivewindow", capture_output=True, text=True).stdout.strip()


def other_program(name="anderes"):
    """Another X program's window, which the user switches to."""
    launch("xmessage", "-name", name, "-geometry", "300x100+0+0", "anderes Programm")
    other = until("the other program's window",
                  lambda: next(iter(run("xdotool", "search", "--onlyvisible", "--classname", f"^{name}$",
                                        capture_output=True, text=True).stdout.split()), None))
    return other


def switch_to(win):
    """As a click on the window or Alt+Tab does it."""
    activate(win)
    until("the other program to hold the focus", lambda: active_window() == win)


# ------------------------------------------------------------------ cases

def two_normal_starts_show_one_main_window_and_lose_no_task():
    p = Program(not_due())
    first = launch(p.exe)
    main = window(MAIN_ONE)
    status, err = finish(launch(p.exe))
    assert status == 0, (status, err)
    assert len(windows(MAIN_ANY)) == 1, windows(MAIN_ANY)
    type_text(main, "Blumen giessen")
    keys(main, "Return")
    window(MAIN_TWO)
    close(main)
    status, err = finish(first)
    assert status == 0, (status, err)
    assert "Message0=Blumen giessen\n" in p.file() and "TaskCount=2\n" in p.file(), p.file()


def a_second_start_brings_the_first_ones_window_forward():
    p = Program(not_due())
    launch(p.exe)
    main = window(MAIN_ONE)
    switch_to(other_program())
    status, err = finish(launch(p.exe))
    assert status == 0, (status, err)
    until("the main window to come forward or ask for attention",
          lambda: active_window() == main or "_NET_WM_STATE_DEMANDS_ATTENTION" in net_wm_state(main))


def check_only_while_the_reminder_shows_changes_nothing():
    p = Program(due())
    launch(p.exe, "CHECKONLY")
    reminder = window(REMINDER)
    before = raw(p.ini)
    status, err = finish(launch(p.exe, "CHECKONLY"))
    assert status == 0 and err == "", (status, err)
    assert raw(p.ini) == before, "the file changed"
    assert windows(REMINDER) == [reminder], windows(REMINDER)
    assert windows(MAIN_ANY) == [], windows(MAIN_ANY)


def two_starts_at_the_same_moment_show_one_window():
    p = Program(due())
    starts = [launch(p.exe, "CHECKONLY"), launch(p.exe, "CHECKONLY")]
    window(REMINDER)
    ended = until("one of the two to end", lambda: [s for s in starts if s.poll() is not None])
    assert len(ended) == 1 and ended[0].returncode == 0, [s.returncode for s in starts]
    assert len(windows(REMINDER)) == 1, windows(REMINDER)
    assert windows(MAIN_ANY) == [], windows(MAIN_ANY)


def after_sigkill_a_new_start_opens_normally():
    p = Program(not_due())
    first = launch(p.exe)
    window(MAIN_ONE)
    first.send_signal(signal.SIGKILL)
    first.wait(timeout=TIMEOUT)
    until("the killed window to go", lambda: not windows(MAIN_ANY))
    second = launch(p.exe)
    main = window(MAIN_ONE)
    close(main)
    status, err = finish(second)
    assert status == 0, (status, err)


def programs_on_different_files_do_not_meet():
    one, two = Program(not_due()), Program(not_due())
    launch(one.exe)
    launch(two.exe)
    until("two main windows", lambda: len(windows(MAIN_ONE)) == 2)


def reminder_asks_for_attention_and_leaves_the_keyboard_to_the_other_program():
    p = Program(due())
    launch(p.exe)
    reminder = window(REMINDER)
    until("the reminder window to be active", lambda: active_window() == reminder)
    other = other_program()
    switch_to(other)
    # openbox writes the request into the window's state at its next change
    # of focus: the user goes on to a third program.
    time.sleep(0.5)
    other = other_program("drittes")
    switch_to(other)
    until("the reminder window to ask for attention",
          lambda: "_NET_WM_STATE_DEMANDS_ATTENTION" in net_wm_state(reminder))
    assert active_window() == other, "the reminder window took the focus"
    assert "_NET_WM_STATE_ABOVE" in net_wm_state(reminder), net_wm_state(reminder)


def hidden_reminder_asks_for_nothing():
    p = Program(due())
    launch(p.exe)
    keys(window(REMINDER), "Escape")  # normal mode: on to the main window
    main = window(MAIN_ONE)
    until("the main window to be active", lambda: active_window() == main)
    switch_to(other_program())
    time.sleep(0.5)  # more than twice the delay of an attention request: none may come
    other = other_program("drittes")
    switch_to(other)
    assert active_window() == other, "the program took the focus"
    assert "_NET_WM_STATE_DEMANDS_ATTENTION" not in net_wm_state(main), net_wm_state(main)
    assert not windows(REMINDER)


def no_display():
    return {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def second_start_ends_and_one_main_window_stays(*cmd, env=None):
    status, err = finish(launch(*cmd, env=env))
    assert status == 0 and err == "", (cmd, status, err)
    assert len(windows(MAIN_ANY)) == 1, windows(MAIN_ANY)


def a_hard_link_and_a_bind_mount_reach_the_one_program():
    p = Program(not_due())
    launch(p.exe)
    main = window(MAIN_ONE)
    linked = tempfile.mkdtemp(prefix="nudgel-e2e-")
    shutil.copy(NUDGEL, os.path.join(linked, "nudgel"))
    os.link(p.ini, os.path.join(linked, "nudgel.Ini"))
    second_start_ends_and_one_main_window_stays(os.path.join(linked, "nudgel"))
    # The same directory under a second name, in a mount namespace of its own.
    bound = tempfile.mkdtemp(prefix="nudgel-e2e-")
    script = 'mount --bind "$1" "$2" || exit 99; exec "$2/nudgel"'
    probe = run("unshare", "-m", "--propagation", "private", "true", capture_output=True, text=True)
    if probe.returncode != 0:
        print(f"skip the bind mount: unshare -m is not permitted here ({probe.stderr.strip()})")
    else:
        second_start_ends_and_one_main_window_stays("unshare", "-m", "--propagation", "private", "sh", "-c", script,
                                                    "sh", p.dir, bound)
    close(main)
    window_gone(MAIN_ANY)


def another_users_start_on_a_shared_file_says_whose_program_has_it():
    if os.geteuid() != 0:
        print("skip: needs root to start the program as a second user")
        return
    p = Program(not_due())
    for path, mode in ((p.dir, 0o775), (p.ini, 0o664)):
        shutil.chown(path, "root", "nogroup")
        os.chmod(path, mode)
    launch(p.exe)
    main = window(MAIN_ONE)
    before = raw(p.ini)
    env = dict(no_display(), HOME=p.dir)
    for args in ((), ("CHECKONLY",)):
        status, err = finish(launch("setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", p.exe, *args,
                                    env=env))
        assert (status, err) == (1, f"nudgel: Die INI-Datei {p.ini} wird bereits von einem Nudgel des Benutzers root "
                                    "benutzt.\n"), (args, status, err)
    assert raw(p.ini) == before, "the file changed"
    close(main)
    window_gone(MAIN_ANY)


def a_runtime_directory_others_could_use_is_never_trusted_and_the_start_says_so():
    def open_dir(base):
        os.mkdir(os.path.join(base, "run"), 0o700)
        os.chmod(os.path.join(base, "run"), 0o777)
        return {"XDG_RUNTIME_DIR": os.path.join(base, "run")}, os.path.join(base, "run"), "hat den Modus 0777 statt 0700"

    def foreign_fallback(base):
        os.mkdir(os.path.join(base, f"nudgel-{os.geteuid()}"), 0o700)
        shutil.chown(os.path.join(base, f"nudgel-{os.geteuid()}"), "nobody", "nogroup")
        return {"TMPDIR": base}, os.path.join(base, f"nudgel-{os.geteuid()}"), "gehört einem anderen Benutzer"

    squats = [open_dir] + ([foreign_fallback] if os.geteuid() == 0 else [])
    if os.geteuid() != 0:
        print("skip the foreign /tmp/nudgel-<uid>: needs root to make it another user's")
    for squat in squats:
        p = Program(not_due())
        extra, named, problem = squat(p.dir)
        env = {k: v for k, v in os.environ.items() if k != "XDG_RUNTIME_DIR"}
        env.update(extra)
        launch(p.exe, env=env)
        main = window(MAIN_ONE)
        second_env = {k: v for k, v in no_display().items() if k != "XDG_RUNTIME_DIR"}
        second_env.update(extra)
        status, err = finish(launch(p.exe, env=second_env))
        assert (status, err) == (1, f"nudgel: Die INI-Datei {p.ini} wird bereits von einem anderen Nudgel benutzt, "
                                    f"das nicht erreichbar ist. Das Laufzeitverzeichnis {named} {problem}.\n"), \
            (squat.__name__, status, err)
        assert not [f for f in os.listdir(named) if f.endswith(".socket")], os.listdir(named)
        assert len(windows(MAIN_ANY)) == 1, windows(MAIN_ANY)
        close(main)
        window_gone(MAIN_ANY)


def the_lock_goes_with_the_file_the_first_start_writes():
    p = Program()  # no file yet: the first start writes the default one by a rename
    first = launch(p.exe)
    shown = until("the first start's window", lambda: windows(REMINDER) or windows(MAIN_ANY))
    assert os.path.exists(p.ini)
    status, err = finish(launch(p.exe))
    assert status == 0 and err == "", (status, err)
    assert windows(REMINDER) + windows(MAIN_ANY) == shown, (shown, windows(REMINDER), windows(MAIN_ANY))
    first.kill()
    first.wait(timeout=TIMEOUT)


def a_program_left_running_across_midnight_reminds_of_the_new_day():
    eve = datetime.datetime(2026, 12, 31, 23, 59, 58)
    new_year = datetime.date(2027, 1, 1)
    p = Program(tasks((us_date(new_year), "Neujahr", True), (us_date(datetime.date(2027, 2, 1)), "später", True),
                      settings="AutoDeactivateTasks=1"))
    first = launch(p.exe, env=at(eve))
    main = window(MAIN_TWO)
    type_text(main, "getippt")
    time.sleep(3)  # the running program's clock passes midnight
    status, err = finish(launch(p.exe, "CHECKONLY", env=at(datetime.datetime(2027, 1, 1, 0, 0, 5))))
    assert status == 0 and err == "", (status, err)
    reminder = window(REMINDER)
    turn_to(reminder)  # a check's reminder, handed over
    keys(reminder, "Escape")  # a normal start's reminder hands over to the main window
    window_gone(REMINDER)
    keys(main, "Return")  # the message typed before midnight is still there, dated by the picker's new day
    window(r"Nudgel 2 - \[3 Task\(s\)\]")
    close(main)
    status, err = finish(first)
    assert status == 0, (status, err)
    text = p.file()
    assert f"Date0={us_date(new_year)}\nMessage0=getippt\nEnabled0=1\n" in text, text
    assert "Message1=Neujahr\nEnabled1=0\n" in text, "the new day's task was reminded and unticked: " + text


def windows_carry_the_icon_and_the_menu_entrys_window_class():
    with open(MENU_ENTRY, encoding="utf-8") as f:
        wm_class = next(line.split("=", 1)[1].strip() for line in f if line.startswith("StartupWMClass="))
    p = Program(due())
    renamed = os.path.join(p.dir, "erinnerung")  # the class does not follow the executable's name
    os.rename(p.exe, renamed)
    os.rename(p.ini, os.path.join(p.dir, "erinnerung.Ini"))
    launch(renamed)
    reminder = window(REMINDER)
    keys(reminder, "Escape")
    main = window(MAIN_ONE)
    for win in (reminder, main):
        assert "Icon (" in prop(win, "_NET_WM_ICON"), f"window {win} has no icon"
        got = prop(win, "WM_CLASS")
        assert got.strip().endswith(f'"{wm_class}"'), got


def help_and_version_with_and_without_a_display():
    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for env in (None, no_display):
        for args, expected in ((["--help"], "CHECKONLY"), (["-h"], "CHECKONLY"),
                               (["--version"], f"nudgel {os.environ['NUDGEL_VERSION']}\n")):
            p = Program()
            proc = launch(p.exe, *args, env=env)
            out, err = proc.communicate(timeout=TIMEOUT)
            out = out.decode()
            assert proc.returncode == 0 and err == b"", (args, proc.returncode, err)
            assert expected in out, (args, out)
            if args != ["--version"]:
                assert "Aufruf:" in out and os.path.join(p.dir, "nudgel.Ini") in out, out
            else:
                assert out == expected, out
            assert sorted(os.listdir(p.dir)) == ["nudgel", "nudgel-windows.so"], os.listdir(p.dir)
    assert windows(MAIN_ANY) == [] and windows(REMINDER) == []


CASES = [two_normal_starts_show_one_main_window_and_lose_no_task, a_second_start_brings_the_first_ones_window_forward,
         check_only_while_the_reminder_shows_changes_nothing, two_starts_at_the_same_moment_show_one_window,
         after_sigkill_a_new_start_opens_normally, programs_on_different_files_do_not_meet,
         a_hard_link_and_a_bind_mount_reach_the_one_program,
         another_users_start_on_a_shared_file_says_whose_program_has_it,
         a_runtime_directory_others_could_use_is_never_trusted_and_the_start_says_so,
         the_lock_goes_with_the_file_the_first_start_writes,
         a_program_left_running_across_midnight_reminds_of_the_new_day,
         reminder_asks_for_attention_and_leaves_the_keyboard_to_the_other_program, hidden_reminder_asks_for_nothing,
         windows_carry_the_icon_and_the_menu_entrys_window_class, help_and_version_with_and_without_a_display]

if __name__ == "__main__":
    run_cases((case.__name__, case) for case in CASES)
