#!/usr/bin/env bash
# What including one header costs: compiles a file that includes only that header, with the
# flags the build gives tamrel_core, and compares it with a file that includes only Qt's value
# types. Goal: a record header costs at most 1.5 × the Qt value types.
#
#   bench/header_cost.sh [build dir] [runs]        (default build/test, 5 runs)
#   HEADERS="model/core/Fmt.h ..." bench/header_cost.sh
#
# Figures are CPU seconds (user + sys) of one compile, the best of the runs.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/test}"
runs="${2:-5}"
headers="${HEADERS:-model/core/Activity.h model/core/Database.h store/core/Store.h}"

[[ -f "$build/compile_commands.json" ]] || { echo "no $build/compile_commands.json: configure first" >&2; exit 1; }

# The compile line of one tamrel_core file, without its output and input.
command="$(python3 - "$build/compile_commands.json" <<'EOF'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"].endswith("src/model/core/Database.cpp"):
        words = shlex.split(entry["command"])
        out = []
        skip = False
        for w in words:
            if skip:
                skip = False
                continue
            if w in ("-o", "-c"):
                skip = True
                continue
            out.append(w)
        print(shlex.join(out))
        break
else:
    sys.exit("Database.cpp not in the compile commands")
EOF
)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints the best CPU time of compiling a file made of the given include lines.
cost() {
    local source="$work/probe.cpp" best="" t
    printf '%s\n' "$@" > "$source"
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -o "$work/time" -f "%U %S" bash -c "$command -c '$source' -o '$work/probe.o'" ||
            { echo "compiling $* failed" >&2; exit 1; }
        t="$(awk '{ printf "%.3f", $1 + $2 }' "$work/time")"
        if [[ -z "$best" ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best="$t"
        fi
    done
    echo "$best"
}

base="$(cost '#include <QString>' '#include <QDateTime>' '#include <QUuid>' '#include <QList>' '#include <optional>')"
printf '%-32s %7s s\n' "Qt value types" "$base"
for header in $headers; do
    t="$(cost "#include \"$header\"")"
    printf '%-32s %7s s  %5s ×\n' "$header" "$t" "$(awk -v a="$t" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
done
