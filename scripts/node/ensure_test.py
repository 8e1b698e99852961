#!/usr/bin/env python3
"""The engines ranges that decide whether setup installs its own Node."""
import importlib.machinery
import importlib.util
import json
import sys
import tempfile
from pathlib import Path

loader = importlib.machinery.SourceFileLoader("ensure", str(Path(__file__).with_name("ensure")))
spec = importlib.util.spec_from_loader("ensure", loader)
ensure = importlib.util.module_from_spec(spec)
loader.exec_module(ensure)

CASES = [
    # version, range, accepted
    ("18.20.4", "^20.19.0 || >=22.12.0", False),  # Debian 12's Node against Vite
    ("20.19.0", "^20.19.0 || >=22.12.0", True),
    ("20.18.9", "^20.19.0 || >=22.12.0", False),
    ("22.11.0", "^20.19.0 || >=22.12.0", False),
    ("24.0.0", "^20.19 || ^22.12 || >=24", True),
    ("20.20.2", ">=18.20.8 <19 || >=20.20.2 <21 || >=22.23.4 <23", True),
    ("20.20.1", ">=18.20.8 <19 || >=20.20.2 <21 || >=22.23.4 <23", False),
    ("10.0.0", "6.* || 8.* || >= 10.*", True),
    ("9.1.0", "6.* || 8.* || >= 10.*", False),
    ("1.0.0", "*", True),
    ("14.17.0", ">=16 || 14 >=14.17", True),
    ("14.16.0", ">=16 || 14 >=14.17", False),
    ("0.4.9", "^0.4.2", True),
    ("0.5.0", "^0.4.2", False),
    ("0.0.4", "^0.0.3", False),
    ("5.4.9", "~5.4.1", True),
    ("5.5.0", "~5.4", False),
    ("13.0.0", "^12.20.0 || >=14", False),
    ("2.5.9", "1.2.3 - 2.5", True),
    ("2.6.0", "1.2.3 - 2.5", False),
    ("20.0.0", ">=10.x", True),
    ("21.0.0", "20 || >=22", False),
]

failures = [case for case in CASES if ensure.satisfies(ensure.parse_version(case[0]), case[1]) != case[2]]

with tempfile.TemporaryDirectory() as folder:
    lock = Path(folder) / "package-lock.json"
    lock.write_text(json.dumps({"packages": {
        "": {"name": "x"},
        "node_modules/vite": {"engines": {"node": "^20.19.0 || >=22.12.0"}},
        "node_modules/old": {"engines": {"node": ">=0.10"}},
        "node_modules/odd": {"engines": ["node >= 0.4"]},
    }}))
    unmet = ensure.unmet_engines((18, 20, 4), [lock])
    if unmet != ["vite: ^20.19.0 || >=22.12.0"]:
        failures.append(("lock file", unmet))
    if ensure.unmet_engines((20, 20, 2), [lock]):
        failures.append(("lock file", "20.20.2 refused"))

for failure in failures:
    print("ensure_test: wrong answer for", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
