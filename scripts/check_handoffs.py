#!/usr/bin/env python3
"""Keeps every link on the watched hand-off (src/ui/core/Opener).

A link opened any other way goes unwatched: when the desktop has no program for it, Qt only prints
a warning and the user hears nothing. So no source under the folders checked may:
  - use QDesktopServices (its openUrl guesses at a browser and says only whether it started);
  - make a QTextBrowser, or let a label open links itself (setOpenExternalLinks, or the text
    interaction flags that make links clickable: Qt::LinksAccessibleByMouse,
    Qt::LinksAccessibleByKeyboard, Qt::TextBrowserInteraction).
Usage: check_handoffs.py FOLDER… ; prints each offence as file:line and exits 1 when there is any."""
import os
import re
import sys

RULES = [
    (re.compile(r"\bQDesktopServices\b"), "QDesktopServices opens links unwatched; use Opener::open"),
    (re.compile(r"\bQTextBrowser\b"), "a QTextBrowser opens links unwatched; use a label and Opener::open"),
    (re.compile(r"\bsetOpenExternalLinks\b"), "a label opening links itself goes unwatched; use Opener::open"),
    (re.compile(r"\bQt::(LinksAccessibleByMouse|LinksAccessibleByKeyboard|TextBrowserInteraction)\b"),
     "clickable links in a label go round Opener::open"),
]
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def offences(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Comments may name what they avoid; only code counts. Newlines are kept for the line numbers.
    code = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)
    for number, line in enumerate(code.split("\n"), 1):
        for rule, why in RULES:
            if rule.search(line):
                yield number, why


def main(folders):
    found = 0
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(root, name)
                for number, why in offences(path):
                    print(f"{path}:{number}: {why}")
                    found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
