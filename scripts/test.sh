#!/bin/sh
# Every test: installs what is missing, builds into build/, brings up the
# Wine bench (its own prefix and virtual display) and runs CTest.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup-debian.sh
cmake --preset default -DBUILD_TESTING=ON
cmake --build --preset default -j "$(nproc)"
ctest --preset default "$@"
