#!/usr/bin/env bash
# An input a test drives that never happens is reported as such, not as a fault of the window it
# was for, with a stand-in xdotool first on the path that fails, or never ends: ModalFrontTest's
# window takes the keyboard and Ctrl+N is typed; SheetFocusTest types Ctrl+N and a title while the
# program reads its events.
# Usage: failed_input_test.sh <test_app_gui>
set -uo pipefail

program="$1"
harness="$(dirname "$0")/../../support/window-managers.sh"
source "$(dirname "$0")/../../support/scratch-folders.sh"
scratch_folder scratch
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# case|class|function|data tag|stand-in's body|the failure said|what the program would be blamed for
while IFS='|' read -r case class function tag body said blamed; do
    mkdir -p "$scratch/$case"
    printf '#!/usr/bin/env bash\n%s\n' "$body" >"$scratch/$case/xdotool"
    chmod +x "$scratch/$case/xdotool"
    out="$(PATH="$scratch/$case:$PATH" timeout -k 5 120 "$harness" none "$program" "$class" \
        "$function:$tag" 2>&1 </dev/null)"
    status=$?
    [ "$status" -ne 0 ] || fail "$case: the test passed: $out"
    grep -F "FAIL!  : " <<<"$out" | grep -F "::$function($tag) " | grep -qF -- "($said)" ||
        fail "$case: no failure \"$said\" in: $out"
    grep -qF -- "$blamed" <<<"$out" && fail "$case: reported as the program's fault: $out"
done <<'CASES'
exits|ModalFrontTest|theWindowTakesTheKeyboard|at launch|echo "stand-in xdotool: no display" >&2; exit 1|xdotool key ctrl+n ended with status 1: stand-in xdotool: no display (3 runs)|the new task's sheet
never-ends|ModalFrontTest|theWindowTakesTheKeyboard|at launch|exec sleep 600|xdotool key ctrl+n did not end within 10 s: killed|the new task's sheet
typing-exits|SheetFocusTest|keysAfterANewShortcutLandInItsFirstField|Ctrl+N on Tasks, typed at once|echo "stand-in xdotool: no display" >&2; exit 1|xdotool key ctrl+n type --delay 40 'Illustration set' ended with status 1: stand-in xdotool: no display|field(*m_window)
CASES
exit $((failures > 0))
