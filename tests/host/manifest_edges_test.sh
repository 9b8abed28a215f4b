#!/bin/sh
# The configure's edge of each text the manifest carries is the schemas':
# a configure with every such setting at its longest or shortest (in code
# points: U+1F600 is one, two UTF-16 units) writes settings whose manifest
# the package manager's JSON schemas for 1.12.0 accept (manifest_check.py
# schemas); each one past its edge, the configure refuses
# (build_settings_test) and the schemas refuse too, row by row here.
# Usage: manifest_edges_test.sh <source-dir> <scratch-dir> <toolchain-file>
set -u
source_dir="$1"; scratch="$2"; toolchain="$3"
python=/usr/bin/python3
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }
repeat() { i=0; while [ $i -lt "$2" ]; do printf '%s' "$1"; i=$((i + 1)); done; }
smile="😀"
rm -rf "$scratch"; mkdir -p "$scratch"
part32="$(repeat a 32)"
cat >"$scratch/edges.cmake" <<SETTINGS
set(AppName "$smile$smile" CACHE STRING "")
set(AppPublisher "$smile$smile" CACHE STRING "")
# (An identifier is a file name too: its edge is taken in ASCII.)
set(AppPackageId "$part32.$part32.$part32.$(repeat a 29)" CACHE STRING "")
set(AppDescription "$(repeat "$smile" 256)" CACHE STRING "")
set(AppLicense "$(repeat "$smile" 512)" CACHE STRING "")
set(AppCopyright "$(repeat "$smile" 512)" CACHE STRING "")
set(AppAboutUrl "https://$(repeat a 2040)" CACHE STRING "")
set(AppHelpUrl "https://$(repeat a 2040)" CACHE STRING "")
set(AppLicenseUrl "https://$(repeat a 2040)" CACHE STRING "")
set(AppPackageUrl "https://$(repeat a 2040)" CACHE STRING "")
set(AppPrivacyUrl "https://$(repeat a 2040)" CACHE STRING "")
set(AppMoniker "$(repeat "$smile" 40)" CACHE STRING "")
set(AppTags "$(repeat "$smile" 40);b;c;d;e;f;g;h;i;j;k;l;m;n;o;p" CACHE STRING "")
SETTINGS
cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_TESTING=OFF \
      -C "$scratch/edges.cmake" >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; echo "FAILED: the configure refused the edges"; exit 1; }
settings="$scratch/build/generated/app_settings.txt"
echo "shipped" >"$scratch/program.exe"

manifest() {  # settings file, folder -> the manifest_check's verdict on its manifest
  rm -rf "$2"
  $python "$source_dir/scripts/winget-manifest.py" "$2" "$1" https://downloads.example.com/program.exe \
    "$scratch/program.exe" 2026-12-01 &&
    $python "$source_dir/tests/host/manifest_check.py" schemas "$2" "$1"
} 2>&1
out="$(manifest "$settings" "$scratch/edges")" || fail "the edges' manifest: $out"

# Each setting one past its edge (the configure's message says the same):
# setting | before | a text | times | after | a piece of the schemas' complaint
trim() { printf '%s' "$1" | sed 's/^ *//; s/ *$//'; }
while IFS='|' read -r setting before unit count after complaint; do
  [ -n "$setting" ] || continue
  setting="$(trim "$setting")"; complaint="$(trim "$complaint")"
  value="$(trim "$before")$(repeat "$(trim "$unit")" "$(trim "$count")")$(trim "$after")"
  sed "s|^$setting=.*|$setting=$value|" "$settings" >"$scratch/past.txt"
  out="$(manifest "$scratch/past.txt" "$scratch/past")"
  [ $? -ne 0 ] && printf '%s' "$out" | grep -qF -- "$complaint" ||
    fail "$setting one past its edge: the schemas should say '$complaint', said: $out"
done <<ROWS
AppName | | $smile | 1 | | is too short
AppPublisher | | $smile | 1 | | is too short
AppDescription | | $smile | 257 | | is too long
AppLicense | | $smile | 513 | | is too long
AppCopyright | | $smile | 513 | | is too long
AppMoniker | | $smile | 41 | | is too long
AppTags | | $smile | 41 | ;b | is too long
AppTags | a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p | | 0 | ;q | is too long
AppPackageUrl | https:// | a | 2041 | | is too long
AppPackageId | $part32.$part32.$part32. | a | 30 | | is too long
ROWS
[ $failures -eq 0 ] && rm -rf "$scratch" && echo "the configure's edges are the schemas'"
[ $failures -eq 0 ]
