#!/usr/bin/env python3
"""Prints 'N passed, N failed, N skipped' over the JUnit files CTest wrote (--output-junit)."""
import sys
import xml.etree.ElementTree as ET

passed = failed = skipped = 0
for path in sys.argv[1:]:
    try:
        cases = ET.parse(path).getroot().iter("testcase")
    except (OSError, ET.ParseError) as e:
        print(f"cannot read {path}: {e}", file=sys.stderr)
        failed += 1
        continue
    for case in cases:
        status = case.get("status", "")
        if status == "run":
            passed += 1
        elif status in ("disabled", "notrun", "skipped") or case.find("skipped") is not None:
            skipped += 1
        else:
            failed += 1
print(f"{passed} passed, {failed} failed, {skipped} skipped")
