#!/bin/sh
# A test program started outside the bench's prefix refuses before it changes
# anything: here the bench's own prefix with its marker taken away, and a file
# planted at the first browser location, which every bench test would remove.
# Usage: bench_guard_test.sh <bench-dir> <wine-run> <test-program.exe>
set -u
bench="$1"; wine_run="$2"; program="$3"
drive_c="$bench/prefix/drive_c"
marker="$drive_c/bench/bench-prefix"
[ -f "$marker" ] || { echo "FAILED: the bench has no marker at $marker"; exit 1; }
mv "$marker" "$marker.away"
trap 'mv "$marker.away" "$marker"' EXIT
planted="$drive_c/Program Files (x86)/Microsoft/Edge/Application/msedge.exe"
mkdir -p "$(dirname "$planted")"; echo "not to be touched" >"$planted"
rm -rf "$drive_c/bench/cases"
# Once, under a full run's load, wine ended with an exit code and not a byte
# of output, the program's own refusal (exit code 2) nowhere: no run of the
# program at all, which is tried again and, at the last try, said to be the
# bench's fault.
tries=3
for try in $(seq $tries); do
  out="$(sh "$wine_run" "$bench" "$program" 2>&1)"; rc=$?
  [ -z "$out" ] && [ $rc -ne 2 ] || break
  echo "bench_guard_test: wine ended with exit code $rc and no output (try $try of $tries)" >&2
  if [ "$try" -eq $tries ]; then
    echo "bench_guard_test: the bench could not run $program: this is no result of the program" >&2
    exit 125
  fi
  sleep 1
done
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
[ $rc -ne 0 ] || fail "exit code 0"
printf '%s' "$out" | grep -q "Refusing to run: this Wine prefix is not the test bench's" ||
  fail "no refusal message (exit code $rc): $out"
[ "$(cat "$planted" 2>/dev/null)" = "not to be touched" ] || fail "the planted browser was changed"
[ ! -e "$drive_c/bench/cases" ] || fail "a case folder was made"
rm -rf "$drive_c/Program Files (x86)/Microsoft"
[ $failures -eq 0 ] && printf 'refused with exit code %s before changing anything: %s\n' "$rc" "$out"
[ $failures -eq 0 ]
