#include "run.h"

#include "processes.h"
#include "recorder.h"

namespace bench {

RunOutcome Run(const std::wstring& commandLine, const wchar_t* folder, CloseBy how) {
  RunOutcome outcome;
  PROCESS_INFORMATION process = Start(commandLine, folder);
  outcome.started = process.hProcess != nullptr;
  if (!outcome.started) return outcome;
  DWORD start = GetTickCount();
  while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT &&
         GetTickCount() - start < 20000) {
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
