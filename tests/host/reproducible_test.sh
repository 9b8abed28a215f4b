#!/bin/sh
# Builds the program twice, from two copies of the sources in two different
# folders, a few seconds apart, and compares the two images byte for byte;
# then once more with every setting given at the value the first build took
# by default (read from its generated/app_settings.txt), which must be the
# same image as none given.
# Usage: reproducible_test.sh <source-dir> <scratch-dir> <toolchain-file>
set -eu
source_dir="$1"; scratch="$2"; toolchain="$(basename "$3")"
rm -rf "$scratch"
build() {  # folder, settings...
  folder="$1"; shift
  mkdir -p "$folder/src"
  (cd "$source_dir" && cp -r CMakeLists.txt CMakePresets.json cmake src res "$folder/src/")
  cmake -S "$folder/src" -B "$folder/build" -DCMAKE_TOOLCHAIN_FILE="$folder/src/cmake/$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
  set -- "$folder"
  cmake --build "$1/build" --target VelmarinthQuorv >/dev/null
}
build "$scratch/first"
sleep 2
build "$scratch/a second, longer folder name"
first="$scratch/first/build/VelmarinthQuorv.exe"
second="$scratch/a second, longer folder name/build/VelmarinthQuorv.exe"
sha256sum "$first" "$second"
if ! cmp "$first" "$second"; then
  cmp -l "$first" "$second" | head -20
  echo "FAILED: the two builds differ"
  exit 1
fi
echo "both builds are byte-identical"
# Every setting, as the first build took it (AppDescription, AppPackageId and
# AppIcon as it resolved them).
set --
while IFS= read -r line; do set -- "$@" "-D$line"; done <"$scratch/first/build/generated/app_settings.txt"
echo "every setting given: $*"
build "$scratch/given" "$@"
given="$scratch/given/build/$(sed -n 's/^AppBaseName=//p' "$scratch/first/build/generated/app_settings.txt").exe"
sha256sum "$given"
if ! cmp "$first" "$given"; then
  cmp -l "$first" "$given" | head -20
  echo "FAILED: every setting given at its default built another image"
  exit 1
fi
rm -rf "$scratch"
echo "every setting given at its default: the same image as none"
