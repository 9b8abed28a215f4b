#!/bin/sh
# The program's size, split by part (the code by the link map), and its speed
# against a do-nothing GUI program built with the same settings (no C runtime
# either), and for the record against the same program with the C runtime's
# start-up, on the Wine bench. Not part of the test run. Usage: sh scripts/benchmark.sh [runs] [preset]
# (runs: at least 20, default 21; preset: default, the release's toolchain, or clang)
# The uninstall's walk of other builds (Unix paths of their programs) and of this build, last:
#   sh scripts/benchmark.sh --walks ROUNDS SHAPE PROGRAM...  (SHAPE: subfolders500, subfolders2000, realistic)
set -eu
cd "$(dirname "$0")/.."
root="$(pwd)"
walks=""
if [ "${1:-}" = "--walks" ]; then
  walks="$2 $3"
  shift 3
  set -- 21 default "$@"
fi
runs="${1:-21}"
preset="${2:-default}"
case "$preset" in
  default) build="$root/build"; compiler="$(x86_64-w64-mingw32-g++-posix --version | head -1)" ;;
  clang) build="$root/build-clang"; compiler="$(clang --version | head -1)" ;;
  *) echo "benchmark: no preset '$preset' (default or clang)" >&2; exit 2 ;;
esac
sh scripts/setup-debian.sh
cmake --preset "$preset" -DBUILD_TESTING=ON >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" >/dev/null
echo "== $(date -u +%Y-%m-%d), $compiler, $(wine --version 2>/dev/null)"
sha256sum "$build/VelmarinthQuorv.exe"
/usr/bin/python3 scripts/image-size.py "$build/VelmarinthQuorv.exe" "$build/VelmarinthQuorv.map"
# On a bench of its own, a copy of the tree's template (build/benches/benchmark,
# kept if the run fails), as each test runs.
sh tests/bench/start --at-rest "$build/bench" "$build/tests/timeout.exe" "$build/tests/recorder.exe"
if [ -n "$walks" ]; then
  shift 2
  # shellcheck disable=SC2086 # rounds and shape, two words
  exec env BENCH_NAME=benchmark sh tests/bench/wine-run --copy-of "$build/bench" "$build/benches" \
    "$build/tests/benchmark.exe" --walks $walks "$@" "$build/VelmarinthQuorv.exe"
fi
BENCH_NAME=benchmark sh tests/bench/wine-run --copy-of "$build/bench" "$build/benches" \
  "$build/tests/benchmark.exe" "$build/tests/baseline.exe" "$build/tests/baseline_with_runtime.exe" "$runs"
