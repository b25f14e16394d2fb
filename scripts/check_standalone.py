#!/usr/bin/env python3
"""Checks that every source and header compiles on its own, with only the includes it names.

The build reads Qt's headers once a unit (sixteen sources to a unity unit, precompiled headers per
library and test folder), so a file that forgets an include still builds there, until the next
reshuffle of a unit or a precompiled header breaks the build for whoever makes it. This configures a
build without either, makes the moc output the sources include, and compiles each .cpp (and each
header, included from an otherwise empty file) for syntax only, with its target's own flags.

Slow (a thousand-odd files with Qt's headers each), so not part of ./test; run it after moving
includes or changing a precompiled header:
    scripts/check_standalone.py [--jobs N] [--build DIR] [--only sources|headers] [paths…]
Paths (files or folders under the checkout) narrow the check. Prints each file that fails with the
compiler's first errors and exits 1 when any does."""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("src", "tests", "bench")


def configure(build):
    launcher = []
    if shutil.which("ccache"):
        launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DCMAKE_UNITY_BUILD=OFF", "-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON"] + launcher,
                   check=True, stdout=subprocess.DEVNULL)
    # The moc files test sources include ("XTest.moc") and the generated headers, nothing compiled.
    targets = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], check=True,
                             capture_output=True, text=True).stdout
    autogen = sorted({line.split(":")[0] for line in targets.splitlines()
                      if re.match(r"^[\w.-]+_autogen:", line)})
    subprocess.run(["cmake", "--build", build, "--target"] + autogen, check=True, stdout=subprocess.DEVNULL)


def syntax_only(entry):
    """The entry's compiler and flags, without the cache launcher, output and input."""
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    # "env CCACHE_…=… ccache g++ …" or "ccache g++ …": the compiler is the first word after them.
    while arguments and (arguments[0] in ("env", "ccache") or arguments[0].endswith("/ccache")
                         or "=" in arguments[0]):
        arguments = arguments[1:]
    kept = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = argument != "-c"
        elif argument in ("-MD", "-MMD") or argument == entry["file"]:
            pass
        else:
            kept.append(argument)
    return kept + ["-fsyntax-only"]


def jobs_for(build, wanted):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    by_file = {}
    jobs = []
    seen = set()
    for entry in sorted(entries, key=lambda e: e["file"]):
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        relative = os.path.relpath(path, ROOT)
        if relative.split(os.sep)[0] not in FOLDERS or not path.endswith(".cpp"):
            continue
        # A file built into several targets (the test frame) compiles alone with each one's flags.
        command = syntax_only(entry)
        if (path, tuple(command)) not in seen:
            seen.add((path, tuple(command)))
            jobs.append((path, command + [path], None, entry["directory"]))
        by_file.setdefault(path, entry)
    # A header is compiled with the flags of the source beside it that has its name, else with the
    # widest flags among its folder's sources (a folder with core and gui targets: the gui's).
    by_folder = {}
    for path, entry in by_file.items():
        folder = os.path.dirname(path)
        if folder not in by_folder or len(syntax_only(entry)) > len(syntax_only(by_folder[folder])):
            by_folder[folder] = entry
    texts = {}

    def includer(name):
        """A source that includes the header by that name: a header of its own has its flags."""
        pattern = re.compile(r'^\s*#\s*include\s*"(?:[^"]*/)?%s"' % re.escape(name), re.M)
        for path, entry in sorted(by_file.items()):
            if path not in texts:
                with open(path, encoding="utf-8") as f:
                    texts[path] = f.read()
            if pattern.search(texts[path]):
                return entry
        return None

    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(files):
                if not name.endswith(".h"):
                    continue
                header = os.path.join(directory, name)
                entry = by_file.get(header[:-2] + ".cpp") or includer(name) or by_folder.get(directory)
                if entry is None:
                    continue
                # Included from an otherwise empty file, as "#pragma once" in a main file warns.
                source = '#include "%s"\n' % header
                jobs.append((header, syntax_only(entry) + ["-x", "c++", "-"], source, entry["directory"]))
    if wanted:
        roots = [os.path.realpath(w) for w in wanted]
        jobs = [job for job in jobs if any(job[0] == r or job[0].startswith(r + os.sep) for r in roots)]
    return jobs


def compile_one(job):
    path, command, source, directory = job
    result = subprocess.run(command, input=source, cwd=directory, capture_output=True, text=True)
    if result.returncode == 0 and "warning:" not in result.stderr:
        return path, None
    errors = [line for line in result.stderr.splitlines() if "error:" in line or "warning:" in line]
    return path, "\n".join(errors[:5]) or result.stderr[-2000:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=2, help="files compiled at once (default 2)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "standalone"))
    parser.add_argument("--only", choices=("sources", "headers"), help="only .cpp files, or only headers")
    parser.add_argument("paths", nargs="*")
    options = parser.parse_args()
    configure(options.build)
    jobs = jobs_for(options.build, options.paths)
    if options.only:
        jobs = [job for job in jobs if job[0].endswith(".h") == (options.only == "headers")]
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for path, problem in pool.map(compile_one, jobs):
            if problem is not None:
                failures += 1
                print("%s:\n%s\n" % (os.path.relpath(path, ROOT), problem), flush=True)
    print("%d of %d files compile alone" % (len(jobs) - failures, len(jobs)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
