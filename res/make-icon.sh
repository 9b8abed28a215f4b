#!/bin/sh
# Regenerates app.ico from skull.svg: seven sizes rendered by rsvg-convert
# (Debian's librsvg2-bin), each re-packed as a bare PNG (8-bit RGBA, not
# interlaced, only IHDR, IDAT and IEND), compressed by zopfli (Debian's
# zopfli) and gathered by pack-icon.py --pack.
# The build uses the committed app.ico as it is and needs none of these tools.
set -eu
cd "$(dirname "$0")"
# Without zopfli the packer fails: zlib alone gives other bytes than app.ico's.
command -v zopfli >/dev/null || { echo "make-icon.sh needs zopfli: apt-get install zopfli" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" -f png -o "$work/$size.png" skull.svg
done
# The README's picture: the 256 and 32 pixel images side by side.
/usr/bin/convert -background white "$work/256.png" "$work/32.png" -gravity center +append \
  -define png:exclude-chunks=date,time icon-preview.png
/usr/bin/python3 pack-icon.py --pack app.ico "$work"/16.png "$work"/24.png "$work"/32.png \
  "$work"/48.png "$work"/64.png "$work"/128.png "$work"/256.png
