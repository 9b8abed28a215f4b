#!/bin/sh
# The preview of a brand: scripts/run.sh --settings FILE, in a copy of the
# tree, with the test tree's brand (fixtures/branded.cmake) in a settings
# file outside it, speaking English, German and Japanese, its icon and its
# own German words named from the settings file's folder. Its messages,
# shortcuts, entry and browser command line are the brand's, the desktop
# shows the brand's icon, and the uninstall leaves nothing; with --lang de
# and --lang ja the same run speaks German (the brand's own words too) and
# Japanese, with --version its entry has that version. Unknown arguments get
# the usage.
# Usage: preview_test.sh <source-dir> <scratch-dir>
set -u
source_dir="$1"; scratch="$2"
python=/usr/bin/python3
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }
trim() { printf '%s' "$1" | sed 's/^ *//; s/ *$//'; }
rm -rf "$scratch"; mkdir -p "$scratch/tree" "$scratch/brand"
(cd "$source_dir" && cp -r CMakeLists.txt CMakePresets.json cmake src res scripts tests "$scratch/tree/")

printf 'set(AppMessages "none.txt" CACHE FILEPATH "")\n' >"$scratch/brand/no-words.cmake"
# name | arguments | a piece of what it must say
while IFS='|' read -r name arguments expected; do
  [ -n "$name" ] || continue
  name="$(trim "$name")"; arguments="$(trim "$arguments")"; expected="$(trim "$expected")"
  # shellcheck disable=SC2086 # the arguments are words
  out="$(cd "$scratch" && sh tree/scripts/run.sh $arguments 2>&1)"; rc=$?
  [ $rc -ne 0 ] && printf '%s' "$out" | grep -qF -- "$expected" ||
    fail "$name: should be refused with '$expected', gave (rc $rc): $out"
done <<'ROWS'
unknown argument | --bogus | usage: sh scripts/run.sh [--settings FILE] [--lang TAG] [--version V]
a word after it  | --settings brand/notes.cmake extra | unknown argument 'extra'
no settings file | --settings | usage: sh scripts/run.sh [--settings FILE]
no language      | --lang | usage: sh scripts/run.sh [--settings FILE] [--lang TAG]
no version       | --version | usage: sh scripts/run.sh [--settings FILE] [--lang TAG] [--version V]
a locale's name  | --lang de_DE.UTF-8 | --lang must be a language tag (de, ja, pt-BR, de-AT), not 'de_DE.UTF-8'
no such language | --lang xx | --lang 'xx' is no language of res/languages
no such locale   | --lang de-XX | glibc has no locale de_XX
settings not there | --settings brand/none.cmake | cannot read the settings file
words not there  | --settings brand/no-words.cmake | cannot read the words file 'none.txt' the settings file names as AppMessages (looked for
ROWS
[ ! -e "$scratch/tree/build-preview" ] || fail "a refused run built something"

brand_name="Ünïcode & Co. Notes"
brand_base="$(sed -n 's/^set(AppBaseName "\(.*\)" CACHE.*/\1/p' "$source_dir/tests/fixtures/branded.cmake")"
brand_url="$(sed -n 's/^set(AppUrl "\(.*\)" CACHE.*/\1/p' "$source_dir/tests/fixtures/branded.cmake")"
mkdir -p "$scratch/brand/words"
cp "$source_dir/tests/fixtures/branded.ico" "$scratch/brand/"
{
  cat "$source_dir/tests/fixtures/branded.cmake"
  printf 'set(AppLanguages "en;de;ja" CACHE STRING "")\n'
  printf 'set(AppMessages "words/notes-words.txt" CACHE FILEPATH "")\n'
} >"$scratch/brand/notes.cmake"
printf 'de installed = {name} ist bereit.\n' >"$scratch/brand/words/notes-words.txt"
# One run of the preview: its output in $scratch/out-<language>, its pictures kept there.
preview() {  # language (en: none given), more arguments
  language="$1"; shift
  set -- --settings brand/notes.cmake "$@"
  [ "$language" = en ] || set -- "$@" --lang "$language"
  (cd "$scratch" && sh tree/scripts/run.sh "$@") >"$scratch/out-$language" 2>&1 ||
    fail "the preview in $language ended with $?: $(tail -5 "$scratch/out-$language")"
  [ ! -e "$scratch/tree/build-preview.log" ] || fail "the preview in $language left a log in the tree"
  demo="$scratch/tree/build-preview/demo"
  for picture in 1-installed-message 3-uninstalled-message 2-desktop; do
    if [ -s "$demo/$picture.png" ]; then cp "$demo/$picture.png" "$scratch/$picture-$language.png"
    else fail "the preview in $language gave no picture $picture"; fi
  done
}
# language | what its run must say, each a line of its own
says() {  # language, texts...
  language="$1"; shift
  for said in "$@"; do
    grep -qF -- "$said" "$scratch/out-$language" || fail "the preview in $language did not say '$said'"
  done
}
preview en
says en \
  "== 1. First start of the download: C:\\users\\root\\Downloads\\$brand_base.exe" \
  "[$brand_name] (information icon)" \
  "$brand_name is installed." \
  "A shortcut is now on your Desktop and in the Start Menu. Click OK to open the app." \
  "-- shortcut C:\\users\\root\\Desktop\\$brand_name.lnk" \
  "Description			: Ünïcode & Co." \
  "DisplayName\"=\"$brand_name\"" \
  "--app=$brand_url --user-data-dir=\"C:\\users\\root\\AppData\\Local\\$brand_base\\profile\" --window-size=900,700" \
  "$brand_name has been uninstalled." \
  "nothing: install folder, shortcuts and uninstall entry are gone"
! grep -q "Velmarinth\|skull" "$scratch/out-en" || fail "the preview spoke of the default build"
preview de --version 2.4.1
says de "== The display language: de (locale de_DE.UTF-8)" \
  "$brand_name ist bereit." \
  "Eine Verknüpfung ist jetzt auf Ihrem Desktop und im Startmenü." \
  "$brand_name wurde deinstalliert." \
  "DisplayVersion\"=\"2.4.1\"" \
  "nothing: install folder, shortcuts and uninstall entry are gone"
preview ja
says ja "== The display language: ja (locale ja_JP.UTF-8)" \
  "$brand_name をインストールしました。" \
  "$brand_name をアンインストールしました。"
# The desktop's shortcut: the brand's 32 px icon on the desktop's colour,
# found near the top left corner.
$python - "$scratch/2-desktop-en.png" "$scratch/brand/branded.ico" <<'PY' || fail "the desktop does not show the brand's icon"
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
