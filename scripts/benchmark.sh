#!/bin/sh
# The program's size, split by part, and its speed against a do-nothing GUI
# program built with the same settings, on the Wine bench. Not part of the
# test run. Usage: sh scripts/benchmark.sh [runs]   (at least 20; default 21)
set -eu
cd "$(dirname "$0")/.."
root="$(pwd)"
runs="${1:-21}"
sh scripts/setup-debian.sh
cmake --preset default -DBUILD_TESTING=ON >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
echo "== $(date -u +%Y-%m-%d), $(x86_64-w64-mingw32-g++-posix --version | head -1), $(wine --version 2>/dev/null)"
sha256sum build/VelmarinthQuorv.exe
/usr/bin/python3 scripts/image-size.py build/VelmarinthQuorv.exe
bench="$root/build/bench"
sh tests/bench/start "$bench" build/tests/timeout.exe build/tests/recorder.exe
trap 'sh "$root/tests/bench/stop" "$bench"' EXIT
trap 'exit 1' INT TERM HUP PIPE
sh tests/bench/wine-run "$bench" build/tests/benchmark.exe "$root/build/tests/baseline.exe" "$runs"
