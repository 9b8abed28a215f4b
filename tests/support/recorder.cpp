#include "recorder.h"

#include <gtest/gtest.h>
#include <windows.h>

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

// Every browser stand-in started so far has logged and ended first: the
// program does not wait for the browser, and on a busy machine Wine may take
// seconds to start one, whose line would then land in the next case's log.
// The recorder may still hold the log open for a moment after its last line.
void ClearRecorderLog() {
  DWORD waited = GetTickCount();
  while (AnyRunning({L"recorder.exe", L"msedge.exe", L"chrome.exe"})) {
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
