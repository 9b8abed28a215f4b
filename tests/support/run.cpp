#include "run.h"

#include "processes.h"
#include "recorder.h"

namespace bench {

RunOutcome Run(const std::wstring& commandLine, const wchar_t* folder, CloseBy how) {
  PROCESS_INFORMATION process = Start(commandLine, folder);
  return AnswerAndWait(process, how);
}

RunOutcome RunUnattended(const std::wstring& commandLine) {
  PROCESS_INFORMATION process = Start(commandLine);
  RunOutcome outcome;
  outcome.started = process.hProcess != nullptr;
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

RunOutcome AnswerAndWait(PROCESS_INFORMATION& process, CloseBy how) {
  RunOutcome outcome;
  outcome.started = process.hProcess != nullptr;
  if (!outcome.started) return outcome;
  DWORD start = GetTickCount();
  while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT &&
         GetTickCount() - start < kPatienceMs) {
    if (!MessageBoxOpen(process.dwProcessId)) continue;
    outcome.box = WaitForMessageBox(0, process.dwProcessId);
    outcome.launchedBeforeClose = !RecordedStarts().empty();
    CloseMessageBox(outcome.box.window, how);
    break;
  }
  outcome.exitCode = WaitExit(process);
  return outcome;
}

}  // namespace bench
