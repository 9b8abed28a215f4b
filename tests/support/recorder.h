// The browser recorder: the stand-in at the browsers' fixed locations and
// behind the https handler, which logs every start of it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace bench {

// Each start of a recorder copy (candidate browser or https handler).
struct RecordedStart {
  std::wstring command, program, folder;
  int show = -1;       // wShowWindow when STARTF_USESHOWWINDOW was given, else -1
  std::wstring ticks;  // QueryPerformanceCounter at the recorder's start
};
std::vector<RecordedStart> RecordedStarts();
void ClearRecorderLog();
// Waits until at least count starts are logged (the browser is not waited
// for by the program, so it may log after the program's exit).
std::vector<RecordedStart> WaitForStarts(size_t count, DWORD waitMs = 60000);
std::wstring RecorderProgram();  // C:\bench\recorder.exe

// The four fixed browser locations, in the program's order.
extern const wchar_t* const kBrowserCandidates[4];
void RemoveBrowserCandidates();

}  // namespace bench
