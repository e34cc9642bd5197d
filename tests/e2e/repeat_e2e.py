#!/usr/bin/env python3
"""Every day of the year: a yearly task reminds on its day and the file then
holds next year's date, which a program that knows only the three keys of a
task reads as an ordinary task; a task three days ahead is listed on each of
those days, once a day; a birthday missed for years reminds once. Checks at
login (CHECKONLY) under Xvfb with openbox, the program's clock set with
faketime to moments well apart from each other.

  repeat_e2e.py <nudgel> [case ...]
"""
import configparser
import datetime
import os
import sys

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import Program, at, finish, keys, launch, run_cases, tasks, turn_to, window, window_gone, windows

REMINDER = "Aktuelle Termine - Nudgel"


def moment(year, month, day, hour=9):
    return datetime.datetime(year, month, day, hour, 0)


def with_keys(text, **keys_of_row0):
    """A file's text with keys of the first task's own after its three."""
    extra = "".join(f"{key}0={value}\n" for key, value in keys_of_row0.items())
    return text.replace("Enabled0=1\n", "Enabled0=1\n" + extra, 1)


def check_reminds(p, when):
    """A check at login at `when` shows the reminder window; the user reads it and closes it."""
    p.start("CHECKONLY", env=at(when))
    reminder = window(REMINDER)
    turn_to(reminder)  # a check's reminder takes no key before
    keys(reminder, "Escape")
    window_gone(REMINDER)
    status, err = p.wait()
    assert status == 0, (status, err)


def check_is_silent(p, when):
    """A check at login at `when` finds nothing to list: it ends unseen."""
    before = p.file()
    status, err = finish(launch(p.exe, "CHECKONLY", env=at(when)))
    assert status == 0 and err == "", (status, err)
    assert windows(REMINDER) == [], "a window for nothing"
    return before


def three_keys(text):
    """The tasks as a program reads them that knows only TaskCount, Date<i>, Message<i> and Enabled<i>."""
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read_string(text)
    section = ini["Tasks"]
    return [(section[f"Date{i}"], section[f"Message{i}"], section[f"Enabled{i}"])
            for i in range(int(section["TaskCount"]))]


def a_yearly_task_reminds_on_its_day_and_the_file_holds_next_years_date():
    p = Program(with_keys(tasks(("12/24/26", "Geburtstag Anna", True), settings="AutoDeactivateTasks=1"),
                          Repeat="yearly"))
    check_is_silent(p, moment(2026, 12, 23))
    check_reminds(p, moment(2026, 12, 24))
    text = p.file()
    assert "Date0=12/24/27\nMessage0=Geburtstag Anna\nEnabled0=1\nRepeat0=yearly\n" in text, text
    # A program that knows only three keys sees an ordinary task on next year's day, ticked.
    assert three_keys(text) == [("12/24/27", "Geburtstag Anna", "1")], three_keys(text)
    # Reminded once: the next check of the day lists nothing, nor does one in the year between.
    check_is_silent(p, moment(2026, 12, 24, 15))
    check_is_silent(p, moment(2027, 6, 1))
    assert p.file() == text, p.file()
    check_reminds(p, moment(2027, 12, 24))
    assert "Date0=12/24/28\n" in p.file(), p.file()


def a_task_three_days_ahead_is_listed_on_each_of_those_days_once_a_day():
    p = Program(with_keys(tasks(("12/24/26", "Geburtstag Anna", True), settings="AutoDeactivateTasks=1"),
                          Ahead="3"))
    check_is_silent(p, moment(2026, 12, 20))
    for day in (21, 22, 23):
        check_reminds(p, moment(2026, 12, day))
        text = p.file()
        assert f"Enabled0=1\nAhead0=3\nListed0=2026-12-{day}\n" in text, "ticked, listed today: " + text
        assert check_is_silent(p, moment(2026, 12, day, 17)) == text
    check_reminds(p, moment(2026, 12, 24))
    text = p.file()
    assert "Date0=12/24/26\nMessage0=Geburtstag Anna\nEnabled0=0\nAhead0=3\n" in text, "unticked on its day: " + text
    assert "Listed0" not in text, text
    check_is_silent(p, moment(2026, 12, 24, 17))


def a_birthday_missed_for_three_years_reminds_once():
    p = Program(with_keys(tasks(("12/24/23", "Geburtstag Anna", True)), Repeat="yearly"))
    check_reminds(p, moment(2026, 12, 27))
    text = p.file()
    assert "Date0=12/24/27\nMessage0=Geburtstag Anna\nEnabled0=1\nRepeat0=yearly\n" in text, text
    check_is_silent(p, moment(2026, 12, 27, 15))
    check_is_silent(p, moment(2027, 1, 5))
    assert p.file() == text, p.file()


CASES = [a_yearly_task_reminds_on_its_day_and_the_file_holds_next_years_date,
         a_task_three_days_ahead_is_listed_on_each_of_those_days_once_a_day,
         a_birthday_missed_for_three_years_reminds_once]

if __name__ == "__main__":
    run_cases((case.__name__, case) for case in CASES)
