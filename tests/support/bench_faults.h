// The bench's faults told apart from the program's: a test that failed after
// the bench itself failed it (a start the platform refused every time, a
// killer that could not set its breakpoints) is no result of the program,
// and a test program whose every failed test is such a one exits with 125,
// as the bench's scripts do.
#pragma once

namespace bench {

// The exit code of a run whose failures are all the bench's (tests/bench/*).
constexpr int kBenchFaultExitCode = 125;

// Notes that the running test met a fault of the bench; the caller fails the
// test with the reason, as it would anyway.
void NoteBenchFault();

}  // namespace bench
