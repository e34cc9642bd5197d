#!/usr/bin/env python3
"""Writes a task file for the benchmark and a reminder file for `remind` with
the same entries and messages.

    make_tasks.py COUNT DUE INI REM

Dates are in the C locale's short format (mm/dd/yy, the century is the
current one), spread from 2000 to 2099. DUE is the number of enabled rows
whose date has come; every other enabled row lies after today, the past
ones are disabled, and some rows carry a date text in parentheses that is
never due.
"""
import datetime
import random
import sys

WORDS = [
    "Zahnarzttermin", "Steuererklärung", "Müllabfuhr", "Geburtstag", "Überweisung",
    "Frühstück", "Größe", "Bücher", "zurückgeben", "Gemüse", "kaufen", "Öl", "wechseln",
    "Präsentation", "vorbereiten", "Führerschein", "verlängern", "Kündigung", "schicken",
    "Äpfel", "pflücken", "Straße", "fegen", "Schlüssel", "abholen", "für", "Jürgen",
    "Österreich", "Reise", "buchen", "Versicherung", "prüfen", "Heizöl", "bestellen",
]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def main():
    count, due, ini_name, rem_name = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    rng = random.Random(count * 7919 + due)
    today = datetime.date.today()
    first, last = datetime.date(2000, 1, 1), datetime.date(2099, 12, 31)
    due_rows = set(rng.sample(range(count), due)) if due else set()
    # Written as they are made: a million tasks are 100 MB of text.
    with open(ini_name, "w", encoding="utf-8", newline="\n") as ini, \
            open(rem_name, "w", encoding="utf-8", newline="\n") as rem:
        ini.write(f"[Settings]\nAutoDeactivateTasks=0\n[Tasks]\nTaskCount={count}\n")
        for i in range(count):
            if i in due_rows:
                day = today - datetime.timedelta(days=rng.randrange(1, 400))
                enabled = True
            else:
                day = first + datetime.timedelta(days=rng.randrange((last - first).days + 1))
                enabled = day > today
            message = " ".join(rng.choice(WORDS) for _ in range(rng.randrange(2, 7))) + f" Nr. {i}"
            text = f"{day.month:02}/{day.day:02}/{day.year % 100:02}"
            if i not in due_rows and rng.randrange(20) == 0:
                text = f"({text})"
            ini.write(f"Date{i}={text}\nMessage{i}={message}\nEnabled{i}={1 if enabled else 0}\n")
            rem.write(f"REM {MONTHS[day.month - 1]} {day.day} {day.year} MSG {message}\n")

if __name__ == "__main__":
    main()
