#!/bin/sh
# A benchmark variant whose replacement misses fails the build. In a copy of
# the sources, the variants built as they are must build (the control); then,
# with CreateShortcut renamed across src/ as a sed would rename it, the
# variants that replace it would replace nothing, and each one's build must
# stop with check-variant.py's message (or, com_held's with lld, the linker's
# own) and leave no image. (The program is optimised as one unit and its
# variants are not: a variant that replaced nothing is then not the program
# byte for byte, but its stand-in is linked in by no call.)
# Usage: variant_guard_test.sh <source-dir> <scratch-dir> <toolchain-file>
set -u
source_dir="$1"; scratch="$2"; toolchain="$(basename "$3")"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
rm -rf "$scratch"
mkdir -p "$scratch/src"
(cd "$source_dir" && cp -r CMakeLists.txt CMakePresets.json cmake src res tests "$scratch/src/")
if ! cmake -S "$scratch/src" -B "$scratch/build" -DCMAKE_TOOLCHAIN_FILE="$scratch/src/cmake/$toolchain" \
       -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >"$scratch/configure.log" 2>&1; then
  cat "$scratch/configure.log"
  echo "FAILED: the copy does not configure (a fault of this test, not of the guard)"
  exit 1
fi
variants="without_shortcuts com_held"
for variant in $variants; do
  if ! cmake --build "$scratch/build" --parallel 4 --target "$variant" >"$scratch/$variant.log" 2>&1; then
    tail -20 "$scratch/$variant.log"
    fail "$variant does not build from the sources as they are"
  fi
done
[ $failures -eq 0 ] || exit 1
echo "the variants build from the sources as they are"

grep -l CreateShortcut "$scratch/src/src/"*.cpp "$scratch/src/src/"*.h |
  xargs sed -i 's/\bCreateShortcut\b/SaveShortcut/g'
grep -q SaveShortcut "$scratch/src/src/shortcut.h" || fail "the rename found no CreateShortcut in src/shortcut.h"
cmake --build "$scratch/build" --parallel 4 --target VelmarinthQuorv >"$scratch/program.log" 2>&1 ||
  { tail -20 "$scratch/program.log"; fail "the renamed program does not build"; }
for variant in $variants; do
  if cmake --build "$scratch/build" --parallel 4 --target "$variant" >"$scratch/$variant.log" 2>&1; then
    fail "$variant built with CreateShortcut renamed: its replacement took nothing, and the build said nothing"
  else
    # lld finds com_held's stand-in calling a real function that is none, by itself.
    expected="check-variant.py: $variant.exe is VelmarinthQuorv.exe byte for byte"
    expected="$expected\|check-variant.py: $variant.exe's stand-in __wrap_[^ ]* is not linked in"
    [ "$variant" = com_held ] && expected="$expected\|undefined symbol: __real_"
    if grep -q "$expected" "$scratch/$variant.log"; then
      grep "check-variant.py:\|undefined symbol" "$scratch/$variant.log"
    else
      tail -20 "$scratch/$variant.log"
      fail "$variant's build failed, but not with check-variant.py's message"
    fi
  fi
  [ ! -e "$scratch/build/tests/$variant.exe" ] || fail "$variant.exe was left behind"
done
[ $failures -eq 0 ] || exit 1
rm -rf "$scratch"
echo "a variant whose replacement misses fails the build"
