#!/bin/sh
# Every build setting is checked when the build is configured: each value
# below either passes or fails with the message that names the rule it broke.
# The icons are res/app.ico with one edit each: those the build can still
# make its seven images of pass, the others are refused.
# Usage: build_settings_test.sh <source-dir> <scratch-dir>
set -u
source_dir="$1"; scratch="$2"
failures=0
check_setting() {  # setting, expected ("ok" or a piece of the message), value
  setting="$1"; expected="$2"; url="$3"
  case "$setting" in
    AppUrl|AppVersion) out="$(cmake -D"$setting=$url" -P "$source_dir/cmake/AppSettings.cmake" 2>&1)"; rc=$? ;;
    *)  # Through a cache file, as a release's settings come: -D drops a value's end blanks.
      printf 'set(%s "%s" CACHE STRING "")\n' "$setting" "$(printf '%s' "$url" | sed 's/[\\"$]/\\&/g')" \
        >"$scratch.cache"
      out="$(cmake -C "$scratch.cache" -P "$source_dir/cmake/AppSettings.cmake" 2>&1)"; rc=$?
      rm -f "$scratch.cache" ;;
  esac
  if [ "$expected" = ok ]; then
    [ $rc -eq 0 ] && return
  else
    # CMake wraps a long message: its lines are joined, its blanks squeezed.
    [ $rc -ne 0 ] && printf '%s' "$out" | tr '\n' ' ' | tr -s ' ' | grep -q -- "$expected" && return
  fi
  echo "FAILED: $setting '$url' should give '$expected', gave (rc $rc): $out"
  failures=$((failures + 1))
}
# repeat text count: text, count times (a code point beyond U+FFFF is two UTF-16 units)
repeat() { i=0; while [ $i -lt "$2" ]; do printf '%s' "$1"; i=$((i + 1)); done; }
check() { check_setting AppUrl "$@"; }
version() { check_setting AppVersion "$@"; }
# The address: any path, a query, what the browser's command line and the
# shell take as they stand; nothing else.
while IFS='|' read -r expected url; do
  [ -n "$expected" ] && check "$expected" "$url"
done <<'ROWS'
ok|https://app.example.com/app
ok|https://example.org:8443/app
ok|https://ledger.example/
ok|https://ledger.example
ok|https://ledger.example/?source=desktop
ok|https://app.example.com/other/app/
ok|https://notes.example.com/start/?from=desktop&v=2%2B1&tag=a,b;c=d
ok|https://x.example/~me/(v2)/*!$'+@:x
ok|https://x.example/a%2fb%C3%A9
must be an https address|http://app.example.com/app
must be an https address|HTTPS://app.example.com/app
must be an https address|app.example.com/app
must have no fragment|https://app.example.com/app#top
must have no fragment|https://app.example.com/app?x=1#top
must name a host|https:///app
must name a host|https://user@app.example.com/app
must name a host|https://?x=1
must name a host|https://app.example.com:port/app
must not contain blanks|https://app.example.com/app --no-sandbox
must not contain blanks|https://app.example.com/app"
must not contain blanks|https://app.example.com/a\b
must hold only letters, digits|https://app.example.com/app?x=<y>
must hold only letters, digits|https://app.example.com/app?x=a|b
must hold only letters, digits|https://app.example.com/app^x
must hold only letters, digits|https://app.example.com/{x}
must hold only letters, digits|https://app.example.com/`x`
must hold only letters, digits|https://app.example.com/café
must hold % only before two hexadecimal digits|https://app.example.com/100%
must hold % only before two hexadecimal digits|https://app.example.com/%zz
must hold % only before two hexadecimal digits|https://app.example.com/%2
ROWS
check "must be at most 2048 characters long, not 2049" "https://a.example/$(repeat x 2031)"
check ok "https://a.example/$(repeat x 2030)"

version ok "1.0.0"
version ok "0"
version ok "2.10"
version ok "65535.65535.65535.65535"
version ok "10.0.19041.1"
version "one to four numbers, not 5" "1.2.3.4.5"
version "no leading zeros" "01.0"
version "no leading zeros" "1.00"
version "at most 65535" "65536"
version "at most 65535" "1.1000000"
version "at most 65535" "99999999999999999999"
version "nor have two in a row" "1..2"
version "must not begin or end with a dot" ".1"
version "must not begin or end with a dot" "1.0."
version "only digits and dots" ""
version "only digits and dots" "1.0-beta"
version "only digits and dots" "v1.0"
version "only digits and dots" "1. 0"

name() { check_setting AppName "$@"; }
base() { check_setting AppBaseName "$@"; }
publisher() { check_setting AppPublisher "$@"; }
package_id() { check_setting AppPackageId "$@"; }
icon() { check_setting AppIcon "$@"; }
copyright() { check_setting AppCopyright "$@"; }
license_url() { check_setting AppLicenseUrl "$@"; }
package_url() { check_setting AppPackageUrl "$@"; }
privacy_url() { check_setting AppPrivacyUrl "$@"; }
tags() { check_setting AppTags "$@"; }
moniker() { check_setting AppMoniker "$@"; }
smile="😀"
window() { check_setting AppWindowSize "$@"; }
about() { check_setting AppAboutUrl "$@"; }
help() { check_setting AppHelpUrl "$@"; }
description() { check_setting AppDescription "$@"; }
license() { check_setting AppLicense "$@"; }
name ok "Velmarinth Quorv"
name ok "Ünïcode & Co. Notes"
name ok "Notes (beta) 2, it's #1 @home; \$x"
name ok "中文"
name ok "$(printf '%064d' 0)"
name ok "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"
name "2 to 64 UTF-16 units long, not 65" "$(printf '%065d' 0)"
name "2 to 64 UTF-16 units long, not 65" "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀a"
name "2 to 64 UTF-16 units long, not 1" "N"
name "must be valid UTF-8" "$(printf 'Caf\351')"
name "must be valid UTF-8" "$(printf '\300\257x')"
name "must be valid UTF-8" "$(printf 'a\355\240\200')"
name "no control characters" "$(printf 'a\tb')"
name "no control characters" "$(printf 'a\302\205b')"
name "invisible or direction marks" "$(printf 'Notes\342\200\256exe.')"
name "no '%'" "100% Notes"
name "no '%'" "%USERNAME%"
for bad in "<" ">" ":" '"' "/" '\' "|" "?" "*"; do name "must hold none of" "a${bad}b"; done
name "must not begin or end with a blank" " Notes"
name "must not begin or end with a blank" "Notes "
name "must not end with a dot" "Notes."
name "must not be a device name" "CON"
name "must not be a device name" "con.txt"
name "must not be a device name" "Nul"
name "must not be a device name" "COM1"
name "must not be a device name" "lpt9.notes"
name "must not be a device name" "AUX .txt"
name ok "CONSOLE"
name ok "COM10"

base ok "VelmarinthQuorv"
base ok "Acme-Notes_2"
base ok "9Lives"
base ok "$(printf 'A%.0s' $(seq 32))"
base "2 to 32 characters long, not 33" "$(printf 'A%.0s' $(seq 33))"
base "2 to 32 characters long, not 1" "A"
base "only A-Z, a-z, 0-9" "Acme Notes"
base "only A-Z, a-z, 0-9" "Acme.Notes"
base "only A-Z, a-z, 0-9" "Acme%Notes"
base "only A-Z, a-z, 0-9" "Acme&Notes"
base "only A-Z, a-z, 0-9" "Ünïcode"
base "begin with a letter or a digit" "-Notes"
base "begin with a letter or a digit" "_Notes"
base "must not be a device name" "CON"
base "must not be a device name" "com7"
base "holds for others" "Temp"
base "holds for others" "microsoft"
base "holds for others" "Packages"
base "holds for others" "Programs"
base "holds for others" "Google"

publisher ok "Velmarinth Quorv Productions"
publisher ok "Acme, Inc."
publisher ok 'Ünïcode & Co. "Quoted" \ back'
publisher ok "$(printf '%0128d' 0)"
publisher "2 to 128 UTF-16 units long, not 129" "$(printf '%0129d' 0)"
publisher "must be valid UTF-8" "$(printf 'Acme \377')"
publisher "no control characters" "$(printf 'Acme\nInc')"

package_id ok "Acme.Notes"
package_id ok "AcmeInc.Notes.Beta"
package_id ok "Ünïcode.Notes"
package_id "parts must be 1 to 32 characters long, not 0" "Acme,Inc..AcmeNotes"
package_id "parts must be 1 to 32 characters long, not 33" "$(printf 'A%.0s' $(seq 33)).Notes"
package_id "2 to 8 parts" "AcmeNotes"
package_id "2 to 8 parts" "a.b.c.d.e.f.g.h.i"
package_id "no blanks" "Acme Inc.Notes"
package_id "no blanks" "$(printf 'Acme\302\240Inc.Notes')"
package_id "no blanks" "Acme:Inc.Notes"

# The identifier derived from ordinary publishers matches the package manager's pattern.
derived() {  # publisher, expected identifier
  out="$(cmake -DAppPublisher="$1" -DAppBaseName=AcmeNotes -P "$source_dir/cmake/AppSettings.cmake" 2>&1)"
  got="$(printf '%s\n' "$out" | sed -n 's/^-- AppPackageId derived: //p')"
  if [ "$got" != "$2" ] || ! cmake -DAppPackageId="$got" -P "$source_dir/cmake/AppSettings.cmake" >/dev/null 2>&1; then
    echo "FAILED: AppPublisher '$1' should give the identifier '$2', a valid one; gave '$got': $out"
    failures=$((failures + 1))
  fi
}
derived "Velmarinth Quorv Productions" "VelmarinthQuorvProductions.AcmeNotes"
derived "Acme, Inc." "AcmeInc.AcmeNotes"
derived "Acme Co. Ltd." "AcmeCoLtd.AcmeNotes"
derived "Ünïcode & Co." "ÜnïcodeCo.AcmeNotes"
derived "A/B: \"C\" <D>" "ABCD.AcmeNotes"

# Icons: res/app.ico, and copies with one rule broken each.
icons="$scratch.icons"; rm -rf "$icons"; mkdir -p "$icons"
/usr/bin/python3 - "$source_dir/res/app.ico" "$icons" <<'PY'
import struct, sys, zlib
source, out = sys.argv[1], sys.argv[2]
data = bytearray(open(source, "rb").read())
entry = lambda i: 6 + 16 * i
offset = lambda i: struct.unpack_from("<I", data, entry(i) + 12)[0]
def save(name, content):
    open(out + "/" + name, "wb").write(bytes(content))
bitmap = bytearray(data); bitmap[offset(0):offset(0) + 8] = struct.pack("<IiI", 40, 16, 32)[:8]
save("bitmap.ico", bitmap)
six = bytearray(data); six[4] = 6
save("six.ico", six)
order = bytearray(data); order[entry(0):entry(0) + 2], order[entry(1):entry(1) + 2] = data[entry(1):entry(1) + 2], data[entry(0):entry(0) + 2]
save("order.ico", order)
rgb = bytearray(data); rgb[offset(0) + 8 + 8 + 9] = 2
save("rgb.ico", rgb)
text = struct.pack(">I", 5) + b"tEXt" + b"a\0bcd" [:5] + struct.pack(">I", zlib.crc32(b"tEXta\0bcd"[:9]))
extra = bytearray(data); at = offset(0) + 8 + 25
extra[at:at] = text
size = struct.unpack_from("<I", extra, entry(0) + 8)[0]
struct.pack_into("<I", extra, entry(0) + 8, size + len(text))
for i in range(1, 7):
    struct.pack_into("<I", extra, entry(i) + 12, offset(i) + len(text))
save("extra.ico", extra)
critical = bytearray(extra); critical[at + 4:at + 8] = b"ABCD"
struct.pack_into(">I", critical, at + 8 + 5, zlib.crc32(b"ABCDa\0bcd"))
save("critical.ico", critical)
save("truncated.ico", data[:-100])
save("empty.ico", struct.pack("<HHH", 0, 1, 0))
save("drawing.svg", b'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256"/>')
PY
icon ok "$source_dir/res/app.ico"
icon ok "res/app.ico"
icon ok "$source_dir/tests/fixtures/branded.ico"
icon ok "$icons/order.ico"
icon ok "$icons/extra.ico"
icon "must name a PNG or an .ico file" "$icons/none.ico"
icon "entry of 16 x 16 cannot be read" "$icons/bitmap.ico"
icon "no image of 256 x 256 pixels or more (its largest is 128 x 128)" "$icons/six.ico"
icon "the chunk IHDR is damaged" "$icons/rgb.ico"
icon "the chunk ABCD is one that no icon reader knows" "$icons/critical.ico"
icon "truncated" "$icons/truncated.ico"
icon "holds no image" "$icons/empty.ico"
icon "is neither (a drawing: render it to a PNG" "$icons/drawing.svg"
icon "give a square PNG of at least 256 x 256 pixels, or an .ico holding a 256 x 256 image" "$icons/rgb.ico"
# An icon that will do is said to; the packer of the committed icon takes
# the seven sizes in order and no other (before it looks for zopfli).
out="$(cmake -DAppIcon="$icons/order.ico" -P "$source_dir/cmake/AppSettings.cmake" 2>&1)"
printf '%s' "$out" | grep -q "AppIcon '$icons/order.ico' will do: the program's icon is made of it at 16, 24, 32, 48, 64, 128, 256 pixels" ||
  { echo "FAILED: an icon that will do is not said to: $out"; failures=$((failures + 1)); }
/usr/bin/convert -size 16x16 xc:red PNG32:"$icons/16.png" && /usr/bin/convert -size 24x24 xc:red PNG32:"$icons/24.png" ||
  { echo "FAILED: no PNGs made"; failures=$((failures + 1)); }
for sizes in "16" "24 16" "16 24 24 24 24 24 24"; do
  set --; for size in $sizes; do set -- "$@" "$icons/$size.png"; done
  out="$(/usr/bin/python3 "$source_dir/res/pack-icon.py" --pack "$icons/packed.ico" "$@" 2>&1)" ||
    printf '%s' "$out" | grep -q "takes the images of 16, 24, 32, 48, 64, 128, 256 pixels in that order, not $(printf '%s' "$sizes" | sed 's/ /, /g')" ||
    { echo "FAILED: --pack of $sizes pixels should be refused by its sizes: $out"; failures=$((failures + 1)); }
  [ ! -e "$icons/packed.ico" ] || { echo "FAILED: --pack of $sizes pixels wrote an icon"; failures=$((failures + 1)); }
done
rm -rf "$icons"

window ok "1200,850"
window ok "200,200"
window ok "16384,16384"
window "each be 200 to 16384" "199,850"
window "each be 200 to 16384" "1200,16385"
window "each be 200 to 16384" "1200,999999"
window "must be W,H" "1200x850"
window "must be W,H" "1200, 850"
window "must be W,H" "01200,850"
window "must be W,H" ""

for link in about help license_url package_url privacy_url; do
  $link ok ""
  $link ok "https://acme.example.com/notes"
  $link "empty or an https address" "http://acme.example.com"
  $link "empty or an https address" "acme.example.com"
  $link "must not contain blanks, quotes or backslashes" "https://acme.example.com/a b"
  $link "must not contain blanks, quotes or backslashes" 'https://acme.example.com/a"b'
  $link "must not contain blanks, quotes or backslashes" 'https://acme.example.com\a'
  $link ok "https://$(repeat a 2040)"
  $link "9 to 2048 UTF-16 units long, not 2049" "https://$(repeat a 2041)"
done
description ok "Notes for Acme's teams."
description "3 to 256 code points long, not 2" "ab"
description "3 to 256 code points long, not 257" "$(printf '%0257d' 0)"
description "no control characters" "$(printf 'two\nlines')"
license ok "MIT"
license "3 to 512 code points long, not 513" "$(printf '%0513d' 0)"
license "3 to 512 code points long, not 2" "no"
# The manifest's lengths, at their edges in code points: U+1F600 is one code
# point, two UTF-16 units.
name "2 to 256 code points long, not 1" "$smile"
name ok "$smile$smile"
publisher "2 to 256 code points long, not 1" "$smile"
publisher ok "$smile$smile"
package_id ok "$(repeat "$smile" 32).$(repeat "$smile" 32).$(repeat "$smile" 32).$(repeat "$smile" 29)"
package_id "1 to 128 code points long, not 129" "$(repeat "$smile" 32).$(repeat "$smile" 32).$(repeat "$smile" 32).$(repeat "$smile" 30)"
description ok "$(repeat "$smile" 3)"
description "3 to 256 code points long, not 2" "$(repeat "$smile" 2)"
description ok "$(repeat "$smile" 256)"
description "3 to 256 code points long, not 257" "$(repeat "$smile" 257)"
license ok "$(repeat "$smile" 3)"
license "3 to 512 code points long, not 2" "$(repeat "$smile" 2)"
license ok "$(repeat "$smile" 512)"
license "3 to 512 code points long, not 513" "$(repeat "$smile" 513)"
copyright ok ""
copyright ok "© 2026 Quay & Co."
copyright ok "$(repeat "$smile" 3)"
copyright "3 to 512 code points long, not 2" "$(repeat "$smile" 2)"
copyright ok "$(repeat "$smile" 512)"
copyright "3 to 512 code points long, not 513" "$(repeat "$smile" 513)"
copyright "no control characters" "$(printf '2026\nQuay')"
moniker ok ""
moniker ok "harbor-tickets"
moniker ok "$(repeat "$smile" 40)"
moniker "1 to 40 code points long, not 41" "$(repeat "$smile" 41)"
moniker "must hold no blanks" "harbor tickets"
tags ok ""
tags ok "tickets;ferry;harbor"
tags ok "$(repeat "$smile" 40);tickets"
tags "1 to 40 code points long, not 41" "tickets;$(repeat "$smile" 41)"
tags ok "a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p"
tags "at most 16 tags, not 17" "a;b;c;d;e;f;g;h;i;j;k;l;m;n;o;p;q"
tags "no empty tag" "tickets;;ferry"
tags "no empty tag" "tickets;"
tags "each tag once, not 'ferry' twice" "ferry;tickets;ferry"
tags "must hold no blanks" "tickets;ferry boat"
tags "no control characters" "$(printf 'a\tb')"

# The messages' languages, and the publisher's own words for them, given in a
# file of lines "<tag> <key> = text".
languages() { check_setting AppLanguages "$@"; }
languages ok "en"
languages ok "de;fr;ar"
languages ok "all"
languages "must name shipped languages" "xx"
languages "must name shipped languages" "DE"
languages "must name each language once" "de;fr;de"
own_words() {  # expected, the file's one line (AppLanguages en;de)
  printf '# the publisher'"'"'s words\n%s\n' "$2" >"$scratch.words"
  printf 'set(AppLanguages "en;de" CACHE STRING "")\nset(AppMessages "%s" CACHE STRING "")\n' "$scratch.words" \
    >"$scratch.cache"
  out="$(cmake -C "$scratch.cache" -P "$source_dir/cmake/AppSettings.cmake" 2>&1)"; rc=$?
  rm -f "$scratch.cache" "$scratch.words"
  if [ "$1" = ok ]; then
    [ $rc -eq 0 ] && return
  else
    [ $rc -ne 0 ] && printf '%s' "$out" | tr '\n' ' ' | grep -q -- "$1" && return
  fi
  echo "FAILED: AppMessages line '$2' should give '$1', gave (rc $rc): $out"
  failures=$((failures + 1))
}
own_words ok "de uninstalled = {name} ist weg."
own_words ok "en on_desktop = {icon} waits on your Desktop."
own_words "de uninstalled must hold {name} 1 times, not 0" "de uninstalled = Weg."
own_words "en on_desktop must hold {icon} 1 times, not 2" "en on_desktop = {icon} and {icon}."
own_words "en copy_failed must hold {name} 0 times, not 1" "en copy_failed = {name} failed."
own_words "must hold no placeholder but {name} and {icon}" "en not_removed = {name} {app} stays."
own_words "must hold no control characters" "$(printf 'en uninstalled = {name}\tis gone.')"
own_words "must hold no '%' or ';'" "en copy_failed = 100% failed."
own_words "must be 1 to 300 UTF-16 units long, not 301" "en copy_failed = $(printf '%0301d' 0)"
own_words ok "de description = Notizen in ihrem eigenen Fenster."
own_words "de description must be 3 to 256 UTF-16 units long, not 2" "de description = ab"
own_words "de description must hold no control characters" "$(printf 'de description = Zwei\tTeile')"
own_words "AppMessages' lines must be" "fr uninstalled = {name} est parti."
own_words "AppMessages' lines must be" "en goodbye = {name} says goodbye."
# What a refusal of the words names: a language not shipped before any line
# of the words (their tags are judged by it), and where the file was looked for.
printf 'de description = Notizen.\n' >"$scratch.words"
while IFS='|' read -r expected languages words; do
  out="$(cmake -DAppLanguages="$languages" -DAppMessages="$words" -P "$source_dir/cmake/AppSettings.cmake" 2>&1)" &&
    expected="(accepted)"
  printf '%s' "$out" | tr '\n' ' ' | tr -s ' ' | grep -q -F -- "$expected" ||
    { echo "FAILED: AppLanguages '$languages' with '$words' should give '$expected': $out"; failures=$((failures + 1)); }
done <<ROWS
AppLanguages must name shipped languages|en;de-DE|$scratch.words
AppMessages must name a file: 'nowhere-words.txt' (looked for $source_dir/nowhere-words.txt)|en|nowhere-words.txt
ROWS
rm -f "$scratch.words"
# Each text may be 300 units long, but not the installed message all of
# them make together.
long_words="$(printf '%0290d' 0)"
printf 'en installed = {name} %s\nen on_desktop_and_start_menu = {icon} %s\nen open_app = %s\nen skull_icon = %s\n' \
  "$long_words" "$long_words" "$long_words" "$long_words" >"$scratch.words"
printf 'set(AppMessages "%s" CACHE STRING "")\n' "$scratch.words" >"$scratch.cache"
out="$(cmake -C "$scratch.cache" -P "$source_dir/cmake/AppSettings.cmake" 2>&1)"
rm -f "$scratch.cache" "$scratch.words"
printf '%s' "$out" | grep -q "en's installed message must be at most 1023 UTF-16 units long" ||
  { echo "FAILED: an installed message too long for its box was not refused: $out"; failures=$((failures + 1)); }
# Every language's texts together within the 16 bits their starts are held
# in: three long texts in every language are too many.
long_words="$(printf '%0280d' 0 | sed 's/0/漢/g')"
for file in "$source_dir"/res/languages/*.txt; do
  tag="$(basename "$file" .txt)"
  printf '%s copy_failed = %s\n%s record_failed = %s\n%s still_open = {name} %s\n' \
    "$tag" "$long_words" "$tag" "$long_words" "$tag" "$long_words"
done >"$scratch.words"
printf 'set(AppLanguages "all" CACHE STRING "")\nset(AppMessages "%s" CACHE STRING "")\n' "$scratch.words" >"$scratch.cache"
out="$(cmake -C "$scratch.cache" -P "$source_dir/cmake/AppSettings.cmake" 2>&1)"
rm -f "$scratch.cache" "$scratch.words"
printf '%s' "$out" | grep -q "The messages of AppLanguages must be at most 65535 bytes of UTF-8 in all" ||
  { echo "FAILED: texts past 65535 bytes were not refused: $out"; failures=$((failures + 1)); }
languages_file_missing="$(printf 'set(AppMessages "%s" CACHE STRING "")\n' "$scratch.none" >"$scratch.cache";
  cmake -C "$scratch.cache" -P "$source_dir/cmake/AppSettings.cmake" 2>&1)"
rm -f "$scratch.cache"
printf '%s' "$languages_file_missing" | grep -q "AppMessages must name a file" ||
  { echo "FAILED: a missing AppMessages file was not refused: $languages_file_missing"; failures=$((failures + 1)); }

# Every shipped language file complete: each message given, each with its
# placeholders, and its locale ("all" reads and checks them all, above); a file with one
# message missing, or its placeholder lost, is refused by name.
rm -rf "$scratch.tree"; mkdir -p "$scratch.tree"
cp -r "$source_dir/cmake" "$source_dir/res" "$scratch.tree/"
for file in "$source_dir"/res/languages/*.txt; do
  tag="$(basename "$file" .txt)"
  grep -v '^still_open = ' "$file" >"$scratch.tree/res/languages/$tag.txt"
  out="$(cmake -DAppLanguages="$tag" -P "$scratch.tree/cmake/AppSettings.cmake" 2>&1)"
  printf '%s' "$out" | grep -q "res/languages/$tag.txt must give still_open" ||
    { echo "FAILED: $tag.txt without still_open was not refused: $out"; failures=$((failures + 1)); }
  sed 's/^\(uninstalled = .*\){name}/\1/' "$file" >"$scratch.tree/res/languages/$tag.txt"
  out="$(cmake -DAppLanguages="$tag" -P "$scratch.tree/cmake/AppSettings.cmake" 2>&1)"
  printf '%s' "$out" | grep -q "$tag uninstalled must hold {name} 1 times, not 0" ||
    { echo "FAILED: $tag.txt without {name} in uninstalled was not refused: $out"; failures=$((failures + 1)); }
  grep -v '^locale = ' "$file" >"$scratch.tree/res/languages/$tag.txt"
  out="$(cmake -DAppLanguages="$tag" -P "$scratch.tree/cmake/AppSettings.cmake" 2>&1)"
  printf '%s' "$out" | grep -q "res/languages/$tag.txt must give its locale" ||
    { echo "FAILED: $tag.txt without its locale was not refused: $out"; failures=$((failures + 1)); }
  cp "$file" "$scratch.tree/res/languages/$tag.txt"
  out="$(cmake -DAppLanguages="$tag" -P "$scratch.tree/cmake/AppSettings.cmake" 2>&1)" ||
    { echo "FAILED: $tag.txt as shipped was refused: $out"; failures=$((failures + 1)); }
done
rm -rf "$scratch.tree"

# The same check guards a real configure, before any compiler is looked for.
rm -rf "$scratch"
out="$(cmake -S "$source_dir" -B "$scratch" -DAppUrl="https://app.example.com/app?x#y" 2>&1)"; rc=$?
if [ $rc -eq 0 ] || ! printf '%s' "$out" | grep -q "must have no fragment"; then
  echo "FAILED: configuring with a fragment was not refused: $out"
  failures=$((failures + 1))
fi
rm -rf "$scratch"
out="$(cmake -S "$source_dir" -B "$scratch" -DAppVersion=1.02 2>&1)"; rc=$?
if [ $rc -eq 0 ] || ! printf '%s' "$out" | grep -q "no leading zeros"; then
  echo "FAILED: configuring with the version 1.02 was not refused: $out"
  failures=$((failures + 1))
fi
rm -rf "$scratch"
out="$(cmake -S "$source_dir" -B "$scratch" -DAppBaseName=Temp 2>&1)"; rc=$?
if [ $rc -eq 0 ] || ! printf '%s' "$out" | grep -q "holds for others"; then
  echo "FAILED: configuring with the base name Temp was not refused: $out"
  failures=$((failures + 1))
fi
rm -rf "$scratch"
[ $failures -eq 0 ] && echo "all cases of every setting behaved" && exit 0
exit 1
