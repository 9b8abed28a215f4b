#include "recorder.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include "files.h"
#include "processes.h"
#include "text.h"

namespace bench {

namespace {

const wchar_t kRecorderLog[] = L"C:\\bench\\recorder.log";

}  // namespace

const wchar_t* const kBrowserCandidates[4] = {
    L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
    L"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe",
    L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
    L"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe",
};

// A stand-in started by the test before may still be running (slowly, under
// a relay trace): its file cannot go until it ends. One left in place would be
// started by the next test as if the program had found a browser there.
void RemoveBrowserCandidates() {
  for (const wchar_t* candidate : kBrowserCandidates) {
    DWORD start = GetTickCount();
    for (RemoveTree(candidate); Exists(candidate); RemoveTree(candidate)) {
      if (GetTickCount() - start > 60000) {
        ADD_FAILURE() << "The bench could not remove the browser stand-in " << Narrow(candidate)
                      << " (still running?): this is no result of the program";
        break;
      }
      Sleep(20);
    }
  }
}

std::wstring RecorderProgram() { return L"C:\\bench\\recorder.exe"; }

namespace {

// A stand-in the program started as the browser (at a browser's location or
// behind the https handler) that has not ended yet. The program does not wait
// for the browser, and on a busy machine Wine may take seconds to start one:
// its line would then land in the next case's log.
bool BrowserStandInRunning() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  bool running = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !running;
       more = Process32NextW(snapshot, &entry))
    running = lstrcmpiW(entry.szExeFile, L"recorder.exe") == 0 ||
              lstrcmpiW(entry.szExeFile, L"msedge.exe") == 0 ||
              lstrcmpiW(entry.szExeFile, L"chrome.exe") == 0;
  CloseHandle(snapshot);
  return running;
}

}  // namespace

// Every browser stand-in started so far has logged and ended first. The
// recorder may still hold the log open for a moment after its last line.
void ClearRecorderLog() {
  DWORD waited = GetTickCount();
  while (BrowserStandInRunning()) {
    if (GetTickCount() - waited > kPatienceMs) {
      ADD_FAILURE() << "A browser stand-in did not end within " << kPatienceMs
                    << " ms: this is no result of the program";
      break;
    }
    Sleep(20);
  }
  for (DWORD start = GetTickCount(); !DeleteFileW(kRecorderLog) &&
                                     GetLastError() != ERROR_FILE_NOT_FOUND &&
                                     GetTickCount() - start < 60000;)
    Sleep(10);
}

std::vector<RecordedStart> RecordedStarts() {
  std::wstring log = Wide(ReadBytes(kRecorderLog));
  std::vector<RecordedStart> starts;
  RecordedStart current;
  bool any = false;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find(L'\n', at);
    if (end == std::wstring::npos) break;  // a start still being written
    std::wstring line = log.substr(at, end - at);
    at = end + 1;
    if (line.empty()) {
      if (any) starts.push_back(current);
      current = RecordedStart();
      any = false;
      continue;
    }
    size_t equals = line.find(L'=');
    std::wstring key = line.substr(0, equals), value = line.substr(equals + 1);
    any = true;
    if (key == L"command")
      current.command = value;
    else if (key == L"program")
      current.program = value;
    else if (key == L"folder")
      current.folder = value;
    else if (key == L"show")
      current.show = _wtoi(value.c_str());
    else if (key == L"ticks")
      current.ticks = value;
  }
  return starts;
}

std::vector<RecordedStart> WaitForStarts(size_t count, DWORD waitMs) {
  DWORD start = GetTickCount();
  std::vector<RecordedStart> starts = RecordedStarts();
  while (starts.size() < count && GetTickCount() - start < waitMs) {
    Sleep(20);
    starts = RecordedStarts();
  }
  return starts;
}

}  // namespace bench
