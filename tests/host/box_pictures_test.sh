#!/bin/sh
# The boxes draw Chinese, Japanese and Korean, not empty squares: the all
# languages build's install box in Japanese, pictured on the bench's display
# with the machine's fonts, differs from the same box pictured with every
# font that covers Japanese rejected (the machine's fontconfig otherwise),
# where each of its characters is the same empty square.
# Usage: box_pictures_test.sh <bench-dir> <wine-run> <boxctl.exe> <program.exe> <locales-dir> <scratch-dir>
set -u
bench="$1"; wine_run="$2"; boxctl="$3"; program="$4"; locales="$5"; scratch="$6"
bench_fault() { echo "FAILED (the bench, not the program): $*"; exit 1; }
rm -rf "$scratch"; mkdir -p "$scratch"
cat >"$scratch/without-japanese.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include>/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><pattern><patelt name="lang"><string>ja</string></patelt></pattern></rejectfont></selectfont>
</fontconfig>
CONF
FONTCONFIG_FILE="$scratch/without-japanese.conf" fc-list :lang=ja | grep -q . &&
  bench_fault "fontconfig did not reject the fonts that cover Japanese"
drive_c="$bench/prefix/drive_c"
mkdir -p "$drive_c/bench/pictures"
cp "$program" "$drive_c/bench/pictures/setup.exe"
DISPLAY="$(cat "$bench/display")"; export DISPLAY
# The install box of the display language $1, with the fonts of the
# fontconfig file $2 ("": the machine's, FONTCONFIG_FILE unset: an empty one
# is no configuration at all), pictured into $3.png.
picture() {
  (if [ -n "$2" ]; then export FONTCONFIG_FILE="$2"; else unset FONTCONFIG_FILE; fi
   LANG="$1" LC_ALL="$1" LOCPATH="$locales" exec sh "$wine_run" "$bench" "$drive_c/bench/pictures/setup.exe") \
    >/dev/null 2>&1 & run=$!
  sh "$wine_run" "$bench" "$boxctl" wait >"$scratch/$3.txt" 2>&1 ||
    { kill $run 2>/dev/null; bench_fault "no box in $1 within the bench's patience: $(cat "$scratch/$3.txt")"; }
  # Drawn once the box is up: the picture after a moment, then it is answered.
  sleep 1
  import -window root "$scratch/$3.png" || bench_fault "import could not picture the display $DISPLAY"
  sh "$wine_run" "$bench" "$boxctl" ok >/dev/null 2>&1
  wait $run
}
picture ja_JP.UTF-8 "" ja
picture ja_JP.UTF-8 "$scratch/without-japanese.conf" ja-squares
grep -q 'インストールしました' "$scratch/ja.txt" || bench_fault "the box is not the Japanese one: $(cat "$scratch/ja.txt")"
# compare prints the count of differing pixels, a large one as 1.2e+06.
differing="$(compare -metric AE "$scratch/ja.png" "$scratch/ja-squares.png" null: 2>&1 | awk '{ printf "%d", $1 }')"
if [ "${differing:-0}" -gt 500 ]; then
  echo "the Japanese box draws its words: $differing pixels differ from its empty squares"
  rm -rf "$scratch"
  exit 0
fi
echo "FAILED: the Japanese box draws as it does with no font for Japanese, empty squares ($differing pixels" \
  "differ; fonts-noto-cjk, scripts/setup-debian.sh): $scratch/ja.png, $scratch/ja-squares.png"
exit 1
