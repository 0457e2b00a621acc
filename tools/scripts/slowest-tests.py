#!/usr/bin/env python3
"""Prints the slowest tests of the last test run of a build directory, read
from the XML reports that every test process leaves in test-times/:
`slowest-tests.py BUILD_DIR [COUNT]`."""
import glob
import os
import sys
import xml.etree.ElementTree as ET

build = sys.argv[1] if len(sys.argv) > 1 else "build-test"
count = int(sys.argv[2]) if len(sys.argv) > 2 else 15
times = []
for path in glob.glob(os.path.join(build, "test-times", "*.xml")):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        continue  # a process that died before it wrote its report
    for case in root.iter("testcase"):
        name = case.get("classname", "") + "." + case.get("name", "")
        times.append((float(case.get("time", "0") or 0), name))
if times:
    times.sort(reverse=True)
    total = sum(t for t, _ in times)
    print(f"The {min(count, len(times))} slowest of {len(times)} tests ({total:.0f} s in all):")
    for t, name in times[:count]:
        print(f"{t:9.2f} s  {name}")
