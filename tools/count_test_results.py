#!/usr/bin/env python3
"""Adds up the GoogleTest JSON results (and CTest's JUnit files, for tests
that are not GoogleTest executables) of one or more test-result folders and
prints the closing line "N passed, N failed" (", N skipped" when some were).
An executable that CTest saw fail without leaving a result (a crash, a
sanitizer abort, a time-out) counts as one failed test. Exit status 1 when
anything failed."""
import json
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

passed = failed = skipped = 0
for folder in map(pathlib.Path, sys.argv[1:]):
    seen = set()
    for result in sorted(folder.glob("*.json")):
        try:
            data = json.loads(result.read_text(encoding="utf-8"))
        except (OSError, ValueError):
            continue
        seen.add(result.stem)
        for suite in data.get("testsuites", []):
            for case in suite.get("testsuite", []):
                if case.get("result") == "SKIPPED":
                    skipped += 1
                elif case.get("failures"):
                    failed += 1
                elif case.get("status") == "RUN":
                    passed += 1
    for junit in sorted(folder.glob("*.junit.xml")):
        try:
            cases = ElementTree.parse(junit).getroot().iter("testcase")
        except (OSError, ElementTree.ParseError):
            continue
        for case in cases:
            seen.add(case.get("name", ""))
            status = case.get("status", "run")
            if case.find("failure") is not None or case.find("error") is not None or status == "fail":
                failed += 1
            elif case.find("skipped") is not None or status in ("disabled", "notrun"):
                skipped += 1
            else:
                passed += 1
    # Executables that failed in CTest without writing their results.
    log = folder.parent / "Testing" / "Temporary" / "LastTestsFailed.log"
    if log.exists():
        for line in log.read_text(encoding="utf-8").splitlines():
            name = line.split(":", 1)[-1].strip()
            if name and name not in seen:
                print(f"{folder.parent.name}: {name} ended without results", file=sys.stderr)
                failed += 1

line = f"{passed} passed, {failed} failed"
if skipped:
    line += f", {skipped} skipped"
print(line)
sys.exit(1 if failed else 0)
