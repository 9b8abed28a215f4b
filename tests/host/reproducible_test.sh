#!/bin/sh
# Builds the program twice, from two copies of the sources in two different
# folders, a few seconds apart, and compares the two images byte for byte.
# Usage: reproducible_test.sh <source-dir> <scratch-dir> <toolchain-file>
set -eu
source_dir="$1"; scratch="$2"; toolchain="$(basename "$3")"
rm -rf "$scratch"
build() {  # folder
  mkdir -p "$1/src"
  (cd "$source_dir" && cp -r CMakeLists.txt CMakePresets.json cmake src res "$1/src/")
  cmake -S "$1/src" -B "$1/build" -DCMAKE_TOOLCHAIN_FILE="$1/src/cmake/$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$1/build" --target VelmarinthQuorv >/dev/null
}
build "$scratch/first"
sleep 2
build "$scratch/a second, longer folder name"
first="$scratch/first/build/VelmarinthQuorv.exe"
second="$scratch/a second, longer folder name/build/VelmarinthQuorv.exe"
sha256sum "$first" "$second"
if cmp "$first" "$second"; then
  rm -rf "$scratch"
  echo "both builds are byte-identical"
else
  cmp -l "$first" "$second" | head -20
  echo "FAILED: the two builds differ"
  exit 1
fi
