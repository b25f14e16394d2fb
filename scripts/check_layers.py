#!/usr/bin/env python3
"""Keeps the includes under src pointing one way.

Folders stack model <- store <- ui <- nav <- the subsystems <- app: a file may include its own
folder and the folders below it, never one above. The store's screens (store/gui: the bin, the
restore sheet) are built on the kit, so they stand with the subsystems' screens. A folder's core and gui count as two places:
a core file never includes a gui header, and no chain of includes between places comes back to
where it started (clients/gui -> projects/gui -> clients/core is fine). Prints each offence and
exits 1 when there is any."""
import os
import re
import sys

LAYERS = {"model": 0, "store": 1, "ui": 2, "nav": 3, "app": 5}
SUBSYSTEM = 4
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include\s+"([a-z]+)/(core|gui)/([^"]+)"', re.M)


def layer(folder, kind):
    if (folder, kind) == ("store", "gui"):
        return SUBSYSTEM
    return LAYERS.get(folder, SUBSYSTEM)


def place_of(relative):
    parts = relative.split(os.sep)
    kind = parts[1] if len(parts) > 2 and parts[1] in ("core", "gui") else "gui"
    return parts[0], kind


def find_circle(edges):
    """One circle through the graph as a list of places, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main(root):
    offences = []
    edges = {}
    witness = {}
    for base, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(base, name)
            relative = os.path.relpath(path, root)
            folder, kind = place_of(relative)
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for match in INCLUDE.finditer(text):
                to_folder, to_kind, header = match.groups()
                line = text.count("\n", 0, match.start()) + 1
                where = f"{relative}:{line}: #include \"{to_folder}/{to_kind}/{header}\""
                if layer(to_folder, to_kind) > layer(folder, kind):
                    offences.append(f"{where}: {folder} is below {to_folder}")
                if kind == "core" and to_kind == "gui":
                    offences.append(f"{where}: a core file includes a gui header")
                source_place, target_place = f"{folder}/{kind}", f"{to_folder}/{to_kind}"
                if source_place != target_place:
                    edges.setdefault(source_place, set()).add(target_place)
                    witness.setdefault((source_place, target_place), where)
    seen = set()
    while True:
        circle = find_circle(edges)
        if not circle:
            break
        key = frozenset(circle)
        if key in seen:
            break
        seen.add(key)
        offences.append("circle: " + " -> ".join(circle))
        for a, b in zip(circle, circle[1:]):
            offences.append(f"    {witness[(a, b)]}")
        # Drop the circle's last edge and look for another.
        edges[circle[-2]].discard(circle[-1])
    for offence in offences:
        print(offence)
    if offences:
        print(f"{len(offences)} offending includes or circles")
        return 1
    print("includes point one way")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "src"))
