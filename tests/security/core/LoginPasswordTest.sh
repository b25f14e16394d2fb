#!/usr/bin/env bash
# Runs the class with PAM swapped for pam_wrapper: services from a private folder, passwords from
# pam_matrix's own file, never the system's.
set -euo pipefail
source "$(dirname "$0")/../../support/scratch-folders.sh"
scratch_folder pam_dir
matrix=/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so
# pam_matrix's account check passes a user only on the service their line names.
printf 'auth required %s passdb=%s\naccount required %s passdb=%s\n' \
  "$matrix" "$pam_dir/passdb" "$matrix" "$pam_dir/passdb" > "$pam_dir/tamrel-test"
# An account the system holds closed, whatever the password: pam_deny in its account stack.
printf 'auth required %s passdb=%s\naccount required %s\n' "$matrix" "$pam_dir/passdb" \
  /usr/lib/x86_64-linux-gnu/security/pam_deny.so > "$pam_dir/tamrel-locked"
printf 'auth required %s passdb=%s\n' "$matrix" "$pam_dir/missing" > "$pam_dir/tamrel-nodb"
printf 'alice:correct horse:tamrel-test\ncarol:battery staple:elsewhere\n' > "$pam_dir/passdb"
export PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$pam_dir" LD_PRELOAD=libpam_wrapper.so
"$@"
