#!/usr/bin/env bash
# What including one header costs: compiles a file that includes only that header, with the
# flags the build gives tamrel_core, and compares it with a file that includes only Qt's value
# types. Goal: a record header costs at most 1.5 × the Qt value types.
#
#   bench/header_cost.sh [build dir] [runs]        (default build/test, 5 runs)
#   HEADERS="model/core/Fmt.h ..." bench/header_cost.sh
#
# Figures are CPU seconds (user + sys) of one compile, the best of the runs, and the peak
# memory of the compiler in MB.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/bench/support/goals.sh"
build="${1:-$here/build/test}"
runs="${2:-5}"
headers="${HEADERS:-model/core/Activity.h model/core/Database.h store/core/Store.h}"

[[ -f "$build/compile_commands.json" ]] || { echo "no $build/compile_commands.json: configure first" >&2; exit 1; }

# The compile line of one tamrel_core file, without its output and input.
command="$(python3 - "$build/compile_commands.json" <<'EOF'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    # Database.cpp, or the unity unit that holds it: every tamrel_core file has the same flags.
    if entry["file"].endswith("src/model/core/Database.cpp") or "/tamrel_core.dir/Unity/" in entry["file"]:
        words = shlex.split(entry["command"])
        out = []
        skip = False
        for w in words:
            if skip:
                skip = False
                continue
            if w in ("-o", "-c", "-MF", "-MT"):
                skip = True
                continue
            out.append(w)
        print(shlex.join(out))
        break
else:
    sys.exit("no tamrel_core file in the compile commands")
EOF
)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One probe file per case: the Qt value types first, then one per header.
names=("Qt value types")
printf '%s\n' '#include <QString>' '#include <QDateTime>' '#include <QUuid>' '#include <QList>' '#include <optional>' \
    > "$work/probe0.cpp"
n=1
for header in $headers; do
    names+=("$header")
    echo "#include \"$header\"" > "$work/probe$n.cpp"
    n=$((n + 1))
done

# Runs go round the cases, so a change in the machine's load touches every case alike; each case
# keeps its best CPU time (user + sys) and the compiler's peak memory (which load does not change).
declare -a best mem
for ((r = 0; r < runs; r++)); do
    for ((c = 0; c < n; c++)); do
        /usr/bin/time -o "$work/time" -f "%U %S %M" \
            bash -c "$command -c '$work/probe$c.cpp' -o '$work/probe.o'" ||
            { echo "compiling ${names[c]} failed" >&2; exit 1; }
        read -r t m < <(awk '{ printf "%.3f %d\n", $1 + $2, $3 / 1024 }' "$work/time")
        if [[ -z "${best[c]:-}" ]] || awk -v a="$t" -v b="${best[c]}" 'BEGIN { exit !(a < b) }'; then
            best[c]="$t"
        fi
        mem[c]="$m"
    done
done

printf '%-28s %8s %8s %8s\n' "includes" "CPU s" "ratio" "MB"
for ((c = 0; c < n; c++)); do
    printf '%-28s %8s %8s %8s\n' "${names[c]}" "${best[c]}" \
        "$(awk -v a="${best[c]}" -v b="${best[0]}" 'BEGIN { printf "%.2f", a / b }')" "${mem[c]}"
done
for ((c = 1; c < n; c++)); do
    goal "compiling ${names[c]} / the Qt value types (CPU)" \
        "$(awk -v a="${best[c]}" -v b="${best[0]}" 'BEGIN { print a / b }')" "<=" 1.5
done
goals_exit
