#!/usr/bin/env python3
"""Each target of src/ links exactly the project's targets whose headers it
includes: a header belongs to the library of its folder. The lines come from
the configure step (tests/CMakeLists.txt), one a target:

  name|type|folder|sources;...|links;...|taken from the program;...

A library that includes a header of a target it does not link, or links a
target it never includes, fails. The program and the windows module link
whole archives on purpose, so only their includes are checked against their
links. Besides: nothing in src/core links anything of src/windows or Qt, and
no target depends on itself through others.

  target_includes_test.py <targets file> <source directory>
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
TARGET_FILE = re.compile(r"^\$<TARGET_FILE:([^>]+)>$")


def read_targets(path):
    targets = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            name, kind, folder, sources, links, taken = line.rstrip("\n").split("|")
            targets[name] = {
                "kind": kind,
                "folder": os.path.realpath(folder),
                "sources": [s for s in sources.split(";") if s],
                "links": [l for l in links.split(";") if l],
                "taken": [t for t in taken.split(";") if t],
            }
    return targets


def main():
    targets_file, source_dir = sys.argv[1:3]
    src = os.path.realpath(os.path.join(source_dir, "src"))
    targets = read_targets(targets_file)
    owners = {}
    for name, t in targets.items():
        if t["kind"] == "STATIC_LIBRARY":
            if t["folder"] in owners:
                print(f"FAIL {t['folder']}: two libraries, {owners[t['folder']]} and {name}")
                return 1
            owners[t["folder"]] = name

    def project_links(t):
        named = set()
        for link in t["links"]:
            m = TARGET_FILE.match(link)
            link = m.group(1) if m else link
            if link in targets:
                named.add(link)
        return named

    def files_of(name, t):
        files = set()
        for s in t["sources"]:
            path = os.path.realpath(os.path.join(t["folder"], s))
            if path.endswith((".cpp", ".h")) and os.path.exists(path):
                files.add(path)
        if owners.get(t["folder"]) == name:
            files |= {os.path.join(t["folder"], f) for f in os.listdir(t["folder"]) if f.endswith((".cpp", ".h"))}
        return files

    def included_owners(files):
        found = {}
        for path in sorted(files):
            with open(path, encoding="utf-8") as f:
                for inc in INCLUDE.findall(f.read()):
                    for base in (os.path.dirname(path), src):
                        header = os.path.realpath(os.path.join(base, inc))
                        if os.path.exists(header):
                            owner = owners.get(os.path.dirname(header))
                            if owner:
                                found.setdefault(owner, f"{os.path.relpath(path, source_dir)} includes \"{inc}\"")
                            break
        return found

    problems = []
    checked = 0
    for name, t in sorted(targets.items()):
        if not t["folder"].startswith(src + os.sep) or t["kind"] not in ("STATIC_LIBRARY", "EXECUTABLE", "MODULE_LIBRARY"):
            continue
        checked += 1
        links = project_links(t)
        included = included_owners(files_of(name, t))
        included.pop(name, None)
        for owner, where in sorted(included.items()):
            if owner not in links and owner not in t["taken"]:
                problems.append(f"{name} does not link {owner}: {where}")
        if t["kind"] == "STATIC_LIBRARY":
            for link in sorted(links - set(included)):
                problems.append(f"{name} links {link} and includes none of its headers")
        if t["folder"].startswith(os.path.join(src, "core") + os.sep):
            for link in t["links"]:
                m = TARGET_FILE.match(link)
                other = targets.get(m.group(1) if m else link)
                if link.startswith("Qt") or (other and other["folder"].startswith(os.path.join(src, "windows"))):
                    problems.append(f"{name}, of the core, links {link}")

    # Downward only: no target reaches itself through what it links.
    def reaches(start):
        seen, todo = set(), list(project_links(targets[start]))
        while todo:
            n = todo.pop()
            if n == start:
                return True
            if n not in seen:
                seen.add(n)
                todo.extend(project_links(targets[n]))
        return False

    for name in sorted(owners.values()):
        if reaches(name):
            problems.append(f"{name} depends on itself through the targets it links")

    for p in problems:
        print("FAIL " + p)
    print(f"{checked} targets checked")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
