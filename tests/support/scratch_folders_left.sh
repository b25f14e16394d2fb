#!/usr/bin/env bash
# Runs after every other entry of the run: no scratch folder or private home of the run's scripts
# is left in the temporary folder. Those left are named, and removed.
set -uo pipefail
source "$(dirname "$0")/scratch-folders.sh"
left="$(left_scratch_folders "${TAMREL_TEST_RUN:?ctest names the run}")"
[ -z "$left" ] && exit 0
echo "left in ${TMPDIR:-/tmp} by the run's scripts:" >&2
while read -r folder; do
  echo "  $folder" >&2
  rm -rf "$folder"
done <<<"$left"
exit 1
