# Sourced by the test scripts. stop_process PID NAME [SECONDS]: stops a child of this shell with
# SIGTERM and waits for it, but no longer than SECONDS (5): then it is killed (fluxbox, stopped
# while it is still starting, can deadlock in its own SIGTERM handler) and NAME is said to have
# outlived it. Sets stopped_status to the child's exit status; returns 1 when it had to be killed.
stop_process() {
  local pid=$1 name=$2 limit=${3:-5} timer ended=""
  stopped_status=0
  if ! kill "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null || stopped_status=$?
    return 0
  fi
  sleep "$limit" &
  timer=$!
  wait -n -p ended "$pid" "$timer" 2>/dev/null || stopped_status=$?
  # The timer may not have become sleep yet, and a copy of this shell stopped with SIGTERM would
  # run the shell's EXIT trap: SIGKILL.
  kill -KILL "$timer" 2>/dev/null || true
  wait "$timer" 2>/dev/null || true
  if [ "$ended" != "$pid" ]; then
    echo "--- $name did not end within $limit s of SIGTERM: killed" >&2
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || stopped_status=$?
    return 1
  fi
}
