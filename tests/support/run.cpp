/*
 * Takes one process from its start to its exit and gathers what was seen in a RunOutcome. Run
 * starts the command line and hands the process to AnswerAndWait, which answers at most one
 * message box; RunUnattended polls by itself and notes the windows it sees. Both return early when
 * the start failed, and otherwise end in WaitExit, whose value becomes the exit code.
 */
#include "run.h"

#include "processes.h"
#include "recorder.h"

namespace bench {

namespace {

// Whether the bench could start it; the rest of the outcome is the run's.
RunOutcome OutcomeOfStart(const Process& process) {
  RunOutcome outcome;
  outcome.started = process.started;
  outcome.startError = process.startError;
  return outcome;
}

}  // namespace

RunOutcome Run(const std::wstring& commandLine, const wchar_t* folder, CloseBy how) {
  Process process = Start(commandLine, folder);
  return AnswerAndWait(process, how);
}

RunOutcome RunUnattended(const std::wstring& commandLine) {
  Process process = Start(commandLine);
  RunOutcome outcome = OutcomeOfStart(process);
  if (!outcome.started) return outcome;
  DWORD start = GetTickCount();
  while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT &&
         GetTickCount() - start < kPatienceMs) {
    for (HWND window : VisibleWindowsOf(process.dwProcessId)) {
      wchar_t title[256] = L"";
      GetWindowTextW(window, title, 256);
      outcome.windowsShown.push_back(ClassOf(window) + L" '" + title + L"'");
      if (ClassOf(window) == L"#32770") CloseMessageBox(window);
    }
  }
  outcome.exitCode = WaitExit(process);
  return outcome;
}

RunOutcome AnswerAndWait(Process& process, CloseBy how) {
  RunOutcome outcome = OutcomeOfStart(process);
  if (!outcome.started) return outcome;
  DWORD start = GetTickCount();
  while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT &&
         GetTickCount() - start < kPatienceMs) {
    if (!MessageBoxOpen(process.dwProcessId)) continue;
    outcome.box = WaitForMessageBox(0, process.dwProcessId);
    // Read while the box is still open: once it is closed the program may go on to start a
    // browser, and the log would no longer tell which came first.
    outcome.launchedBeforeClose = !RecordedStarts().empty();
    CloseMessageBox(outcome.box.window, how);
    break;
  }
  outcome.exitCode = WaitExit(process);
  return outcome;
}

}  // namespace bench
