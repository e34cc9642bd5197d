#!/usr/bin/env python3
"""Every test that ctest knows runs as on a fresh machine without a session
bus: its ENVIRONMENT holds DBUS_SESSION_BUS_ADDRESS=disabled:, or it runs
under dbus-run-session, a private bus that ends with it. No test names an X
display of its own on its command line or in its environment (Xvfb
-displayfd takes a free one).

  test_definitions_test.py <ctest> <build directory>
"""
import json
import re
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
    for test in tests:
        name, command = test["name"], test.get("command", [])
        env = next((p["value"] for p in test.get("properties", []) if p["name"] == "ENVIRONMENT"), [])
        if NO_BUS not in env and not (command and command[0].endswith("/dbus-run-session")):
            problems.append(f"{name}: neither {NO_BUS} in its ENVIRONMENT nor run under dbus-run-session")
        for word in command + env:
            if FIXED_DISPLAY.search(word):
                problems.append(f"{name}: names a display of its own: {word}")
    for p in problems:
        print("FAIL " + p)
    print(f"{len(tests)} tests checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
