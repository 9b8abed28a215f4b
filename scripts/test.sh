#!/bin/sh
# Every test, on both toolchains side by side: installs what is missing, then
# builds into build/ (gcc, the release's) and build-clang/ (clang with lld)
# at once and runs CTest in each, as many tests at a time as there are
# processors (each Wine test on a bench of its own, tests/bench/with-copy).
# Each toolchain's output goes to its log (build/test.log,
# build-clang/test.log): a line is printed as each ends, then its summary, or
# its whole log when it failed. Fails when either fails. Arguments go to ctest.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
processors="$(nproc)"
# The two builds share the processors; the tests mostly wait on Wine.
build_jobs=$(( (processors + 1) / 2 ))
began=$(date +%s)

toolchain() {  # preset, build dir, ctest arguments
  preset="$1"; tree="$2"; shift 2
  started=$(date +%s)
  rc=0
  {
    cmake --preset "$preset" -DBUILD_TESTING=ON &&
      cmake --build --preset "$preset" -j "$build_jobs" &&
      ctest --preset "$preset" -j "$processors" "$@"
  } >"$tree/test.log" 2>&1 || rc=$?
  echo "$rc $(( $(date +%s) - started ))" >"$tree/test.result"
  return $rc
}

pids=""
for pair in default:build clang:build-clang; do
  preset="${pair%%:*}"; tree="${pair#*:}"
  mkdir -p "$tree"; rm -f "$tree/test.result"
  echo "== $preset: building and testing in $tree/ (its output: $tree/test.log)"
  toolchain "$preset" "$tree" "$@" &
  pids="$pids $!"
done
# Whatever stops this script stops both runs, every process of them (in the
# background they do not see ^C themselves), each bench's trap taking it down.
kill_tree() {
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill_tree "$child"; done
  kill "$1" 2>/dev/null
}
trap 'for pid in $pids; do kill_tree "$pid"; done; exit 130' INT TERM HUP

failed=0
for pid in $pids; do wait "$pid" || true; done
trap - INT TERM HUP
for pair in default:build clang:build-clang; do
  preset="${pair%%:*}"; tree="${pair#*:}"
  if [ -f "$tree/test.result" ]; then read -r rc seconds <"$tree/test.result"; else rc=1; seconds="?"; fi
  if [ "$rc" -eq 0 ]; then
    echo "== $preset: passed in $seconds s ($tree/test.log)"
    grep -E '^[0-9]+% tests passed|^Total Test time' "$tree/test.log" | sed 's/^/   /'
  else
    failed=1
    echo "== $preset: FAILED (exit code $rc, after $seconds s); its whole log, $tree/test.log:"
    cat "$tree/test.log"
    echo "== $preset: FAILED (exit code $rc, after $seconds s); the failed tests:"
    sed -n '/^The following tests FAILED:/,$p' "$tree/test.log"
  fi
done
echo "== both toolchains: $(( $(date +%s) - began )) s, $([ $failed -eq 0 ] && echo passed || echo FAILED)"
exit $failed
