#!/bin/sh
# A changing import that tests/imports.txt does not classify fails the image
# test. In a copy of the sources the program as it is passes image_test (the
# control); then, with one call of RegSetKeyValueW added (a registry write
# through a function the program never imported), image_test must fail and
# name it.
# Usage: import_guard_test.sh <source-dir> <scratch-dir> <toolchain-file>
set -u
source_dir="$1"; scratch="$2"; toolchain="$(basename "$3")"
image_test="$source_dir/tests/host/image_test.py"
rm -rf "$scratch"
mkdir -p "$scratch/src"
(cd "$source_dir" && cp -r CMakeLists.txt CMakePresets.json cmake src res "$scratch/src/")
build() {
  cmake --build "$scratch/build" --parallel 4 --target VelmarinthQuorv >"$scratch/build.log" 2>&1 ||
    { tail -20 "$scratch/build.log"; echo "FAILED: the copy does not build (a fault of this test)"; exit 1; }
}
cmake -S "$scratch/src" -B "$scratch/build" -DCMAKE_TOOLCHAIN_FILE="$scratch/src/cmake/$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; echo "FAILED: the copy does not configure (a fault of this test)"; exit 1; }
build
program="$scratch/build/VelmarinthQuorv.exe"
if ! /usr/bin/python3 "$image_test" "$program"; then
  echo "FAILED: the program as it is fails image_test"
  exit 1
fi

# Appended to a file whose code is all linked in, so the call stays in the image.
cat >>"$scratch/src/src/routines.cpp" <<'EOF'
#include <windows.h>
LSTATUS WriteOneMoreValue() {
  return RegSetKeyValueW(HKEY_CURRENT_USER, L"Software", L"Extra", REG_SZ, L"", sizeof(L""));
}
EOF
build
out="$(/usr/bin/python3 "$image_test" "$program")"; rc=$?
printf '%s\n' "$out"
if [ $rc -eq 0 ]; then
  echo "FAILED: image_test passed a program with an import that tests/imports.txt does not classify"
  exit 1
fi
if ! printf '%s\n' "$out" | grep -q "FAILED: imports advapi32.dll RegSetKeyValueW, which tests/imports.txt does not classify"; then
  echo "FAILED: image_test failed, but did not name the new import"
  exit 1
fi
rm -rf "$scratch"
echo "an import that tests/imports.txt does not classify fails image_test"
