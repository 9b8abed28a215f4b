#!/bin/sh
# Points an image's load-configuration directory at its _load_config_used, as
# lld does by itself and GNU ld 2.40 does not, and its import directory at the
# import descriptors that cmake/image.ld puts inside .rdata: the symbols'
# addresses and sizes come from GNU ld's link map, the image base from the
# image's own header.
# GNU ld also writes the image's checksum, which is then made again over the
# patched image (a signature's removal gives back an image with it).
# Usage: load-config-directory.sh IMAGE MAP
# A failure removes the image, so that no build goes on with one that lacks it.
set -eu
image=$1 map=$2
trap 'rm -f "$image"; echo "load-config-directory.sh: $image not patched, removed" >&2' EXIT

# In the map:  .rdata$_load_config_used
#                 0x0000000140004000      0x140 <object>
#                 0x0000000140004000                _load_config_used
address=$(sed -n 's/^ *0x\([0-9a-fA-F]*\) *_load_config_used$/\1/p' "$map")
size=$(sed -n '/^ *\.rdata\$_load_config_used$/{n;s/^ *0x[0-9a-fA-F]* *0x\([0-9a-fA-F]*\) .*/\1/p;}' "$map")
[ -n "$address" ] && [ -n "$size" ] || { echo "no _load_config_used in $map" >&2; exit 1; }
# The import descriptors lie inside .rdata (cmake/image.ld), where GNU ld does
# not look for them: their directory is set from the script's two symbols.
descriptors=$(sed -n 's/^ *0x\([0-9a-fA-F]*\) *__import_descriptors_start = \.$/\1/p' "$map")
descriptors_end=$(sed -n 's/^ *0x\([0-9a-fA-F]*\) *__import_descriptors_end = \.$/\1/p' "$map")
[ -n "$descriptors" ] && [ -n "$descriptors_end" ] || { echo "no import descriptors in $map" >&2; exit 1; }

u32() { od -An -tu4 -j"$1" -N4 "$image" | tr -d ' '; }
u64() { od -An -tu8 -j"$1" -N8 "$image" | tr -d ' '; }
header=$(u32 60)                        # e_lfanew: the PE signature
[ "$(u32 "$header")" -eq 17744 ] || { echo "$image: no PE signature" >&2; exit 1; }  # "PE\0\0"
optional=$((header + 24))
[ "$(od -An -tu2 -j"$optional" -N2 "$image" | tr -d ' ')" -eq 523 ] ||   # 0x20B: PE32+
  { echo "$image: not PE32+" >&2; exit 1; }
base=$(u64 $((optional + 24)))
rva=$((0x$address - base))
directory=$((optional + 112 + 10 * 8))  # IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG

le32() {
  value=$1
  for _ in 1 2 3 4; do
    printf "\\$(printf %03o $((value & 255)))"
    value=$((value >> 8))
  done
}
{ le32 "$rva"; le32 $((0x$size)); } | dd of="$image" bs=1 seek="$directory" conv=notrunc status=none
imports=$((optional + 112 + 1 * 8))     # IMAGE_DIRECTORY_ENTRY_IMPORT
{ le32 $((0x$descriptors - base)); le32 $((0x$descriptors_end - 0x$descriptors)); } |
  dd of="$image" bs=1 seek="$imports" conv=notrunc status=none

# The platform's checksum: the image's 16-bit words with the checksum field as
# 0, summed with the carry folded back in, plus the file's length.
checksum=$((optional + 64))
length=$(wc -c <"$image")
sum=$(od -An -v -tu2 "$image" | awk -v field=$((checksum / 2)) -v bytes="$length" '
  { for (i = 1; i <= NF; i++) { if (n != field && n != field + 1) { s += $i; s = s % 65536 + int(s / 65536) } n++ } }
  END { printf "%d", s + bytes }')
le32 "$sum" | dd of="$image" bs=1 seek="$checksum" conv=notrunc status=none
trap - EXIT
