#!/usr/bin/env python3
"""Compares a self-test's lines with the list expected of a whole passing run.

Usage: compare_lines.py <expected file> <word> <lines file>

Only the run's lines that begin with <word> and ": " ("PASS: ", "VAULT: ") are compared, without
that beginning, line for line and in order with the expected file. In the expected file "{n}" stands for a
whole number and "{day}" for a day written yyyy-mm-dd, the pieces a run prints that change from
run to run. Every missing, unexpected or out-of-place line is named; the exit status is 1 when
there is one.
"""
import difflib
import re
import sys

PIECES = {"{n}": "[0-9]+", "{day}": "[0-9]{4}-[0-9]{2}-[0-9]{2}"}


def pattern(expected):
    parts = re.split(r"(\{n\}|\{day\})", expected)
    return re.compile("".join(PIECES.get(part, re.escape(part)) for part in parts) + r"\Z")


def main():
    expected_file, word, lines_file = sys.argv[1:4]
    prefix = word + ": "
    with open(expected_file, encoding="utf-8") as f:
        expected = [line.rstrip("\n") for line in f if line.strip()]
    with open(lines_file, encoding="utf-8", errors="replace") as f:
        got = [line.rstrip("\n")[len(prefix):] for line in f if line.startswith(prefix)]
    patterns = [(name, pattern(name)) for name in expected]

    # A run's line stands for the expected line it matches, so the two lists compare as equal texts.
    def as_expected(line):
        for name, compiled in patterns:
            if compiled.match(line):
                return name
        return line

    seen = [as_expected(line) for line in got]
    problems = []
    matcher = difflib.SequenceMatcher(a=expected, b=seen, autojunk=False)
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag in ("delete", "replace"):
            problems += ['missing line %d: "%s"' % (i + 1, expected[i]) for i in range(i1, i2)]
        if tag in ("insert", "replace"):
            problems += ['unexpected line %d: "%s"' % (j + 1, got[j]) for j in range(j1, j2)]
    for problem in problems:
        print("self-test: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
