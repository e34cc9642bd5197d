#!/usr/bin/env python3
"""Prints bench/run's tables from what it measured, ending with the goals.

    report.py WORK

WORK holds results.txt (lines "KEY COUNT VALUE": file sizes in bytes, peak
memory in kB, start medians in seconds, whether the file stayed untouched),
the hyperfine exports checkCOUNT.ROUND.json, copyCOUNT.ROUND.json and, with
the page cache dropped before every run, coldCOUNT.ROUND.json (one run of
each command a round; cold_skipped says why there are none), the check
that arms the service manager's timer, arming1.ROUND.json (arming_manager
names the manager it armed), and the Google
Benchmark exports store.json and list.json. Every time is a median; every
memory figure is the peak resident set. MB are 10^6 bytes.
"""
import glob
import json
import os
import sys

work = sys.argv[1]
facts = {}
for line in open(os.path.join(work, "results.txt")):
    key, n, value = line.split()
    facts[(key, int(n))] = float(value)
sizes = sorted(n for key, n in facts if key == "size")  # the counts measured
timed = [n for n in sizes if ("window", n) in facts and ("yardstick", n) in facts]


def median(kind, n, name):
    """The median of a command's runs over every round of hyperfine."""
    times = sorted(t for path in glob.glob(os.path.join(work, f"{kind}{n}.*.json"))
                   for r in json.load(open(path))["results"] if r["command"] == name for t in r["times"])
    middle = len(times) // 2
    return times[middle] if len(times) % 2 else (times[middle - 1] + times[middle]) / 2


def fact(key, n):
    return facts.get((key, n))


def above_one(key, n):
    """Peak memory above the one-task run, in multiples of the file size."""
    if fact(key, n) is None or fact(key, 1) is None:
        return None
    return (fact(key, n) - fact(key, 1)) * 1024 / fact("size", n)


def mb(kb):
    return kb * 1024 / 1e6


def cell(value, fmt="{:.2f}"):
    return "–" if value is None else fmt.format(value)


def table(header, rows):
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---:" for _ in header) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()


cold = {}
for n in sizes:
    if glob.glob(os.path.join(work, f"cold{n}.*.json")):
        cold[n] = {k: median("cold", n, k) for k in ("check", "remind", "floor")}
cold_skipped = None
if os.path.exists(os.path.join(work, "cold_skipped")):
    cold_skipped = open(os.path.join(work, "cold_skipped")).read().strip() or "dropping the page cache failed"

times = {}
for n in timed:
    times[n] = {
        "check": median("check", n, "check"),
        "remind": median("check", n, "remind"),
        "copy": median("copy", n, "copy"),
        "floor": median("check", n, "floor"),
        "window": fact("window", n),
        "yardstick": fact("yardstick", n),
    }

print(f"{fact('cores', 0):.0f} cores; load average over a minute {fact('load_start', 0):.2f} at the start,"
      f" {fact('load_end', 0):.2f} at the end\n")
print("Starts, as ratios of medians (lower is better; under 1 is faster than the baseline)\n")
table(["tasks", "file", "check ÷ the floor", "check ÷ `remind -q`", "check ÷ read+copy", "normal start ÷ yardstick"],
      [[f"{n:,}", f"{fact('size', n) / 1e6:.2f} MB", cell(t["check"] / t["floor"]), cell(t["check"] / t["remind"]),
        cell(t["check"] / t["copy"]), cell(t["window"] / t["yardstick"])] for n, t in times.items()])

print("Medians, ms\n")
table(["tasks", "check", "the floor", "`remind -q`", "read+copy", "normal start", "yardstick"],
      [[f"{n:,}"] + [f"{t[k] * 1000:.1f}" for k in ("check", "floor", "remind", "copy", "window", "yardstick")]
       for n, t in times.items()])

if cold:
    print("The check at login with the page cache dropped before every run of each command, medians\n")
    table(["tasks", "check, ms", "the floor, ms", "`remind -q`, ms", "check ÷ the floor", "check ÷ `remind -q`"],
          [[f"{n:,}", f"{c['check'] * 1000:.1f}", f"{c['floor'] * 1000:.1f}", f"{c['remind'] * 1000:.1f}",
            cell(c["check"] / c["floor"]), cell(c["check"] / c["remind"])] for n, c in cold.items()])
elif cold_skipped:
    print(f"The check at login with the page cache dropped was skipped: {cold_skipped}\n")

if glob.glob(os.path.join(work, "arming1.*.json")):
    manager = open(os.path.join(work, "arming_manager")).read().strip()
    arming, arming_remind = median("arming", 1, "arming"), median("arming", 1, "remind")
    print(f"The check at login that arms the timer of the next due moment (one task due tomorrow; {manager}),"
          " medians, against the check with nothing coming and `remind -q`, one task each\n")
    table(["arming check, ms", "check, nothing coming, ms", "`remind -q`, ms", "arming ÷ nothing coming",
           "arming ÷ `remind -q`"],
          [[f"{arming * 1000:.1f}", f"{times[1]['check'] * 1000:.1f}" if 1 in times else "–",
            f"{arming_remind * 1000:.1f}", cell(arming / times[1]["check"] if 1 in times else None),
            cell(arming / arming_remind)]])

print("Peak memory, MB; \"above one\" is the growth over the same start with one task, in multiples of the file size\n")
table(["tasks", "file", "check", "check above one ÷ file", "normal start", "normal start above one ÷ file",
       "yardstick", "`remind -q`", "cp"],
      [[f"{n:,}", f"{fact('size', n) / 1e6:.2f}"] +
       [cell(fact("peak_check", n) and mb(fact("peak_check", n)), "{:.1f}"), cell(above_one("peak_check", n)),
        cell(fact("peak_window", n) and mb(fact("peak_window", n)), "{:.1f}"), cell(above_one("peak_window", n))] +
       [cell(fact(k, n) and mb(fact(k, n)), "{:.1f}") for k in ("peak_yardstick", "peak_remind", "peak_copy")]
       for n in sizes])

whole = [n for n in sizes if fact("peak_whole", n) is not None]
if whole:
    print("The whole run of a normal start (to the window, a task added, SIGTERM, which saves as the close does),"
          " peak memory, MB, and the growth over the one-task run in multiples of the file size\n")
    table(["tasks", "file", "whole run", "above one ÷ file", "the task added is saved"],
          [[f"{n:,}", f"{fact('size', n) / 1e6:.2f}", f"{mb(fact('peak_whole', n)):.1f}",
            cell(above_one("peak_whole", n)), "yes" if fact("whole_saved", n) == 1 else "no"] for n in whole])


def load(name):
    try:
        return json.load(open(os.path.join(work, name)))["benchmarks"]
    except (OSError, ValueError, KeyError):
        return None


store = load("store.json")
if store:
    per = {b["name"]: b["per_task"] * 1e9 for b in store if "per_task" in b}
    rows = []
    for n in (1000, 10000, 100000):
        names = ("BM_ReadFile", "BM_CopyFile", "BM_LoadRows", "BM_SaveTasks", "BM_SaveUnchanged",
                 "BM_TryStrToDateTime", "BM_QDateFromString")
        if not all(f"{b}/{n}" in per for b in names):
            continue
        r, c, l, s, u, d, q = (per[f"{b}/{n}"] for b in names)
        rows.append([f"{n:,}", f"{r:.0f}", f"{c:.0f}", f"{l:.0f} ({l / r:.0f})", f"{s:.0f} ({s / c:.1f})",
                     f"{u:.0f} ({u / c:.1f})", f"{d:.0f} ({d / q:.2f})"])
    print("Store and date parser (Google Benchmark), ns per task, and in brackets the ratio to its baseline\n")
    table(["tasks", "read file", "read+copy", "`LoadRows` (÷ read file)", "`SaveTasks`, a row edited (÷ read+copy)",
           "`SaveTasks`, unchanged (÷ read+copy)", "`TryStrToDateTime` (÷ `QDate::fromString`)"], rows)

operations = ("BM_StartUp", "BM_AddTask", "BM_DeleteTask", "BM_SaveOnClose")
listed = load("list.json")
if listed:
    ms = {b["name"].split("/iterations")[0]: b["real_time"] for b in listed}
    if all(f"{op}/{n}" in ms for op in operations for n in (1000, 10000, 100000)):
        print("The main window with many tasks (offscreen), ms per operation, and in brackets the ratio to the same"
              " operation with 1,000 tasks (a step that grows in proportion to the list stays at or below the ratio"
              " of the counts, 10 and 100)\n")
        table(["tasks", "start-up to the rows shown", "add a task", "delete the selected task", "save on close"],
              [[f"{n:,}"] + [f"{ms[f'{op}/{n}']:.2f} ({ms[f'{op}/{n}'] / ms[f'{op}/1000']:.0f})" for op in operations]
               for n in (1000, 10000, 100000)])

# The goals, as the issue that set them gives them. A goal whose count was
# not measured in this run says so instead of a figure.
LINEAR = 1.25  # how much more a task may cost at 1,000,000 than at 100,000 and still count as linear
goals = []


def goal(text, value, met, shown):
    goals.append([text, shown if value is not None else "not measured", "–" if value is None else
                  ("yes" if met else "no")])


t = times.get(1)
check = "check at login, 1 task, nothing due, no display"
goal(f"{check}, warm: at most 1.1 × the floor", t, t and t["check"] / t["floor"] <= 1.1,
     t and f"{t['check'] / t['floor']:.2f} ×")
c = cold.get(1)
if c is None and cold_skipped:
    goals.append([f"{check}, cold (page cache dropped before each run): at most 1.1 × the floor",
                  f"skipped: {cold_skipped}", "–"])
else:
    goal(f"{check}, cold (page cache dropped before each run): at most 1.1 × the floor", c,
         c and c["check"] / c["floor"] <= 1.1, c and f"{c['check'] / c['floor']:.2f} ×")
big = 100000
t = times.get(big)
check = "check at login, 100,000 tasks, nothing due, no display"
goal(f"{check}: under 0.5 × `remind -q`", t, t and t["check"] / t["remind"] < 0.5,
     t and f"{t['check'] / t['remind']:.2f} ×")
goal(f"{check}: under 3 × reading and copying the file", t, t and t["check"] / t["copy"] < 3,
     t and f"{t['check'] / t['copy']:.2f} ×")
untouched = fact("untouched", big)
goal(f"{check}: the file untouched", untouched, untouched == 1,
     "untouched (bytes, inode, times)" if untouched == 1 else "changed")
grow = above_one("peak_check", big)
goal(f"{check}: peak memory above a one-task check under 1.25 × the file", grow, grow is not None and grow < 1.25,
     grow is not None and f"{grow:.2f} ×")
for n, limit in ((1, 1.2), (10000, 1.3), (100000, 2)):
    t = times.get(n)
    ratio = t and t["window"] / t["yardstick"]
    goal(f"normal start to the main window, {n:,} task{'s' if n > 1 else ''}: under {limit} × the yardstick", t,
         t and ratio < limit, t and f"{ratio:.2f} ×")
grow = above_one("peak_window", big)
goal("peak memory of a normal start, 100,000 tasks, above a one-task start: under 2 × the file", grow,
     grow is not None and grow < 2, grow is not None and f"{grow:.2f} ×")
huge, per_huge, per_big = fact("peak_whole", 1000000), above_one("peak_whole", 1000000), above_one("peak_whole", big)
measured = None not in (huge, per_huge, per_big)
saved = fact("whole_saved", 1000000) == 1
goal("peak memory of the whole run of a normal start (a task added, the close's save included), 1,000,000 tasks:"
     " stays linear, and under 400 MB", huge if measured else None,
     measured and saved and per_huge <= LINEAR * per_big and mb(huge) < 400,
     measured and f"{mb(huge):.0f} MB; {per_huge:.2f} × the file above one task, {per_huge / per_big:.2f} × the"
     f" growth per byte at 100,000 (linear: ≤ {LINEAR}); {'the task added saved' if saved else 'the task added NOT saved'}")
print("Goals\n")
print("| goal | measured | met |")
print("|---|---:|---|")
for row in goals:
    print("| " + " | ".join(row) + " |")
