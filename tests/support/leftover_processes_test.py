#!/usr/bin/env python3
"""tests/support/leftover-processes, the check at the end of ./test: it lists
a process of the run that still runs (a daemon in a session of its own) and
fails; once that has ended, and for a run with nothing left
but the caller, it passes.

  leftover_processes_test.py
"""
import os
import subprocess
import sys

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "leftover-processes")
TIMEOUT = 30  # a limit for the check and the helper, never a delay


def check(marker):
    """The check's exit status and what it wrote, for a run with this marker."""
    r = subprocess.run([CHECK], env=dict(os.environ, NUDGEL_TEST_RUN=marker), capture_output=True, text=True,
                       timeout=TIMEOUT)
    return r.returncode, r.stderr


def main():
    marker = f"leftover-test-{os.getpid()}"
    problems = []
    # A daemon of the run, in a session of its own; this test ends it.
    daemon = subprocess.Popen(["sleep", "600"], env=dict(os.environ, NUDGEL_TEST_RUN=marker), start_new_session=True,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    try:
        status, err = check(marker)
        if status != 1 or f"  {daemon.pid} (parent {os.getpid()}): sleep 600" not in err.splitlines():
            problems.append(f"with a daemon left: status {status}, report:\n{err}")
    finally:
        daemon.kill()
        daemon.wait(timeout=TIMEOUT)
    status, err = check(marker)
    if status != 0 or err:
        problems.append(f"once it has ended: status {status}, report:\n{err}")
    status, err = check(f"{marker}-nothing")
    if status != 0 or err:
        problems.append(f"with nothing left: status {status}, report:\n{err}")
    for p in problems:
        print("FAIL " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
