# Shared by the sweep tests (sourced): the program under test, a scratch
# folder, a pass/fail tally, a short answer template, and the comparison of a
# point's folder with a direct run. A test is run as
#   bash tests/tools/NAME_test.sh [ARGONMD]
# and exits 0 (all passed), 1 (a check failed) or 77 (a component is missing).
set -euo pipefail
export LC_ALL=C
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
test_name="$(basename "$0" .sh)"
binary="$(realpath "${1:-${ARGONMD:-$root/build/argonmd}}")"
[ -x "$binary" ] || { echo "$test_name: $binary is not built" >&2; exit 2; }
sweep="$root/tools/sweep"

passed=0
failed=0
check() {  # description, then the command that must succeed
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "$test_name: FAILED: $what" >&2
  fi
}
finish() {
  echo "$test_name: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
skip() {  # why
  echo "$test_name: skipped: $1"
  exit 77
}

need() {  # command, Debian package
  command -v "$1" >/dev/null || skip "$1 is not installed (apt-get install $2)"
}

work="$(mktemp -d "${TMPDIR:-/tmp}/argonmd-$test_name-XXXXXX")"
cleanups=()  # shell steps that undo what the test started, run last to first
on_exit() {
  local i
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}" || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap on_exit EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs the rest of the test in a network namespace of its own with only the
# loopback device up, so that the servers it starts answer on no other
# address and their fixed ports collide with nothing; in a mount namespace
# of its own, where what it mounts stays its own; and in a process namespace
# of its own, whose processes all end with the test even when it is killed
# (a timeout), so that no server outlives it. Returns 1 (with the reason in
# $isolation_refused) where namespaces cannot be made (not root).
isolate_network() {
  [ -n "${ARGONMD_TEST_OWN_NETWORK:-}" ] && return 0
  local namespaces=(--net --mount --pid --fork --kill-child --mount-proc)
  if ! isolation_refused="$(unshare "${namespaces[@]}" true 2>&1)"; then
    return 1
  fi
  command -v ip >/dev/null || { isolation_refused="ip is not installed (apt-get install iproute2)"; return 1; }
  [ -n "${KEEP:-}" ] || rm -rf "$work"
  # The second loopback address makes the namespace count as having IPv4 for
  # getaddrinfo(AI_ADDRCONFIG), with which Slurm's daemons look up where to listen.
  ARGONMD_TEST_OWN_NETWORK=1 exec unshare "${namespaces[@]}" bash -c \
    'ip link set lo up && ip addr add 127.0.0.2/8 dev lo && exec bash "$@"' bash "$0" "$binary"
}

# 108 argon atoms, 10 measurements 10 steps apart at a swept temperature and
# time step: a tenth of a second per point.
short_template() {  # file
  printf '3\nFCC\n2.12e22\n3.405\n119.8\n39.948\n{dt}\n{T}\nQUENCH\nCONSTV\n10\n5\nMD\nCONSTV\n10\n10\nN\nN\nN\nEXIT\n' > "$1"
}

# The files of a point's run, as a direct run of the same answers leaves them:
# every file alike, MD.out but for its clock readings (digits and the blanks
# that pad them).
same_run() {  # folder, folder
  local a=$1 b=$2 file
  [ "$(cd "$a" && find . -type f ! -name status | sort)" = "$(cd "$b" && find . -type f ! -name status | sort)" ] || return 1
  while IFS= read -r file; do
    if [ "$file" = ./MD.out ]; then
      cmp -s <(tr -d "0-9 " < "$a/$file") <(tr -d "0-9 " < "$b/$file") || return 1
    else
      cmp -s "$a/$file" "$b/$file" || return 1
    fi
  done < <(cd "$a" && find . -type f ! -name status)
}

# Every point folder of sweep DIR against the same point of sweep OTHER.
same_sweeps() {  # dir, other
  local folder count=0
  while IFS=$'\t' read -r folder _; do
    same_run "$1/$folder" "$2/$folder" || { echo "$test_name: $folder differs between $1 and $2" >&2; return 1; }
    count=$((count + 1))
  done < <(tail -n +2 "$1/points.tsv")
  [ "$count" -gt 0 ]
}
