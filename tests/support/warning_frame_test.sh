#!/usr/bin/env bash
# The test frame fails a test whose widgets print a painting or layout warning, and only such a
# test: runs the planted faults of WarningProbe and checks what became of each function.
set -uo pipefail
probe=$1
output=$("$probe" WarningProbe 2>&1)
status=$?
fail=0
expect() {
  if ! grep -qE "$1" <<<"$output"; then
    echo "missing: $1"
    fail=1
  fi
}
expect '^FAIL!  : WarningProbe::twoPaintersOnOneImage\(\) Received a warning that resulted in a failure:'
expect '^QPainter::begin: A paint device can only be painted by one painter at a time'
expect '^FAIL!  : WarningProbe::secondLayoutOnAWidget\(\) Received a warning that resulted in a failure:'
expect '^QWidget::setLayout: Attempting to set QLayout'
expect '^PASS   : WarningProbe::otherWarningsPass\(\)'
expect '^PASS   : WarningProbe::expectedWarningPasses\(\)'
expect '^PASS   : WarningProbe::cleanPaintingPasses\(\)'
expect 'QPainter::end: Painter not active, aborted'
expect 'FAIL! 1 painting or layout warning\(s\) outside the test functions'
expect '^Totals: 5 passed, 2 failed'
if ((status == 0)); then
  echo "the probe passed: its planted faults went unseen"
  fail=1
fi
if ((fail)); then
  echo "--- output of the probe ---"
  echo "$output"
fi
exit $fail
