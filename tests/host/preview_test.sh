#!/bin/sh
# The preview of a brand: scripts/run.sh --settings FILE, in a copy of the
# tree, with the test tree's brand in a settings file outside it (its icon
# named from the settings file's folder). Its messages, shortcuts, entry and
# browser command line are the brand's, the desktop shows the brand's icon,
# and the uninstall leaves nothing. Unknown arguments get the usage.
# Usage: preview_test.sh <source-dir> <scratch-dir>
set -u
source_dir="$1"; scratch="$2"
python=/usr/bin/python3
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }
trim() { printf '%s' "$1" | sed 's/^ *//; s/ *$//'; }
rm -rf "$scratch"; mkdir -p "$scratch/tree" "$scratch/brand"
(cd "$source_dir" && cp -r CMakeLists.txt CMakePresets.json cmake src res scripts tests "$scratch/tree/")

# name | arguments | a piece of what it must say
while IFS='|' read -r name arguments expected; do
  [ -n "$name" ] || continue
  name="$(trim "$name")"; arguments="$(trim "$arguments")"; expected="$(trim "$expected")"
  # shellcheck disable=SC2086 # the arguments are words
  out="$(cd "$scratch" && sh tree/scripts/run.sh $arguments 2>&1)"; rc=$?
  [ $rc -ne 0 ] && printf '%s' "$out" | grep -qF -- "$expected" ||
    fail "$name: should be refused with '$expected', gave (rc $rc): $out"
done <<'ROWS'
unknown argument | --bogus | usage: sh scripts/run.sh [--settings FILE]
a word after it  | --settings brand/notes.cmake extra | unknown argument 'extra'
no settings file | --settings | usage: sh scripts/run.sh [--settings FILE]
settings not there | --settings brand/none.cmake | cannot read the settings file
ROWS
[ ! -e "$scratch/tree/build-preview" ] || fail "a refused run built something"

brand_name="Ünïcode & Co. Notes"; brand_base="UnicodeCoNotes_0123456789abcdefg"
cp "$source_dir/tests/fixtures/branded.ico" "$scratch/brand/notes.ico"
cat >"$scratch/brand/notes.cmake" <<SETTINGS
set(AppName "$brand_name" CACHE STRING "")
set(AppBaseName "$brand_base" CACHE STRING "")
set(AppPublisher "Ünïcode & Co." CACHE STRING "")
set(AppIcon "notes.ico" CACHE FILEPATH "")
set(AppUrl "https://notes.example.com/app" CACHE STRING "")
set(AppWindowSize "900,700" CACHE STRING "")
SETTINGS
(cd "$scratch" && sh tree/scripts/run.sh --settings brand/notes.cmake) >"$scratch/out" 2>&1 ||
  fail "the preview ended with $?"
for said in \
  "== 1. First start of the download: C:\\users\\root\\Downloads\\$brand_base.exe" \
  "[$brand_name] (information icon)" \
  "$brand_name is installed." \
  "A shortcut is now on your Desktop and in the Start Menu. Click OK to open the app." \
  "-- shortcut C:\\users\\root\\Desktop\\$brand_name.lnk" \
  "Description			: Ünïcode & Co." \
  "DisplayName\"=\"$brand_name\"" \
  "--app=https://notes.example.com/app --user-data-dir=\"C:\\users\\root\\AppData\\Local\\$brand_base\\profile\" --window-size=900,700" \
  "$brand_name has been uninstalled." \
  "nothing: install folder, shortcuts and uninstall entry are gone"; do
  grep -qF -- "$said" "$scratch/out" || fail "the preview did not say '$said'"
done
! grep -q "Velmarinth\|skull" "$scratch/out" || fail "the preview spoke of the default build"
demo="$scratch/tree/build-preview/demo"
for picture in 1-installed-message 3-uninstalled-message; do
  [ -s "$demo/$picture.png" ] || fail "no picture $picture"
done
# The desktop's shortcut: the brand's 32 px icon on the desktop's colour,
# found near the top left corner.
$python - "$demo/2-desktop.png" "$scratch/brand/notes.ico" <<'PY' || fail "the desktop does not show the brand's icon"
import sys
from PIL import Image, ImageChops, ImageStat
desktop = Image.open(sys.argv[1]).convert("RGB")
icon = Image.open(sys.argv[2])
icon.size = (32, 32)
ground = Image.new("RGBA", (32, 32), desktop.getpixel((desktop.width - 1, desktop.height - 1)) + (255,))
expected = Image.alpha_composite(ground, icon.convert("RGBA")).convert("RGB")
best = min(max(ImageStat.Stat(ImageChops.difference(desktop.crop((x, y, x + 32, y + 32)), expected)).mean)
           for x in range(0, 96) for y in range(0, 48))
print(f"the icon's best match on the desktop differs by {best:.1f}")
sys.exit(0 if best < 10 else 1)
PY
if [ $failures -eq 0 ]; then rm -rf "$scratch"; echo "the brand's preview shows the brand"; fi
[ $failures -eq 0 ]
