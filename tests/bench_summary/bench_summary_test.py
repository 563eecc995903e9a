#!/usr/bin/env python3
"""scripts/bench_summary on small folders of bench outputs: the exit status
with and without --strict, and the rows it lists as not met."""

import os
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "bench_summary")

MET = "verdict: read beside a plain copy | 2.00 ms | 1.00 ms | 2x | 2.1x | <= 3x | met\n"
NOT_MET = "verdict: repaint beside a BitBlt | 9.00 ms | 1.00 ms | 9x | 9x | <= 2x | not met\n"
UNMEASURED = "verdict: route beside router2 | - | nextpnr did not run | - | - | <= 2x | not measured\n"
# The console reporter's colour codes can lead the line after its table.
COLOURED = "\x1b[m" + NOT_MET
SHORT = "verdict: a line of too few fields | met\n"

# name, benches {name: (output, status)}, exit status, exit status with
# --strict, the "what" of each row --strict lists as not met.
CASES = [
    ("all met, a bench without a target",
     {"a": (MET, 0), "b": ("no verdict here\n", 0)}, 0, 0, []),
    ("one row not met among met ones, after colour codes",
     {"a": (MET, 0), "b": (COLOURED + MET, 0)}, 0, 1, ["repaint beside a BitBlt"]),
    ("a target not measured (exit status 2)",
     {"a": (MET, 0), "c": (UNMEASURED, 2)}, 0, 1, ["route beside router2"]),
    ("a bench that crashed after a met verdict",
     {"a": (MET, 0), "d": (MET, 134)}, 1, 1, ["read beside a plain copy"]),
    ("a bench that crashed before any verdict",
     {"e": ("", 139)}, 1, 1, ["-"]),
    ("a line of too few fields is no verdict",
     {"f": (SHORT, 0)}, 0, 0, []),
]


def run(folder, *flags):
    p = subprocess.run([sys.executable, SCRIPT, *flags, folder], capture_output=True, text=True)
    return p.returncode, p.stdout


def listed_not_met(text):
    """The "what" of each row listed after the "rows not met" heading (its
    columns are padded by two spaces or more)."""
    if "rows not met" not in text:
        return []
    rows = text.split("rows not met", 1)[1].splitlines()[3:]
    return [[c for c in r.split("  ") if c.strip()][1].strip() for r in rows if r.strip()]


def main():
    failures = 0
    for name, benches, plain_rc, strict_rc, unmet in CASES:
        with tempfile.TemporaryDirectory() as folder:
            for bench, (out, status) in benches.items():
                with open(os.path.join(folder, bench + ".out"), "w") as f:
                    f.write(out)
                with open(os.path.join(folder, bench + ".status"), "w") as f:
                    f.write("%d\n" % status)
            rc, _ = run(folder)
            src, text = run(folder, "--strict")
            got = listed_not_met(text)
            if rc != plain_rc or src != strict_rc or got != unmet:
                failures += 1
                print("FAIL %s: exit %d (want %d), --strict exit %d (want %d), not met %s (want %s)\n%s"
                      % (name, rc, plain_rc, src, strict_rc, got, unmet, text))
    with tempfile.TemporaryDirectory() as folder:
        rc, _ = run(os.path.join(folder, "missing"))
        if rc != 2:
            failures += 1
            print("FAIL a missing folder: exit %d (want 2)" % rc)
    print("%d of %d cases failed" % (failures, len(CASES) + 1))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
