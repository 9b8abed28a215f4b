#!/bin/sh
# Each test's own bench (bench/with-copy), on a template of a prefix's shape
# made here: the copy names itself and links to its own home, shares only
# Wine's large images with the template, has a display that answers; a bench
# whose command passed goes but for its artifacts, a failed one stays whole
# with the command's exit code; a template not ready, a display that ended
# during the run and a write to a file shared with the template are the
# bench's faults (exit code 125), never a pass.
# Usage: with_copy_test.sh <with-copy> <scratch-dir>
set -u
with_copy="$1"; scratch="$2"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
rm -rf "$scratch"; mkdir -p "$scratch"
scratch="$(cd "$scratch" && pwd)"
template="$scratch/template"
make_template() {
  rm -rf "$template"
  mkdir -p "$template/home/Desktop" "$template/prefix/drive_c/bench" "$template/prefix/drive_c/windows/system32" \
           "$template/prefix/drive_c/users/root"
  echo "$template/home" >"$template/prefix/.bench-ready"
  echo "$template/prefix" >"$template/prefix/drive_c/bench/bench-prefix"
  head -c 100000 /dev/zero >"$template/prefix/drive_c/windows/system32/large.dll"
  echo "[fonts]" >"$template/prefix/drive_c/windows/win.ini"
  echo "registry" >"$template/prefix/system.reg"
  ln -s "$template/home/Desktop" "$template/prefix/drive_c/users/root/Desktop"
}
make_template

# What the command sees: its own prefix, home and display.
bench="$scratch/benches/passes"
out="$(sh "$with_copy" "$template" "$bench" sh -c '
  bench="$1"; c="$bench/prefix/drive_c"
  echo "marker=$(cat "$c/bench/bench-prefix")"
  echo "desktop=$(readlink "$c/users/root/Desktop")"
  echo "large=$(stat -c %h "$c/windows/system32/large.dll") ini=$(stat -c %h "$c/windows/win.ini") reg=$(stat -c %h "$bench/prefix/system.reg")"
  xdpyinfo -display "$(cat "$bench/display")" >/dev/null 2>&1 && echo "display answers"
  mkdir -p "$c/bench/artifacts/kept" && echo left >"$c/bench/artifacts/kept/file"
  echo "written" >>"$c/windows/win.ini"' sh "$bench" 2>&1)"; rc=$?
[ $rc -eq 0 ] || fail "a command that passed gave $rc: $out"
printf '%s\n' "$out" | grep -qx "marker=$bench/prefix" || fail "the copy does not name its own prefix: $out"
printf '%s\n' "$out" | grep -qx "desktop=$bench/home/Desktop" || fail "the Desktop is not the bench's own home's: $out"
printf '%s\n' "$out" | grep -qx "large=2 ini=1 reg=1" || fail "not only the large images shared: $out"
printf '%s\n' "$out" | grep -qx "display answers" || fail "the display did not answer: $out"
[ "$(ls -A "$bench")" = artifacts ] && [ "$(cat "$bench/artifacts/kept/file")" = left ] ||
  fail "a passed bench holds more or less than its artifacts: $(ls -A "$bench")"
[ "$(cat "$template/prefix/drive_c/windows/win.ini")" = "[fonts]" ] || fail "the copy's own file changed the template's"

# A failed command: its exit code, the bench kept whole, its display ended.
bench="$scratch/benches/fails"
out="$(sh "$with_copy" "$template" "$bench" sh -c 'cat "$1/xvfb.pid" "$1/xvfb.began" >"$1/../fails.xvfb"; exit 3' \
       sh "$bench" 2>&1)"; rc=$?
[ $rc -eq 3 ] || fail "a failed command's exit code 3 came back as $rc"
printf '%s\n' "$out" | grep -q "the bench is kept for a look: $bench" || fail "the kept bench was not named: $out"
[ -f "$bench/prefix/drive_c/bench/bench-prefix" ] || fail "the failed bench was not kept"
# The same process: its PID and the time it began (a PID is soon reused here).
xvfb_pid="$(sed -n 1p "$scratch/benches/fails.xvfb")"; xvfb_began="$(sed -n 2p "$scratch/benches/fails.xvfb")"
[ "$(cut -d' ' -f22 "/proc/$xvfb_pid/stat" 2>/dev/null)" != "$xvfb_began" ] || fail "the failed bench's display still runs"

# The display ends during the run: the bench's fault, not a pass.
bench="$scratch/benches/display-gone"
# Xvfb may take a while to end on a busy machine (both toolchains' suites
# start at once): the run lasts until it has.
out="$(sh "$with_copy" "$template" "$bench" sh -c 'pid="$(cat "$1/xvfb.pid")"; kill "$pid"; i=0
  while kill -0 "$pid" 2>/dev/null && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done' sh "$bench" 2>&1)"; rc=$?
[ $rc -eq 125 ] || fail "a display that ended during the run gave $rc"
printf '%s\n' "$out" | grep -q "ended or stopped answering during the run" || fail "no word of the display: $out"

# A write to a file shared with the template: the bench's fault, and the
# template is to be made afresh.
bench="$scratch/benches/shared-write"
out="$(sh "$with_copy" "$template" "$bench" sh -c 'echo x >>"$1/prefix/drive_c/windows/system32/large.dll"' \
       sh "$bench" 2>&1)"; rc=$?
[ $rc -eq 125 ] || fail "a write to a shared file gave $rc"
printf '%s\n' "$out" | grep -q "large.dll" || fail "the shared file written was not named: $out"
[ ! -e "$template/prefix/.bench-ready" ] || fail "the spoilt template is still marked ready"

# A template not ready: nothing is run.
bench="$scratch/benches/no-template"
out="$(sh "$with_copy" "$template" "$bench" sh -c 'echo ran' 2>&1)"; rc=$?
[ $rc -eq 125 ] || fail "a template not ready gave $rc"
printf '%s\n' "$out" | grep -q "^ran$" && fail "the command ran on a template not ready"
printf '%s\n' "$out" | grep -q "is not ready" || fail "no word of the template: $out"

rm -rf "$scratch"
[ $failures -eq 0 ] && echo "each bench its own copy; passed ones removed, failed ones kept, the bench's faults its own"
[ $failures -eq 0 ]
