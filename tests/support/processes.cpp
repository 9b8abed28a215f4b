#include "processes.h"

#include <algorithm>

#include "text.h"

namespace bench {

std::wstring ProgramUnderTest() {
  std::wstring path = Wide(BENCH_PROGRAM);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

std::wstring OnDriveZ(const std::wstring& path) {
  std::wstring driveC = Wide(BENCH_DRIVE_C);
  std::replace(driveC.begin(), driveC.end(), L'/', L'\\');
  return L"Z:" + driveC + path.substr(2);
}

PROCESS_INFORMATION Start(const std::wstring& commandLine, const wchar_t* folder,
                          DWORD creationFlags) {
  std::wstring writable = commandLine;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &writable[0], nullptr, nullptr, FALSE, creationFlags, nullptr,
                      folder, &startup, &process))
    process = PROCESS_INFORMATION{};
  return process;
}

DWORD WaitExit(PROCESS_INFORMATION& process, DWORD waitMs) {
  if (!process.hProcess) return 0xDEADu;
  if (WaitForSingleObject(process.hProcess, waitMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  process = PROCESS_INFORMATION{};
  return code;
}

std::wstring QuotedProgram(const std::wstring& program, const std::wstring& tail) {
  return L"\"" + program + L"\"" + (tail.empty() ? L"" : L" " + tail);
}

}  // namespace bench
