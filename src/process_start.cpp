// Starting another program, tried again when the platform refuses.
#include "process_start.h"

#include "layout.h"

bool StartProcess(const wchar_t* application, const wchar_t* commandLine, DWORD flags,
                  const wchar_t* folder) {
  STARTUPINFOW startupInfo = {};
  startupInfo.cb = sizeof(startupInfo);
  for (unsigned attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line: a fresh copy each try.
    CommandBuffer writableCommandLine;
    if (FormatBounded(writableCommandLine, CommandCapacity, L"%s", commandLine) < 0) return false;
    PROCESS_INFORMATION processInfo;  // written by a start that succeeds, read only then
    if (CreateProcessW(application, writableCommandLine, nullptr, nullptr, FALSE, flags, nullptr,
                       folder, &startupInfo, &processInfo)) {
      CloseHandle(processInfo.hProcess);
      CloseHandle(processInfo.hThread);
      return true;
    }
    if (attempt == StartAttempts) return false;
    Sleep(StartRetryMilliseconds);
  }
}
