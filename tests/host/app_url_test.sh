#!/bin/sh
# AppUrl is checked when the build is configured: each address below either
# passes or fails with the message that names the rule it broke.
# Usage: app_url_test.sh <source-dir> <scratch-dir>
set -u
source_dir="$1"; scratch="$2"
failures=0
check() {  # expected ("ok" or a piece of the message), address
  expected="$1"; url="$2"
  out="$(cmake -DAppUrl="$url" -P "$source_dir/cmake/AppUrl.cmake" 2>&1)"; rc=$?
  if [ "$expected" = ok ]; then
    [ $rc -eq 0 ] && return
  else
    [ $rc -ne 0 ] && printf '%s' "$out" | tr '\n' ' ' | grep -q -- "$expected" && return
  fi
  echo "FAILED: '$url' should give '$expected', gave (rc $rc): $out"
  failures=$((failures + 1))
}
check ok "https://app.example.com/app"
check ok "https://example.org:8443/app"
check "must be an https address" "http://app.example.com/app"
check "must be an https address" "HTTPS://app.example.com/app"
check "must be an https address" "app.example.com/app"
check "path must be exactly /app" "https://app.example.com/apps"
check "path must be exactly /app" "https://app.example.com/app/"
check "path must be exactly /app" "https://app.example.com/"
check "path must be exactly /app" "https://app.example.com"
check "path must be exactly /app" "https://app.example.com/other/app"
check "must have no query" "https://app.example.com/app?x=1"
check "must have no fragment" "https://app.example.com/app#top"
check "must name a host" "https:///app"
check "must not contain blanks" "https://app.example.com/app --no-sandbox"
check "must not contain blanks" 'https://app.example.com/app"'

# The same check guards a real configure, before any compiler is looked for.
rm -rf "$scratch"
out="$(cmake -S "$source_dir" -B "$scratch" -DAppUrl="https://app.example.com/app?x" 2>&1)"; rc=$?
if [ $rc -eq 0 ] || ! printf '%s' "$out" | grep -q "must have no query"; then
  echo "FAILED: configuring with a query was not refused: $out"
  failures=$((failures + 1))
fi
rm -rf "$scratch"
[ $failures -eq 0 ] && echo "all AppUrl cases behaved" && exit 0
exit 1
