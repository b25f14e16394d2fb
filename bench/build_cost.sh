#!/usr/bin/env bash
# What a cold build of a tree costs: builds it twice from nothing without the compiler cache,
# file by file and then sixteen sources to a unit as the project builds, and prints the
# processor time (user + sys) of each. Goals: the build as configured costs at most half the
# file-by-file build of the same code, and no one unit of it takes more than 30 s (the slowest
# unit is the floor of every cold build and of every rebuild after an edit to what it includes).
# On two cores (CI's machine; `taskset -c 0,1 bench/build_cost.sh . 2`) it also holds the build as
# configured to 10 minutes of wall time, so a cold ./test (about 2 minutes of tests) takes at most 12.
#
#   bench/build_cost.sh [tree] [jobs]      (default: this checkout, 4 jobs)
#   AS_CONFIGURED_ONLY=1 bench/build_cost.sh …   (skips the file-by-file build and its ratio)
#
# Takes minutes: about 25 CPU-minutes file by file. Run it on a quiet machine.
set -euo pipefail

source "$(dirname "$0")/support/goals.sh"
tree="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
jobs="${2:-4}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cost() { # unity mode -> CPU seconds
    local dir="$scratch/build-$1"
    cmake -S "$tree" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD="$1" >/dev/null
    CCACHE_DISABLE=1 /usr/bin/time -f "%U %S %e" -o "$scratch/time-$1" ninja -C "$dir" -j "$jobs" >"$scratch/log-$1" 2>&1 ||
        { tail -20 "$scratch/log-$1" >&2; exit 1; }
    read -r user sys wall <"$scratch/time-$1"
    echo "  unity build $1: user $user s + sys $sys s, wall $wall s" >&2
    python3 -c "print($user + $sys)"
}

slowest() { # unity mode -> the slowest units' wall seconds, from ninja's log of the build; the
    # slowest alone on the last line
    python3 - "$scratch/build-$1/.ninja_log" <<'PY'
import sys
units = []
for line in open(sys.argv[1]):
    if line.startswith("#"):
        continue
    start, end, _, output, _ = line.rstrip("\n").split("\t")
    if output.endswith(".o"):
        units.append(((int(end) - int(start)) / 1000, output))
units.sort(reverse=True)
for seconds, output in units[:5]:
    print(f"  {seconds:6.1f} s  {output}")
print(units[0][0] if units else 0)
PY
}

cores="$(nproc)"
echo "machine: $cores cores, load average $(cut -d' ' -f1 /proc/loadavg); tree $tree, -j $jobs" >&2
if [[ -z "${AS_CONFIGURED_ONLY:-}" ]]; then
    apart="$(cost OFF)"
fi
joined="$(cost ON)"
echo "slowest units of the build as configured:"
units="$(slowest ON)"
sed '$d' <<<"$units"
goal "slowest unit, s" "$(tail -1 <<<"$units")" "<=" 30
read -r _ _ wall <"$scratch/time-ON"
if [[ "$cores" == 2 ]]; then
    goal "cold build wall on 2 cores, s" "$wall" "<=" 600
else
    echo "cold build wall on $cores cores: $wall s (its goal is for 2 cores: run under taskset -c A,B)"
fi
[[ -n "${AS_CONFIGURED_ONLY:-}" ]] && goals_exit
echo "cold build CPU: file by file $apart s, sixteen to a unit $joined s"
goal "cold build CPU / file-by-file build of the same code" "$(awk -v a="$apart" -v j="$joined" 'BEGIN { print j / a }')" "<=" 0.5
goals_exit
