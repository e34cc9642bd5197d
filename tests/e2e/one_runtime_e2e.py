#!/usr/bin/env python3
"""Every process of the program holds one C++ runtime, the shared one that
Qt uses too: the program and the windows module need libstdc++.so.6, and
neither carries a copy of it. Neither exports a symbol that the C++ library
or a Qt library defines, so none of theirs is taken in their place: the
program exports only the core's API that the module takes from it, the
module only its two entries. The dynamic loader, asked (LD_DEBUG=bindings),
binds nothing of the C++ library's or anyone else's to the program but the
module's imports.

  one_runtime_e2e.py <nudgel> [case ...]
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import NUDGEL, TIMEOUT, WINDOWS, Program, bound_to, run_cases, tasks

ENTRIES = {"NudgelRunWindows", "NudgelReportRefusedStart"}
# What the linker itself defines in every executable and a loader may look up.
LINKER_DEFINED = {"_IO_stdin_used", "_edata", "_end", "__bss_start", "_init", "_fini"}
# Functions only the C++ library defines (the throw helpers, the personality
# routine, the streams' start-up): a file that defines one holds a copy.
RUNTIME_OWN = {"_ZSt17__throw_bad_allocv", "_ZSt20__throw_length_errorPKc", "__gxx_personality_v0", "__cxa_throw",
               "__cxa_begin_catch", "_ZNSt8ios_base4InitC1Ev", "_ZSt9terminatev"}


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=True, timeout=TIMEOUT).stdout


def symbols(path, dynamic=True, defined=True):
    """Name -> nm type of a file's symbols, versions dropped."""
    args = ["nm", "--format=posix", "--defined-only" if defined else "--undefined-only"] + (["-D"] if dynamic else [])
    found = {}
    for line in run(*args, path).splitlines():
        fields = line.split()
        if len(fields) >= 2:
            found[fields[0].split("@")[0]] = fields[1]
    return found


def needed(path):
    return set(re.findall(r"\(NEEDED\).*\[(.+)\]", run("readelf", "-d", path)))


def libraries_of(path):
    """The C++ library's and the Qt libraries' paths, as the loader finds them for a file."""
    found = {}
    for name, where in re.findall(r"^\s*(\S+) => (\S+)", run("ldd", path), re.M):
        if name == "libstdc++.so.6" or name.startswith("libQt6"):
            found[name] = where
    return found


def theirs():
    """What the C++ library and every Qt library the module links define, by library."""
    libraries = libraries_of(WINDOWS)
    assert "libstdc++.so.6" in libraries and "libQt6Widgets.so.6" in libraries, libraries
    return {name: set(symbols(path)) for name, path in libraries.items()}


def both_need_the_shared_cxx_library():
    for path in (NUDGEL, WINDOWS):
        assert "libstdc++.so.6" in needed(path), f"{os.path.basename(path)} needs {sorted(needed(path))}"


def no_file_of_ours_carries_a_copy():
    own = {name for name, kind in symbols(libraries_of(WINDOWS)["libstdc++.so.6"]).items() if kind in "TDBR"}
    for path in (NUDGEL, WINDOWS):
        defined = symbols(path, dynamic=False)
        assert defined, f"{os.path.basename(path)} has no symbol table to look in"
        copies = sorted(name for name, kind in defined.items() if kind.upper() in "TDBR" and name in own)
        assert not copies, f"{os.path.basename(path)} holds the C++ library's own {copies[:10]}"
        named = sorted(RUNTIME_OWN & set(defined))
        assert not named, f"{os.path.basename(path)} defines {named}"


def nothing_of_theirs_exported():
    defined = theirs()
    for path in (NUDGEL, WINDOWS):
        exported = set(symbols(path))
        for library, names in defined.items():
            clash = sorted(exported & names)
            assert not clash, f"{os.path.basename(path)} exports {len(clash)} of {library}'s: {clash[:10]}"


def the_module_exports_its_entries_only():
    exported = set(symbols(WINDOWS))
    assert exported == ENTRIES, f"the module exports {sorted(exported - ENTRIES)[:10]}, lacks {sorted(ENTRIES - exported)}"


def the_program_exports_what_the_module_takes():
    exported = set(symbols(NUDGEL)) - LINKER_DEFINED
    taken = set(symbols(WINDOWS, defined=False))
    assert exported, "the program exports nothing: the module could not be loaded"
    unused = sorted(exported - taken)
    assert not unused, f"the program exports {len(unused)} that the module does not take: {unused[:10]}"


def a_check_binds_nothing_to_the_program():
    program = Program(tasks(("12/31/2099", "später", True), settings="AutoDeactivateTasks=0"))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=program.dir, XDG_RUNTIME_DIR="", LD_DEBUG="bindings",
               LD_DEBUG_OUTPUT=os.path.join(program.dir, "loader"))
    r = subprocess.run([program.exe, "CHECKONLY"], env=env, capture_output=True, timeout=TIMEOUT)
    assert r.returncode == 0, (r.returncode, r.stderr)
    trace = "".join(open(os.path.join(program.dir, f), errors="replace").read()
                    for f in os.listdir(program.dir) if f.startswith("loader."))
    assert "binding file" in trace, "the loader traced no binding"
    to_us = sorted(bound_to(trace, program.exe))
    assert not to_us, f"bound to the program: {to_us[:10]}"


run_cases([
    ("both_need_the_shared_cxx_library", both_need_the_shared_cxx_library),
    ("no_file_of_ours_carries_a_copy", no_file_of_ours_carries_a_copy),
    ("nothing_of_theirs_exported", nothing_of_theirs_exported),
    ("the_module_exports_its_entries_only", the_module_exports_its_entries_only),
    ("the_program_exports_what_the_module_takes", the_program_exports_what_the_module_takes),
    ("a_check_binds_nothing_to_the_program", a_check_binds_nothing_to_the_program),
])
