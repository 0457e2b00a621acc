#!/usr/bin/env python3
"""The sources that only a build with tests compiles, checked under gcc.

The test build compiles with clang; the release build, the CMake default,
with the system's g++, and with -DSUITE_TESTS=ON it compiles the test
sources too, which no other build hands to gcc. This script configures the
default build (release, tests on, g++) and the release build without tests
side by side, and compiles every unit that the first has and the second has
not (the test binaries, the test helpers' libraries, the plug-ins built for
tests) with g++ -fsyntax-only, the build's own flags and -Werror: a warning
of gcc in them fails the check. Units are taken exactly as that build
compiles them (its unity batches included); nothing is linked, and what the
build generates as it runs (Qt's moc output) is left out.

    gcc-check.py configure SOURCE WORK           configure both trees in WORK
    gcc-check.py check WORK --part K/N [-j J]    check part K of N of the units
"""
import json
import os
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor


def configure(source, work):
    for name, tests in (("with-tests", "ON"), ("without-tests", "OFF")):
        tree = os.path.join(work, name)
        command = ["cmake", "-S", source, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                   "-DSUITE_TESTS=" + tests, "-DCMAKE_C_COMPILER=gcc", "-DCMAKE_CXX_COMPILER=g++",
                   "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"]
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            sys.stdout.write(run.stdout)
            print("gcc-check: the %s tree does not configure" % name)
            return 1
    return 0


def output_of(entry):
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    return words[words.index("-o") + 1] if "-o" in words else entry["file"]


def units(tree):
    """The compile units of a tree by their object file."""
    with open(os.path.join(tree, "compile_commands.json")) as table:
        return {output_of(entry): entry for entry in json.load(table)}


def syntax_command(entry):
    """The unit's own command, checking instead of compiling."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    checked = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD"):
            continue
        checked.append(word)
    return checked + ["-fsyntax-only", "-Werror"]


def check(work, part, jobs):
    with_tests = units(os.path.join(work, "with-tests"))
    without = units(os.path.join(work, "without-tests"))
    # What the build generates when it runs (Qt's moc output) is not there
    # yet, and is not ours.
    only = sorted(key for key in with_tests
                  if key not in without and with_tests[key]["file"].endswith((".cpp", ".cc", ".cxx", ".c")) and
                  "_autogen/" not in with_tests[key]["file"] and os.path.exists(with_tests[key]["file"]))
    k, n = part
    chosen = [key for i, key in enumerate(only) if i % n == k - 1]
    start = time.time()

    def run(key):
        entry = with_tests[key]
        result = subprocess.run(syntax_command(entry), cwd=entry["directory"], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        return key, result.returncode, result.stdout

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for key, status, output in pool.map(run, chosen):
            if status != 0 or output.strip():
                failed += 1
                print("gcc-check: %s:\n%s" % (with_tests[key]["file"], output))
    print("gcc-check: %d of %d units checked in %.0f s, %d with warnings" %
          (len(chosen), len(only), time.time() - start, failed))
    return 1 if failed else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "configure":
        return configure(argv[2], argv[3])
    if len(argv) >= 5 and argv[1] == "check" and argv[3] == "--part":
        k, n = (int(x) for x in argv[4].split("/"))
        jobs = int(argv[6]) if len(argv) == 7 and argv[5] == "-j" else 1
        return check(argv[2], (k, n), jobs)
    sys.stderr.write(__doc__)
    return 64


if __name__ == "__main__":
    sys.exit(main(sys.argv))
