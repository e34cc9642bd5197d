#!/usr/bin/env python3
"""A normal start loads what its window needs: up to the map of the main
window (and of a check's reminder window) no SVG engine, no image-format
plugin and no icon engine is loaded, and the window still carries the
program's icon in the sizes a window manager is handed. The date picker's
calendar, made when it first drops down, brings them later. The window's
process maps one C++ library, the one Qt uses, and the loader binds
nothing to the program but what the windows module takes from it. The
dynamic loader names every library it loads (LD_DEBUG=files) and every
binding it makes (LD_DEBUG=bindings).

  window_libraries_e2e.py <nudgel> [case ...]
"""
import datetime
import os
import re
import signal
import sys

sys.dont_write_bytecode = True  # the shared driver leaves no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import TODAY, Program, bound_to, finish, run, run_cases, tasks, us_date, window

FUTURE = "12/31/2099"  # mm/dd/yy under C.UTF-8: never due
NOT_BEFORE_THE_MAP = re.compile(r"(libQt6Svg|/imageformats/|/iconengines/|libjpeg)")


def libraries(stderr):
    return sorted({m for m in re.findall(r"file=(\S+) \[", stderr)})


def start_to_the_window(program, title, *args, debug="files"):
    """The libraries the start loaded by the time its window maps, the window and the loader's trace."""
    env = dict(os.environ, LC_ALL="C.UTF-8", HOME=program.dir, LD_DEBUG=debug,
               LD_DEBUG_OUTPUT=os.path.join(program.dir, "loader"))
    program.start(*args, env=env)
    win = window(title)
    logs = [os.path.join(program.dir, f) for f in os.listdir(program.dir) if f.startswith("loader.")]
    trace = "".join(open(log, encoding="utf-8", errors="replace").read() for log in logs)
    return libraries(trace), win, trace


def icon_sizes(win):
    text = run("xprop", "-id", win, "_NET_WM_ICON", capture_output=True, text=True).stdout
    return sorted({int(w) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", text) if w == h})


def end(program):
    program.proc.send_signal(signal.SIGTERM)  # saves and ends, as the end of a session does
    status, err = finish(program.proc)
    assert status == 0, (status, err)


def main_window_maps_without_svg_or_image_plugins():
    program = Program(tasks((FUTURE, "später", True)))
    loaded, win, _ = start_to_the_window(program, r"Nudgel 2 - \[1 Task\(s\)\]")
    assert any("libQt6Widgets" in lib for lib in loaded), f"the loader named no window library: {loaded}"
    extra = [lib for lib in loaded if NOT_BEFORE_THE_MAP.search(lib)]
    assert not extra, f"loaded before the window mapped: {extra}"
    assert icon_sizes(win) == [16, 32, 64, 128], icon_sizes(win)
    end(program)


def reminder_window_maps_without_svg_or_image_plugins():
    yesterday = us_date(TODAY - datetime.timedelta(days=1))
    program = Program(tasks((yesterday, "fällig", True)))
    loaded, win, _ = start_to_the_window(program, "Aktuelle Termine - Nudgel", "CHECKONLY")
    extra = [lib for lib in loaded if NOT_BEFORE_THE_MAP.search(lib)]
    assert not extra, f"loaded before the window mapped: {extra}"
    assert icon_sizes(win) == [16, 32, 64, 128], icon_sizes(win)
    end(program)


def main_window_runs_on_one_cxx_library():
    program = Program(tasks((FUTURE, "später", True)))
    loaded, _, trace = start_to_the_window(program, r"Nudgel 2 - \[1 Task\(s\)\]", debug="files,bindings")
    cxx = [lib for lib in loaded if "libstdc++" in os.path.basename(lib)]
    assert len(cxx) == 1, f"C++ libraries mapped: {cxx}"
    bound = bound_to(trace, program.exe)
    strangers = sorted(b for b in bound if b[0] != "nudgel-windows.so")
    assert not strangers, f"bound to the program by others than the module: {strangers[:10]}"
    assert any(b[0] == "nudgel-windows.so" for b in bound), "the module took nothing from the program"
    cxx_names = [s for _, s in bound if s.startswith(("_ZNSt", "_ZNKSt", "_ZSt", "_ZNSo", "_ZNSi", "_ZTVSt", "_ZTISt"))]
    assert not cxx_names, f"the C++ library's symbols bound to the program: {cxx_names[:10]}"
    end(program)


run_cases([
    ("main_window_runs_on_one_cxx_library", main_window_runs_on_one_cxx_library),
    ("main_window_maps_without_svg_or_image_plugins", main_window_maps_without_svg_or_image_plugins),
    ("reminder_window_maps_without_svg_or_image_plugins", reminder_window_maps_without_svg_or_image_plugins),
])
