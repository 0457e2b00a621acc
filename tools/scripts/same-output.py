#!/usr/bin/env python3
"""The same generated files from every build.

Runs a table of generations through a build's tzl_host (the wide reference
units of gen-reference.sh and one configuration of every generator plug-in,
each in Verilog, VHDL and MHDL) and compares the SHA-256 digest of every file
written, and each run's exit status, with a checked-in list made by the
release build.

    same-output.py digests BUILD [LIST]          write the list from BUILD (the release build)
    same-output.py check BUILD --part K/N [LIST] compare part K of N of the units with the list
    same-output.py generate BUILD OUTDIR         write the files themselves (for diff -r)

BUILD is a build directory with bin/tzl_host and the plug-ins in lib/; LIST
defaults to tools/host/tests/same_output_digests.txt. UNITS (optional) limits
generate and check to the named units, e.g. UNITS="log_vhd fplog_vhd". After a change that
means to change generated files: `make digests` (release build, then this
script's digests) and commit the new list.
"""
import hashlib
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
REFERENCE_UNITS = os.path.join(HERE, "reference-units.txt")
PLUGIN_UNITS = os.path.join(ROOT, "tools", "host", "tests", "same_output_units.txt")
DEFAULT_LIST = os.path.join(ROOT, "tools", "host", "tests", "same_output_digests.txt")
EXTENSIONS = {"_v": ".v", "_vhd": ".vhd", "_tdf": ".tdf"}


def read_units(path):
    """name|plug-in|parameters|ports lines; a name ending _v, _vhd or _tdf
    writes Verilog, VHDL or MHDL, a name ending _all each of the three."""
    units = []
    with open(path) as table:
        for line in table:
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            name, plugin, parameters, ports = line.split("|")
            base, _, kind = name.rpartition("_")
            kinds = ["v", "vhd", "tdf"] if kind == "all" else [kind]
            for k in kinds:
                unit = base + "_" + k if kind == "all" else name
                units.append((unit, plugin, parameters, ports.split()))
    return units


def all_units():
    units = read_units(REFERENCE_UNITS) + read_units(PLUGIN_UNITS)
    names = [u[0] for u in units]
    duplicates = sorted({n for n in names if names.count(n) > 1})
    if duplicates:
        sys.exit("same-output: units named twice: " + " ".join(duplicates))
    return units


def generate(build, unit, directory):
    """Runs one unit in directory; returns its exit status."""
    name, plugin, parameters, ports = unit
    file_name = name + EXTENSIONS["_" + name.rpartition("_")[2]]
    os.makedirs(directory, exist_ok=True)
    env = dict(os.environ)
    # Plug-ins start the datapath compiler found beside the host.
    env["PATH"] = os.path.join(build, "bin") + os.pathsep + env.get("PATH", "")
    text = parameters + ("," if parameters else "") + "TZL_FILE=" + file_name
    with open(os.path.join(directory, ".messages"), "wb") as out, \
            open(os.path.join(directory, ".errors"), "wb") as err:
        run = subprocess.run([os.path.join(build, "bin", "tzl_host"), plugin, text] + ports,
                             cwd=directory, stdout=out, stderr=err, env=env)
    return run.returncode


def digests_of(directory, name, status):
    """The list lines of one unit: its exit status, then every file it wrote
    (the host's messages among them) with its digest, by path."""
    lines = ["%s exit %d" % (name, status)]
    written = []
    for top, _, files in os.walk(directory):
        for f in files:
            if f == ".errors":
                continue  # sanitizer builds may add their own notes there
            path = os.path.join(top, f)
            written.append(os.path.relpath(path, directory))
    for rel in sorted(written):
        with open(os.path.join(directory, rel), "rb") as data:
            lines.append("%s/%s %s" % (name, rel, hashlib.sha256(data.read()).hexdigest()))
    return lines


def run_units(build, units, work, verbose):
    lines = {}
    for unit in units:
        directory = os.path.join(work, unit[0])
        start = time.time()
        status = generate(build, unit, directory)
        if verbose:
            print("%-28s exit %d  %.1f s" % (unit[0], status, time.time() - start), flush=True)
        lines[unit[0]] = digests_of(directory, unit[0], status)
    return lines


def read_list(path):
    """unit name -> its lines in the checked-in list."""
    by_unit = {}
    with open(path) as listing:
        for line in listing:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key = line.split(" ")[0]
            unit = key.split("/")[0]
            by_unit.setdefault(unit, []).append(line)
    return by_unit


def main(argv):
    if len(argv) < 3 or argv[1] not in ("digests", "check", "generate"):
        sys.exit(__doc__)
    mode, build = argv[1], os.path.abspath(argv[2])
    rest = argv[3:]
    part, parts = 1, 1
    if "--part" in rest:
        i = rest.index("--part")
        part, parts = (int(x) for x in rest[i + 1].split("/"))
        del rest[i:i + 2]
    units = all_units()
    if os.environ.get("UNITS") and mode != "digests":
        chosen = set(os.environ["UNITS"].split())
        units = [u for u in units if u[0] in chosen]
    if not os.access(os.path.join(build, "bin", "tzl_host"), os.X_OK):
        sys.exit("same-output: no bin/tzl_host in " + build)

    if mode == "generate":
        if len(rest) != 1:
            sys.exit(__doc__)
        run_units(build, units, os.path.abspath(rest[0]), True)
        return 0

    listing = rest[0] if rest else DEFAULT_LIST
    if mode == "digests":
        with tempfile.TemporaryDirectory(prefix="same-output-") as work:
            lines = run_units(build, units, work, True)
        with open(listing, "w") as out:
            out.write("# SHA-256 of every file that the units of tools/scripts/reference-units.txt and\n"
                      "# tools/host/tests/same_output_units.txt write, and each run's exit status, from\n"
                      "# the release build. Regenerate with `make digests` after a change that means to\n"
                      "# change generated files.\n")
            for unit in units:
                out.write("\n".join(lines[unit[0]]) + "\n")
        print("same-output: %d units written to %s" % (len(units), listing))
        return 0

    if not os.path.exists(listing):
        sys.exit("same-output: no list %s (make it from the release build: make digests)" % listing)
    expected = read_list(listing)
    mine = [u for i, u in enumerate(units) if i % parts == part - 1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="same-output-") as work:
        got = run_units(build, mine, work, True)
    for unit in mine:
        name = unit[0]
        want = expected.get(name)
        if want is None:
            failures.append("%s: not in %s (regenerate the list: make digests)" % (name, listing))
            continue
        want_map = {l.rsplit(" ", 1)[0]: l for l in want}
        got_map = {l.rsplit(" ", 1)[0]: l for l in got[name]}
        for key in sorted(set(want_map) | set(got_map)):
            if key not in got_map:
                failures.append("%s: not written" % key)
            elif key not in want_map:
                failures.append("%s: written, not in the list" % key)
            elif want_map[key] != got_map[key]:
                failures.append("%s: differs (%s, expected %s)" % (
                    key, got_map[key].rsplit(" ", 1)[1], want_map[key].rsplit(" ", 1)[1]))
    for f in failures:
        print("DIFFERS " + f)
    print("same-output: part %d/%d, %d units, %d differences" % (part, parts, len(mine), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
