/*
 * Starts processes, waits for them, looks for them by file name, and translates paths between
 * drive C:, drive Z: and the Unix side. RunUnixHelper builds on the rest: it quotes its paths with
 * QuotedUnixPath, launches through Start, reaps with WaitExit and then waits for a marker file.
 * The translations of drive C: paths rest on DriveCOnUnix, which reads the prefix once. A refused
 * start or an unfinished helper calls NoteBenchFault besides failing the test.
 */
#include "processes.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <iostream>

#include "bench_faults.h"
#include "files.h"
#include "text.h"

namespace bench {

std::wstring ProgramUnderTest() {
  std::wstring path = Wide(BENCH_PROGRAM);
  // Drive Z: is Wine's view of the Unix root, so /build/app.exe becomes Z:\build\app.exe.
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

std::wstring DriveCOnUnix() {
  // Initialized on the first call and kept for the life of the process: a later change to the file
  // goes unseen, and an empty prefix is reported once.
  static const std::wstring driveC = [] {
    std::string prefix = ReadBytes(L"C:\\bench\\bench-prefix");
    while (!prefix.empty() && (prefix.back() == '\n' || prefix.back() == '\r')) prefix.pop_back();
    if (prefix.empty()) ADD_FAILURE() << "The bench names no prefix in C:\\bench\\bench-prefix";
    return Wide(prefix) + L"/drive_c";
  }();
  return driveC;
}

std::wstring OnDriveZ(const std::wstring& path) {
  std::wstring driveC = DriveCOnUnix();
  std::replace(driveC.begin(), driveC.end(), L'/', L'\\');
  // Drops the leading "C:", so path needs at least two characters, or substr throws. With the
  // prefix /tmp/p, C:\a\b becomes Z:\tmp\p\drive_c\a\b.
  return L"Z:" + driveC + path.substr(2);
}

void (*afterRefusedStart)(int attempt) = nullptr;

std::string ErrorText(DWORD error) {
  wchar_t text[512] = L"";
  // Inserts are ignored because no arguments are passed for them. The line end of a system message
  // is trimmed below; without a message only the number is given.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, 512, nullptr);
  while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r')) text[--length] = 0;
  return "error " + std::to_string(error) + (length ? " (" + Narrow(text) + ")" : std::string());
}

Process Start(const std::wstring& commandLine, const wchar_t* folder, DWORD creationFlags,
              const wchar_t* program) {
  Process process = {};
  for (int attempt = 1; attempt <= kStartTries; ++attempt) {
    // CreateProcessW may write into its command line, so each try gets a fresh copy.
    std::wstring writable = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (CreateProcessW(program, &writable[0], nullptr, nullptr, FALSE, creationFlags, nullptr,
                       folder, &startup, &started)) {
      // Assigns the base part only, which keeps the refusals gathered so far. The caller now owns
      // both handles, and WaitExit closes them.
      static_cast<PROCESS_INFORMATION&>(process) = started;
      process.started = true;
      process.startError = 0;
      return process;
    }
    // Read before anything else runs, since later calls may overwrite the last error.
    process.startError = GetLastError();
    process.refusals.push_back(process.startError);
    std::cout << "The bench's start was refused (try " << attempt << " of " << kStartTries << ", "
              << ErrorText(process.startError) << "): " << Narrow(commandLine) << std::endl;
    if (afterRefusedStart) afterRefusedStart(attempt);
    // No wait follows the last try: five tries have four waits, 4 * 500 = 2000 ms.
    if (attempt < kStartTries) Sleep(kStartRetryMs);
  }
  NoteBenchFault();
  ADD_FAILURE() << "The bench could not start " << Narrow(commandLine) << ": refused "
                << kStartTries << " times, last with " << ErrorText(process.startError)
                << ". The program never ran; this is no result of it.";
  return process;
}

DWORD WaitExit(PROCESS_INFORMATION& process, DWORD waitMs) {
  // Also the answer to a second call after the exit code was handed out, because the handles are
  // cleared below.
  if (!process.hProcess) return kNeverStarted;
  // The handles stay open here, so the caller can wait again on the same process.
  if (WaitForSingleObject(process.hProcess, waitMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  process.hProcess = process.hThread = nullptr;
  return code;
}

bool AnyRunning(std::initializer_list<const wchar_t*> programs) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "The bench could not list its processes: " << ErrorText(GetLastError());
    return false;
  }
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  bool running = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !running;
       more = Process32NextW(snapshot, &entry))
    for (const wchar_t* program : programs)
      running = running || lstrcmpiW(entry.szExeFile, program) == 0;
  CloseHandle(snapshot);
  return running;
}

void WaitForRemovalsToEnd() {
  DWORD start = GetTickCount();
  while (AnyRunning({L"cmd.exe", L"timeout.exe"})) {
    if (GetTickCount() - start > kRemovalDelayMs + kPatienceMs) {
      ADD_FAILURE() << "An uninstall's interpreter still runs " << kRemovalDelayMs + kPatienceMs
                    << " ms later";
      return;
    }
    Sleep(20);
  }
}

std::wstring QuotedProgram(const std::wstring& program, const std::wstring& tail) {
  return L"\"" + program + L"\"" + (tail.empty() ? L"" : L" " + tail);
}

std::wstring QuotedUnixPath(const std::wstring& path) {
  // With the prefix /tmp/p, C:\bench\x.done becomes "/tmp/p/drive_c/bench/x.done", quotes
  // included.
  std::wstring unixPath = DriveCOnUnix() + path.substr(2);
  std::replace(unixPath.begin(), unixPath.end(), L'\\', L'/');
  return L"\"" + unixPath + L"\"";
}

void RunUnixHelper(const std::wstring& script, const std::wstring& arguments,
                   const std::wstring& done) {
  std::wstring program = Wide(BENCH_TOOLS) + L"/" + script;
  std::replace(program.begin(), program.end(), L'/', L'\\');
  // A marker left by an earlier run would end the wait below at once.
  DeleteFileW(done.c_str());
  std::wstring command = L"\"Z:" + program + L"\" " + arguments + L" " + QuotedUnixPath(done);
  Process process = Start(command);
  if (!process.started) return;  // Start has failed the test with the error
  // Called to let the started process end and to close its handles; its exit code is dropped, as
  // the marker alone decides.
  WaitExit(process);
  DWORD start = GetTickCount();
  while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetTickCount() - start < kPatienceMs)
    Sleep(20);
  // Cleans up and checks in one step: the deletion fails when the marker never came.
  if (!DeleteFileW(done.c_str())) {
    NoteBenchFault();
    ADD_FAILURE() << "The bench's helper " << Narrow(script) << " did not finish within "
                  << kPatienceMs << " ms: " << Narrow(command);
  }
}

}  // namespace bench
