#!/bin/sh
# The bench's runner says when the fault is the bench's: a program wine never
# started is tried again and then fails as the bench's (never as an exit code
# of the program, never as a pass), a display that is gone stops the run, and
# a program that started passes its own exit code through; a test program
# whose failures are all the bench's exits with 125.
# Usage: wine_run_test.sh <wine-run> <bench-dir> <recorder.exe> <test-program.exe> <scratch-dir> <start_test.exe>
set -u
wine_run="$1"; bench="$2"; recorder="$3"; program="$4"; scratch="$5"; start_test="$6"
failures=0
fail() { printf "FAILED: %s\n" "$*"; failures=$((failures + 1)); }

# A program that makes no start mark (the recorder exits 0 without one).
out="$(sh "$wine_run" --started-mark "$bench" "$recorder" 2>&1)"; rc=$?
rm -f "$bench/prefix/drive_c/bench/recorder.log"
[ $rc -ne 0 ] || fail "a program never marked as started passed: $out"
[ "$(printf '%s\n' "$out" | grep -c "without starting .*recorder.exe (try [123] of 3)")" -eq 3 ] ||
  fail "not three tries, each said: $out"
printf '%s\n' "$out" | grep -q "the bench could not start .*recorder.exe: this is no result of the program" ||
  fail "not named the bench's failure: $out"

# A test program: started at once, its exit code its own.
out="$(sh "$wine_run" --started-mark "$bench" "$program" --gtest_filter=NoSuchTest 2>&1)"; rc=$?
[ $rc -eq 0 ] || fail "a test program that ran gave $rc: $out"
printf '%s\n' "$out" | grep -q "without starting" && fail "a started program was called not started: $out"

# A test program whose one failure is a start the platform refused every time.
out="$(sh "$wine_run" --started-mark "$bench" "$start_test" --gtest_also_run_disabled_tests \
         --gtest_filter=StartTest.DISABLED_RefusedEveryTimeIsTheBenchsFault 2>&1)"; rc=$?
[ $rc -eq 125 ] || fail "a test failed by the bench's refused start gave $rc, not 125: $out"
printf '%s\n' "$out" | grep -q "bench: every failure is the bench's (exit code 125)" ||
  fail "not named the bench's failure: $out"

# A bench whose display has ended.
rm -rf "$scratch"; mkdir -p "$scratch/home"
sh -c 'exit 0' & gone=$!; wait $gone
echo ":99" >"$scratch/display"; echo "$gone" >"$scratch/xvfb.pid"
out="$(sh "$wine_run" --started-mark "$scratch" "$program" 2>&1)"; rc=$?
[ $rc -ne 0 ] || fail "ran on a display that is gone: $out"
printf '%s\n' "$out" | grep -q "the bench's display :99 is gone" || fail "no word of the display: $out"
rm -rf "$scratch"

[ $failures -eq 0 ] && echo "wine-run tells the bench's faults from the program's"
[ $failures -eq 0 ]
