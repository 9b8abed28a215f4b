/*
 * Sorts failed tests by whether the bench was at fault and turns that into the exit code.
 * NoteBenchFault sets a flag for the running test. A gtest listener reads it when the test ends
 * and files a failed test's name into one of two lists.
 */
#include "bench_faults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace bench {

namespace {

bool faultInThisTest = false;

class BenchFaultListener : public testing::EmptyTestEventListener {
  // Cleared for each test, so that a fault noted in one does not excuse the next one's failure.
  void OnTestStart(const testing::TestInfo&) override { faultInThisTest = false; }
  void OnTestEnd(const testing::TestInfo& info) override {
    if (!info.result()->Failed()) return;
    (faultInThisTest ? benchFailed_ : programFailed_) +=
        std::string(" ") + info.test_suite_name() + "." + info.name();
  }
  // After the summary: the exit code says whose the failures are.
  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (benchFailed_.empty()) return;
    std::cout << "bench: failed by a fault of the bench, no result of the program:" << benchFailed_
              << std::endl;
    if (!programFailed_.empty()) return;  // the program's own failures keep exit code 1
    std::cout << "bench: every failure is the bench's (exit code " << kBenchFaultExitCode << ")"
              << std::endl;
    // _Exit runs no exit handlers and need not flush anything, so buffered output is written out
    // first.
    std::fflush(nullptr);
    std::_Exit(kBenchFaultExitCode);
  }
  std::string benchFailed_, programFailed_;
};

[[maybe_unused]] const bool kListening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new BenchFaultListener);
  return true;
}();

}  // namespace

void NoteBenchFault() { faultInThisTest = true; }

}  // namespace bench
