#!/bin/sh
# Every test, on both toolchains: installs what is missing, builds into
# build/ (gcc, the release's) and build-clang/ (clang with lld), brings up each
# tree's Wine bench (its own prefix and virtual display) and runs CTest there.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
for preset in default clang; do
  echo "== $preset"
  cmake --preset "$preset" -DBUILD_TESTING=ON
  cmake --build --preset "$preset" -j "$(nproc)"
  ctest --preset "$preset" "$@"
done
