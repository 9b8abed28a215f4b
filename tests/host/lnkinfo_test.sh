#!/bin/sh
# An independent reader (liblnk's lnkinfo) reads the desktop shortcut that
# the install test left in C:\bench\artifacts\<base name>, with the paths it
# expected and the publisher as its description.
# Usage: lnkinfo_test.sh <the install test's bench-dir> <AppBaseName> <AppPublisher>
# (bench/with-copy keeps C:\bench\artifacts as <bench-dir>/artifacts once the
# test passed; a bench kept whole has it in its prefix)
set -u
artifacts="$1/artifacts/$2"; publisher="$3"
[ -d "$artifacts" ] || artifacts="$1/prefix/drive_c/bench/artifacts/$2"
link="$artifacts/desktop.lnk"
[ -f "$link" ] || { echo "FAILED: no shortcut at $link (did install_test run?)"; exit 1; }
program="$(sed -n 1p "$artifacts/desktop.expected")"
folder="$(sed -n 2p "$artifacts/desktop.expected")"
info="$(lnkinfo "$link")" || { echo "FAILED: lnkinfo cannot read $link"; exit 1; }
failures=0
expect() {  # field, value
  line="$(printf '%s\n' "$info" | grep -m1 -F "$1" | sed 's/^[^:]*: *//')"
  if [ "$line" != "$2" ]; then
    echo "FAILED: $1 is '$line', expected '$2'"; failures=$((failures + 1))
  fi
}
expect "Description" "$publisher"
expect "Working directory" "$folder"
expect "Icon location" "$program"
expect "Local path" "$program"
if printf '%s\n' "$info" | grep -q "Command line arguments"; then
  echo "FAILED: the shortcut carries arguments"; failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "lnkinfo reads the shortcut as written" && exit 0
printf '%s\n' "$info"
exit 1
