#!/usr/bin/env python3
"""The check at login with nothing due, and the command line's answers, map
the C and C++ runtime libraries and nothing else: the C library, the
loader, the unwinder, the shared C++ library and the maths library it
needs; no Qt, no window library.
The dynamic loader names every library it loads (LD_DEBUG=files), also one
loaded later with dlopen.

  core_libraries_e2e.py <nudgel> [case ...]
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import TIMEOUT, Program, run_cases, tasks

FUTURE = "12/31/2099"  # mm/dd/yy under C.UTF-8: never due, so the check saves and ends
NEEDED = {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1"}  # the loader maps itself unnamed
RUNTIME = re.compile(r"^(libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|ld-linux[-\w]*\.so\.\d)$")
# A sanitizer build brings its runtimes (CMake says so in the environment).
SANITIZERS = re.compile(r"^lib(asan|ubsan|lsan)\.so\.\d+$")


def loaded(program, *args):
    """The libraries the loader maps for a run, by file name, and the run's status."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(LC_ALL="C.UTF-8", HOME=program.dir, XDG_RUNTIME_DIR="", TMPDIR=program.dir, LD_DEBUG="files")
    r = subprocess.run([program.exe, *args], env=env, capture_output=True, timeout=TIMEOUT)
    names = {os.path.basename(m) for m in re.findall(r"file=(\S+) \[", r.stderr.decode("utf-8", "replace"))}
    return r.returncode, names


def expect_runtime_only(names):
    assert NEEDED <= names, f"the runtime's libraries are not all there: {sorted(names)}"
    sanitized = os.environ.get("NUDGEL_SANITIZED") == "1"
    others = sorted(n for n in names if not RUNTIME.match(n) and not (sanitized and SANITIZERS.match(n)))
    assert not others, f"more than the C and C++ runtime: {others}"


def check_with_nothing_due():
    program = Program(tasks((FUTURE, "später", True), settings="AutoDeactivateTasks=0"))
    before = program.file()
    status, names = loaded(program, "CHECKONLY")
    assert status == 0, f"status {status}"
    assert program.file() == before, "the check changed a file it had nothing to change in"
    expect_runtime_only(names)


def check_that_writes_the_default_file():
    program = Program()  # no file yet: the check writes the welcome task (its date is none in mm/dd/yy)
    status, names = loaded(program, "CHECKONLY")
    assert status == 0, f"status {status}"
    assert "Welcome to Nudgel 2.0!" in program.file(), "no default file"
    expect_runtime_only(names)


def help_and_version():
    program = Program()
    for arg in ("--help", "--version"):
        status, names = loaded(program, arg)
        assert status == 0, f"{arg}: status {status}"
        expect_runtime_only(names)


run_cases([
    ("check_with_nothing_due", check_with_nothing_due),
    ("check_that_writes_the_default_file", check_that_writes_the_default_file),
    ("help_and_version", help_and_version),
])
