#!/bin/sh
# Two benches that start their displays at the same moment get two displays.
# Usage: display_test.sh <display-script> <scratch-dir>
set -u
display="$1"; scratch="$2"
rm -rf "$scratch"; mkdir -p "$scratch/a" "$scratch/b"
trap 'sh "$display" stop "$scratch/a"; sh "$display" stop "$scratch/b"; rm -rf "$scratch"' EXIT
sh "$display" start "$scratch/a" & a=$!
sh "$display" start "$scratch/b" & b=$!
wait $a; ra=$?; wait $b; rb=$?
[ $ra -eq 0 ] && [ $rb -eq 0 ] || { echo "FAILED: a display did not start ($ra, $rb)"; exit 1; }
da="$(cat "$scratch/a/display")"; db="$(cat "$scratch/b/display")"
[ -n "$da" ] && [ "$da" != "$db" ] || { echo "FAILED: both benches got display '$da' / '$db'"; exit 1; }
# Each answers a client (xdpyinfo), as Wine would connect to it.
for d in "$da" "$db"; do
  xdpyinfo -display "$d" >/dev/null 2>&1 || { echo "FAILED: no server answers on $d"; exit 1; }
done
echo "two displays at once: $da and $db"
