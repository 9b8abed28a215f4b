#!/bin/sh
# The icons publishers bring, each made here from one drawn picture by the
# usual tools: every usable one builds into an image whose icon group
# image_test.py finds right (seven bare PNG entries of 16 to 256 pixels),
# showing the picture at 16 and 256 pixels, the same bytes when built again;
# the others stop the configure with what to give instead.
# Usage: icon_sources_test.sh <source-dir> <scratch-dir> <toolchain-file>
set -u
source_dir="$1"; scratch="$2"; toolchain="$3"
python=/usr/bin/python3; convert=/usr/bin/convert
failures=0
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }
rm -rf "$scratch"; mkdir -p "$scratch/icons"
cd "$scratch/icons" || exit 1

# The picture: a rounded square, a disc and a triangle on a clear ground.
no_time="-define png:exclude-chunks=date,time"
$convert -size 512x512 xc:none -fill '#1e6fd9' -draw 'roundrectangle 32,32 480,480 80,80' \
  -fill white -draw 'circle 256,256 256,120' -fill '#f2b705' -draw 'polygon 256,150 330,330 182,330' \
  $no_time drawn.png || exit 1
for size in 16 32 48 100 256; do $convert drawn.png -resize "${size}x$size" $no_time "$size.png"; done
$convert drawn.png -resize '300x200!' wide.png
$convert 256.png -colors 64 PNG8:palette.png                 # colour type 3, tRNS
$convert 256.png 256-tagged.png                              # 16 bits, gAMA, cHRM, bKGD, tEXt
$convert 256.png one.ico                                     # one PNG entry
$convert drawn.png -define icon:auto-resize=256,128,64,48,32,16 auto.ico  # the largest first
$convert 16.png 32.png 48.png 256.png bitmaps.ico            # bitmaps below 256
icotool -c -o icotool.ico 16.png 32.png 48.png 256.png       # bitmaps, the 256 too
icotool -c --raw=palette.png -o icotool-raw-palette.ico 16.png 32.png
icotool -c --raw=256-tagged.png -o icotool-raw-tagged.ico 16.png 48.png
$python -c "from PIL import Image; Image.open('drawn.png').save('pillow.ico', \
  sizes=[(16, 16), (32, 32), (48, 48), (256, 256)])"         # planes 0
for made in palette.png 256-tagged.png one.ico auto.ico bitmaps.ico icotool.ico \
            icotool-raw-palette.ico icotool-raw-tagged.ico pillow.ico; do
  [ -s "$made" ] || fail "the tool did not make $made"
done

build="$scratch/build"
cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_TESTING=OFF -DAppIcon="$scratch/icons/one.ico" >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; echo "FAILED: the first configure"; exit 1; }
program="$build/$(sed -n 's/^AppBaseName=//p' "$build/generated/app_settings.txt").exe"

# The image's 16 and 256 pixel icons against the picture resized by Pillow,
# both seen on grey: the mean difference of each colour at most 10 of 255.
shows_picture() {
  $python - "$1" "$scratch/icons/drawn.png" <<'PY'
import io, sys
import pefile
from PIL import Image, ImageChops, ImageStat
pe = pefile.PE(sys.argv[1])
icons = next(t for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if t.id == pefile.RESOURCE_TYPE["RT_ICON"])
data = {e.id: pe.get_data(e.directory.entries[0].data.struct.OffsetToData,
                          e.directory.entries[0].data.struct.Size) for e in icons.directory.entries}
drawn = Image.open(sys.argv[2]).convert("RGBA")
for icon_id, size in ((1, 16), (7, 256)):
    shown = Image.open(io.BytesIO(data[icon_id])).convert("RGBA")
    expected = drawn.resize((size, size), Image.LANCZOS)
    grey = Image.new("RGBA", (size, size), (128, 128, 128, 255))
    seen = [Image.alpha_composite(grey, image).convert("RGB") for image in (shown, expected)]
    mean = max(ImageStat.Stat(ImageChops.difference(*seen)).mean)
    if shown.size != (size, size) or mean > 10:
        sys.exit(f"the {size} px icon is {shown.size}, differs from the picture by {mean:.1f}")
    print(f"{size} px: {mean:.1f}", end="; ")
PY
}

# name | expected ("ok" or a piece of the configure's message) | icon
rows="
palette-png | ok | palette.png
tagged-png | ok | 256-tagged.png
512-png | ok | drawn.png
256-png | ok | 256.png
imagemagick-one | ok | one.ico
imagemagick-auto-resize | ok | auto.ico
imagemagick-bitmaps | ok | bitmaps.ico
icotool-bitmaps | ok | icotool.ico
icotool-raw-palette | ok | icotool-raw-palette.ico
icotool-raw-tagged | ok | icotool-raw-tagged.ico
pillow | ok | pillow.ico
100-png | is 100 x 100 pixels, smaller than 256 x 256; give a square PNG | 100.png
wide-png | is 300 x 200 pixels, not square; give a square PNG | wide.png
"
for round in first second; do
  printf '%s\n' "$rows" | while IFS='|' read -r name expected icon; do
    name="$(echo $name)"; expected="$(echo $expected)"; icon="$(echo $icon)"
    [ -n "$name" ] || continue
    out="$(cmake -DAppIcon="$scratch/icons/$icon" "$build" 2>&1)"; rc=$?
    if [ "$expected" != ok ]; then
      message="$(printf '%s' "$out" | tr '\n' ' ' | tr -s ' ')"
      if [ $rc -eq 0 ] || ! printf '%s' "$message" | grep -qF -- "$expected"; then
        echo "FAILED: $name: should be refused with '$expected', gave (rc $rc): $out"
      else
        echo "$name: refused"
      fi
      continue
    fi
    if [ $rc -ne 0 ]; then echo "FAILED: $name: refused: $out"; continue; fi
    if ! built="$(cmake --build "$build" --target VelmarinthQuorv 2>&1)"; then
      echo "FAILED: $name: the build: $built"; continue
    fi
    checked="$($python "$source_dir/tests/host/image_test.py" "$program" 2>&1)" ||
      echo "FAILED: $name: image_test: $checked"
    shown="$(shows_picture "$program" 2>&1)" || echo "FAILED: $name: $shown"
    sum="$(sha256sum <"$program" | cut -d' ' -f1)"
    if [ "$round" = first ]; then
      echo "$sum" >"$scratch/$name.sum"
      echo "$name: built, $(wc -c <"$build/generated/app.ico") bytes of icon; differences $shown"
    elif [ "$sum" != "$(cat "$scratch/$name.sum")" ]; then
      echo "FAILED: $name: built again, another image ($sum, first $(cat "$scratch/$name.sum"))"
    fi
  done >>"$scratch/results"
done
cat "$scratch/results"
failures=$((failures + $(grep -c '^FAILED' "$scratch/results")))
[ $failures -eq 0 ] || exit 1
rm -rf "$scratch"
echo "every icon built twice to the same image or was refused with what to give"
