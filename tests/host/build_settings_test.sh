#!/bin/sh
# AppUrl and AppVersion are checked when the build is configured: each value
# below either passes or fails with the message that names the rule it broke.
# Usage: build_settings_test.sh <source-dir> <scratch-dir>
set -u
source_dir="$1"; scratch="$2"
failures=0
check_setting() {  # setting, expected ("ok" or a piece of the message), value
  setting="$1"; expected="$2"; url="$3"
  out="$(cmake -D"$setting=$url" -P "$source_dir/cmake/$setting.cmake" 2>&1)"; rc=$?
  if [ "$expected" = ok ]; then
    [ $rc -eq 0 ] && return
  else
    [ $rc -ne 0 ] && printf '%s' "$out" | tr '\n' ' ' | grep -q -- "$expected" && return
  fi
  echo "FAILED: $setting '$url' should give '$expected', gave (rc $rc): $out"
  failures=$((failures + 1))
}
check() { check_setting AppUrl "$@"; }
version() { check_setting AppVersion "$@"; }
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

# The same check guards a real configure, before any compiler is looked for.
rm -rf "$scratch"
out="$(cmake -S "$source_dir" -B "$scratch" -DAppUrl="https://app.example.com/app?x" 2>&1)"; rc=$?
if [ $rc -eq 0 ] || ! printf '%s' "$out" | grep -q "must have no query"; then
  echo "FAILED: configuring with a query was not refused: $out"
  failures=$((failures + 1))
fi
rm -rf "$scratch"
out="$(cmake -S "$source_dir" -B "$scratch" -DAppVersion=1.02 2>&1)"; rc=$?
if [ $rc -eq 0 ] || ! printf '%s' "$out" | grep -q "no leading zeros"; then
  echo "FAILED: configuring with the version 1.02 was not refused: $out"
  failures=$((failures + 1))
fi
rm -rf "$scratch"
[ $failures -eq 0 ] && echo "all AppUrl and AppVersion cases behaved" && exit 0
exit 1
