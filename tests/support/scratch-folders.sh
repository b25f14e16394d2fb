# Sourced by the test scripts. scratch_folder VAR: makes a folder of the tests' own in the temporary
# folder (mode 0700) and sets VAR to it; remove_scratch_folders, which the EXIT trap set here runs
# (a script that sets a trap of its own calls it there), removes every one this shell made, whether
# its command passed, failed or the shell was stopped. A shell killed outright (ctest's time-out
# sends SIGKILL) can't remove anything: a folder's name says which process made it and when that
# process started, so a script making its first folder removes those whose maker has ended, and
# `left_scratch_folders RUN` lists those of a run (TAMREL_TEST_RUN, which ctest gives every entry)
# whose maker has ended, for the check after the suite.
[ -z "${scratch_parent-}" ] || return 0
scratch_parent="${TMPDIR:-/tmp}"
scratch_folders=()

# The time process PID started, in clock ticks since boot (the 22nd field of its stat file, after the
# name in parentheses, which may hold spaces); fails when there is no such process.
process_start() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*) }
  # shellcheck disable=SC2086 # the fields, split
  set -- $stat
  echo "${20}"
}
scratch_start="$(process_start $$)"

scratch_folder() {
  local made left
  if [ "${#scratch_folders[@]}" -eq 0 ]; then
    while read -r left; do
      rm -rf "$left" 2>/dev/null || true
    done < <(left_scratch_folders "*")
  fi
  made="$(mktemp -d "$scratch_parent/tamrel-test.${TAMREL_TEST_RUN:-none}.$$.$scratch_start.XXXXXX")" || return 1
  scratch_folders+=("$made")
  printf -v "$1" %s "$made"
}

remove_scratch_folders() {
  local folder
  for folder in "${scratch_folders[@]}"; do
    rm -rf "$folder"
  done
  scratch_folders=()
}

# The scratch folders of RUN ("*": of any run) whose maker has ended.
left_scratch_folders() {
  local folder name pid start
  # RUN unquoted: "*" matches any.
  for folder in "$scratch_parent"/tamrel-test.$1.*; do
    [ -d "$folder" ] || continue
    name="${folder##*/tamrel-test.}"
    IFS=. read -r _ pid start _ <<<"$name"
    [ "$(process_start "$pid" 2>/dev/null)" = "$start" ] || echo "$folder"
  done
}

trap remove_scratch_folders EXIT
