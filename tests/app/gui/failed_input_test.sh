#!/usr/bin/env bash
# An input a test drives that never happens is reported as such, not as a fault of the window it
# was for: ModalFrontTest's window takes the keyboard and Ctrl+N is typed, with a stand-in xdotool
# first on the path that fails, or never ends.
# Usage: failed_input_test.sh <test_app_gui>
set -uo pipefail

program="$1"
harness="$(dirname "$0")/../../support/window-managers.sh"
source "$(dirname "$0")/../../support/scratch-folders.sh"
scratch_folder scratch
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

while IFS='|' read -r case body said; do
    mkdir -p "$scratch/$case"
    printf '#!/usr/bin/env bash\n%s\n' "$body" >"$scratch/$case/xdotool"
    chmod +x "$scratch/$case/xdotool"
    out="$(PATH="$scratch/$case:$PATH" timeout -k 5 120 "$harness" none "$program" ModalFrontTest \
        "theWindowTakesTheKeyboard:at launch" 2>&1 </dev/null)"
    status=$?
    [ "$status" -ne 0 ] || fail "$case: the test passed: $out"
    grep -F "FAIL!  : " <<<"$out" | grep -F "::theWindowTakesTheKeyboard(at launch) " | grep -qF -- "($said)" ||
        fail "$case: no failure \"$said\" in: $out"
    grep -qF -- "the new task's sheet" <<<"$out" && fail "$case: reported as the sheet's fault: $out"
done <<'CASES'
exits|echo "stand-in xdotool: no display" >&2; exit 1|xdotool key ctrl+n ended with status 1: stand-in xdotool: no display (3 runs)
never-ends|exec sleep 600|xdotool key ctrl+n did not end within 10 s: killed
CASES
exit $((failures > 0))
