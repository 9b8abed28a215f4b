// The bench's own start of a program: one it could not start is a failure of
// its own, with the platform's error, never an exit code; one the platform
// refused at first is tried again, and each refusal is printed.
#include "bench_test.h"

#include <gtest/gtest-spi.h>

namespace {

class StartTest : public BenchTest {};

// Every way the support starts a program, given a file that is not there.
TEST_F(StartTest, MissingProgramIsAFailedStartWithItsError) {
  enum Way { Run, StartAndWait, RunTraced, Killer };
  const struct {
    const char* what;
    Way way;
  } cases[] = {
      {"a run, its message answered", Run},
      {"a process started and waited for", StartAndWait},
      {"a traced run", RunTraced},
      {"a run under the killer", Killer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring missing = CaseFolder() + L"\\" + ProgramName();
    std::wstring command = bench::QuotedProgram(missing, L"/app");
    bool started = true;
    DWORD error = 0, exitCode = 0;
    testing::internal::CaptureStdout();
    EXPECT_NONFATAL_FAILURE(
        {
          if (c.way == StartAndWait) {
            bench::Process process = bench::Start(command);
            started = process.started;
            error = process.startError;
            EXPECT_EQ(process.refusals,
                      std::vector<DWORD>(bench::kStartTries, ERROR_FILE_NOT_FOUND));
            exitCode = bench::WaitExit(process);
          } else if (c.way == Killer) {
            bench::KilledRun run = bench::RunAndKillBefore(command, 0);
            started = run.started;
            error = run.startError;
            exitCode = run.exitCode;
            EXPECT_NE(run.benchFault, "");
          } else {
            bench::RunOutcome outcome =
                c.way == Run ? bench::Run(command)
                             : bench::RunTraced(missing, command, L"CreateFileW").outcome;
            started = outcome.started;
            error = outcome.startError;
            exitCode = outcome.exitCode;
          }
        },
        "The bench could not start \"" + bench::Narrow(missing) +
            "\" /app: refused 5 times, last with error 2 (");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(started);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(exitCode, static_cast<DWORD>(STILL_ACTIVE)) << "reads as a program that did not end";
    EXPECT_EQ(exitCode, bench::kNeverStarted);
    EXPECT_NE(printed.find("The bench's start was refused (try 1 of 5, error 2 ("),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("(try 5 of 5, error 2 ("), std::string::npos) << printed;
  }
}

std::wstring lateProgram, lateProgramSource;
void PutTheProgramInPlace(int attempt) {
  if (attempt == 1) bench::CopyProgram(lateProgramSource, lateProgram);
}

// The program file put in place only after the first try: the second start
// is the program's run, and the refusal before it is in the test's output.
// The killer's start (under the debugger) is the bench's as the others: the
// program under test opens the app there (the killer sets its breakpoints in
// the platform's DLLs the program maps, which the recorder does not).
TEST_F(StartTest, StartRefusedOnceIsTriedAgain) {
  for (bool underTheKiller : {false, true}) {
    SCOPED_TRACE(underTheKiller ? "under the killer" : "a run");
    bench::ClearRecorderLog();
    lateProgram = CaseFolder() + L"\\late.exe";
    lateProgramSource = underTheKiller ? bench::ProgramUnderTest() : bench::RecorderProgram();
    DeleteFileW(lateProgram.c_str());
    bench::afterRefusedStart = PutTheProgramInPlace;
    testing::internal::CaptureStdout();
    const std::wstring command =
        bench::QuotedProgram(lateProgram, underTheKiller ? L"/app" : L"once");
    bool started = false;
    DWORD exitCode = bench::kNeverStarted;
    if (underTheKiller) {
      bench::KilledRun run = bench::RunAndKillBefore(command, 0);
      EXPECT_EQ(run.benchFault, "");
      started = run.started;
      exitCode = run.exitCode;
    } else {
      bench::RunOutcome outcome = bench::Run(command);
      started = outcome.started;
      exitCode = outcome.exitCode;
    }
    std::string printed = testing::internal::GetCapturedStdout();
    bench::afterRefusedStart = nullptr;
    std::cout << printed;
    ASSERT_TRUE(started);
    EXPECT_EQ(exitCode, 0u);
    std::vector<bench::RecordedStart> starts = bench::WaitForStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    if (!underTheKiller) {
      EXPECT_EQ(bench::Narrow(starts[0].command), bench::Narrow(command));
    }
    EXPECT_NE(printed.find("The bench's start was refused (try 1 of 5, error 2 ("),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("try 2 of 5"), std::string::npos) << printed;
  }
}

// Not run with the others: wine_run_test runs it alone, to see that a test
// program whose only failure is a start the platform refused every time
// exits with the bench's exit code, not as a failure of the program.
TEST_F(StartTest, DISABLED_RefusedEveryTimeIsTheBenchsFault) {
  bench::Process process = bench::Start(bench::QuotedProgram(CaseFolder() + L"\\missing.exe", L""));
  EXPECT_FALSE(process.started);
}

// The wait for an uninstall's removal lasts while its interpreter runs, and
// what it runs: a stand-in started as the program starts it (hidden, the
// delay's timeout under cmd) has ended when the wait returns, its delay past.
TEST_F(StartTest, RemovalsAreWaitedForWhileTheirInterpreterRuns) {
  wchar_t system[MAX_PATH];
  ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
  std::wstring command = std::wstring(L"cmd /d /c ") + system + L"\\timeout.exe /t " +
                         std::to_wstring(RemovalDelaySeconds);
  DWORD started = GetTickCount();
  bench::Process interpreter = bench::Start(command, nullptr, CREATE_NO_WINDOW,
                                            (std::wstring(system) + L"\\cmd.exe").c_str());
  ASSERT_STARTED(interpreter);
  bench::WaitForRemovalsToEnd();
  EXPECT_GE(GetTickCount() - started, bench::kRemovalDelayMs * 9 / 10);
  EXPECT_NE(bench::WaitExit(interpreter, 0), STILL_ACTIVE) << "the wait ended while cmd ran";
}

}  // namespace
