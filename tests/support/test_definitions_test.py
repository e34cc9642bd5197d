#!/usr/bin/env python3
"""Every test that ctest knows runs as on a fresh machine without a session
bus: its ENVIRONMENT holds DBUS_SESSION_BUS_ADDRESS=disabled:, or it runs
under dbus-run-session, a private bus that ends with it. No test names an X
display of its own on its command line or in its environment (Xvfb
-displayfd takes a free one). Each has a runtime directory of its own, never
the caller's: XDG_RUNTIME_DIR in its ENVIRONMENT, a directory of this
user's alone (mode 0700) that no other test has.

  test_definitions_test.py <ctest> <build directory>
"""
import json
import os
import re
import stat
import subprocess
import sys

NO_BUS = "DBUS_SESSION_BUS_ADDRESS=disabled:"
FIXED_DISPLAY = re.compile(r"^(DISPLAY=)?:\d+(\.\d+)?$|^-display$|(^|/)xvfb-run$")


def main():
    ctest, build = sys.argv[1:3]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], capture_output=True, text=True,
                             check=True, timeout=60).stdout
    problems = []
    tests = json.loads(listing)["tests"]
    runtimes = {}
    for test in tests:
        name, command = test["name"], test.get("command", [])
        env = next((p["value"] for p in test.get("properties", []) if p["name"] == "ENVIRONMENT"), [])
        if NO_BUS not in env and not (command and command[0].endswith("/dbus-run-session")):
            problems.append(f"{name}: neither {NO_BUS} in its ENVIRONMENT nor run under dbus-run-session")
        runtime = [value.split("=", 1)[1] for value in env if value.startswith("XDG_RUNTIME_DIR=")]
        if len(runtime) != 1:
            problems.append(f"{name}: not one runtime directory of its own in its ENVIRONMENT: {runtime}")
        elif runtime[0] in runtimes:
            problems.append(f"{name}: shares its runtime directory {runtime[0]} with {runtimes[runtime[0]]}")
        else:
            runtimes[runtime[0]] = name
            try:
                info = os.lstat(runtime[0])
                if not stat.S_ISDIR(info.st_mode) or info.st_uid != os.geteuid() or stat.S_IMODE(info.st_mode) != 0o700:
                    problems.append(f"{name}: its runtime directory {runtime[0]} is not this user's alone, mode 0700")
            except FileNotFoundError:
                problems.append(f"{name}: its runtime directory {runtime[0]} is missing")
        for word in command + env:
            if FIXED_DISPLAY.search(word):
                problems.append(f"{name}: names a display of its own: {word}")
    for p in problems:
        print("FAIL " + p)
    print(f"{len(tests)} tests checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
