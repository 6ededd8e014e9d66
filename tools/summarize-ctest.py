#!/usr/bin/env python3
"""Prints 'N passed, N failed' over the last CTest run of each build directory given."""
import re
import sys
from pathlib import Path

passed = failed = 0
for build in sys.argv[1:]:
    log = Path(build, "Testing", "Temporary", "LastTest.log")
    if not log.exists():
        print(f"no test log in {build}", file=sys.stderr)
        failed += 1
        continue
    text = log.read_text(errors="replace")
    passed += len(re.findall(r'^Test Passed\.$', text, re.M))
    failed += len(re.findall(r'^Test (Failed|Not Run)', text, re.M))
print(f"{passed} passed, {failed} failed")
