#!/usr/bin/env bash
# Builds the test programs of the classes that use the keyring lane (a keyring in memory, the
# admin lock, the vaults, the quit) under ThreadSanitizer in a build folder of its own, and runs
# each class as ctest does, on a private bus. Any report fails the run; the reports are left in
# the build folder's tsan-logs/. Not part of ./test: the instrumented build and runs take long.
#   scripts/tsan.sh [CLASS…]   (default: every such class; TSAN_JOBS sets the build's jobs, 4)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/tsan"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -g" "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null

# A class takes part when its test uses the keyring lane; it runs in its folder's program.
classes=("$@")
if [ ${#classes[@]} -eq 0 ]; then
  while IFS= read -r file; do
    classes+=("$(basename "$file" .cpp)")
  done < <(grep -lE 'FakeKeyring|ScriptedLock|OffThread|Answered::' "$root"/tests/*/{core,gui}/*Test.cpp | sort)
fi
declare -A program script
# The program itself too: a class that starts it (the quit on a signal) finds it beside the tests.
targets=(tamrel-studio)
for class in "${classes[@]}"; do
  file=$(find "$root/tests" -path "*/core/$class.cpp" -o -path "*/gui/$class.cpp" | head -1)
  if [ -z "$file" ]; then
    echo "no test class $class" >&2
    exit 2
  fi
  folder=$(dirname "$file")
  target="test_$(basename "$(dirname "$folder")")_$(basename "$folder")"
  program[$class]="$build/tests/$target"
  script[$class]=""
  # A class's own service comes with it; valgrind, which some classes run under, takes no
  # second checker, so those classes run here without it.
  if [ -e "$folder/$class.sh" ] && ! grep -q '^exec valgrind' "$folder/$class.sh"; then
    script[$class]="$folder/$class.sh"
  fi
  [[ " ${targets[*]} " == *" $target "* ]] || targets+=("$target")
done
nice cmake --build "$build" -j "${TSAN_JOBS:-4}" --target "${targets[@]}"

logs="$build/tsan-logs"
rm -rf "$logs"
mkdir -p "$logs"
export QT_QPA_PLATFORM=offscreen QTEST_DISABLE_STACK_DUMP=1
failed=()
for class in "${classes[@]}"; do
  # Reports go to files, as a class's own output may be read by its script. A child started by
  # Qt's process launcher or GLib makes a thread before it runs its program: the checker would
  # end it there.
  export TSAN_OPTIONS="suppressions=$root/tests/support/tsan.supp log_path=$logs/$class exitcode=66 second_deadlock_stack=1 history_size=4 die_after_fork=0"
  status=0
  timeout 1200 "$root/scripts/with-session-bus.sh" ${script[$class]:+"${script[$class]}"} "${program[$class]}" "$class" \
    >"$logs/$class.out" 2>&1 || status=$?
  reports=$(cat "$logs/$class".[0-9]* 2>/dev/null | grep -c '^WARNING: ThreadSanitizer' || true)
  echo "$class: exit $status, $reports report(s)"
  if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
    failed+=("$class")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed under ThreadSanitizer: ${failed[*]} (see $logs)"
  exit 1
fi
echo "no reports"
