// Times the program against the baseline program, alternating the two, on
// the bench: a start of the installed copy (start to the browser's start)
// and a whole first install with its message answered at once (start to
// exit). Prints medians, ratios and the program's peak memory.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench.h"

#include <psapi.h>

namespace {

LONGLONG Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double Milliseconds(LONGLONG ticks) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

struct Sample {
  double toBrowser = 0, toExit = 0;
  SIZE_T peakWorkingSet = 0;
};

// One run of commandLine; answers the message at once if one comes.
// Memory is asked for only in runs that are not timed: the asking costs time.
Sample RunOnce(const std::wstring& commandLine, bool measureMemory = false) {
  bench::ClearRecorderLog();
  Sample sample;
  LONGLONG started = Now();
  PROCESS_INFORMATION process = bench::Start(commandLine);
  if (!process.hProcess) {
    fprintf(stderr, "could not start %s\n", bench::Narrow(commandLine).c_str());
    exit(2);
  }
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof(memory);
  // Asked while it runs as well: Wine may have nothing to tell once it ended.
  for (bool running = true; running;) {
    running = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
    if (!running) sample.toExit = Milliseconds(Now() - started);
    if (measureMemory && GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory)))
      sample.peakWorkingSet = std::max(sample.peakWorkingSet, memory.PeakWorkingSetSize);
    HWND box = FindWindowW(L"#32770", L"Velmarinth Quorv");
    if (box) PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    if (running) Sleep(1);
  }
  bench::WaitExit(process);
  std::vector<bench::RecordedStart> starts = bench::WaitForStarts(1, 10000);
  if (starts.size() != 1) {
    fprintf(stderr, "expected one browser start, saw %d\n", static_cast<int>(starts.size()));
    exit(2);
  }
  sample.toBrowser = Milliseconds(_wtoi64(starts[0].ticks.c_str()) - started);
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 2 ? atoi(argv[2]) : 21;
  std::wstring baseline;
  for (const char* c = argc > 1 ? argv[1] : ""; *c; ++c) baseline += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
  baseline = L"Z:" + baseline;

  bench::ShellFolders folders = bench::EnterSandbox(L"Benchmark");
  bench::RemoveBrowserCandidates();
  bench::MakeFolders(L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application");
  bench::CopyProgram(bench::RecorderProgram(), bench::kBrowserCandidates[0]);
  std::wstring download = bench::CaseFolder(L"Benchmark") + L"\\Downloads";
  bench::MakeFolders(download);
  download += L"\\VelmarinthQuorv.exe";
  bench::CopyProgram(bench::ProgramUnderTest(), download);
  std::wstring installed = folders.localAppData + L"\\VelmarinthQuorv\\VelmarinthQuorv.exe";

  std::vector<double> startProgram, startBaseline, installProgram, installBaseline;
  SIZE_T peakStart = 0, peakInstall = 0, peakBaseline = 0;
  RunOnce(bench::QuotedProgram(download, L""));  // warm-up, and the installed copy
  for (int i = 0; i < runs; ++i) {
    Sample a = RunOnce(bench::QuotedProgram(installed, L""));
    Sample b = RunOnce(bench::QuotedProgram(baseline, L""));
    bench::DeleteUninstallKey();
    Sample c = RunOnce(bench::QuotedProgram(download, L""));
    Sample d = RunOnce(bench::QuotedProgram(baseline, L"/message"));
    startProgram.push_back(a.toBrowser);
    startBaseline.push_back(b.toBrowser);
    installProgram.push_back(c.toExit);
    installBaseline.push_back(d.toExit);
  }
  peakStart = RunOnce(bench::QuotedProgram(installed, L""), true).peakWorkingSet;
  bench::DeleteUninstallKey();
  peakInstall = RunOnce(bench::QuotedProgram(download, L""), true).peakWorkingSet;
  peakBaseline = RunOnce(bench::QuotedProgram(baseline, L"/message"), true).peakWorkingSet;
  double s = Median(startProgram), sb = Median(startBaseline);
  double n = Median(installProgram), nb = Median(installBaseline);
  printf("runs of each, alternating:            %d\n", runs);
  printf("start of the installed copy to browser: %7.1f ms  (baseline %7.1f ms)  ratio %.3f  (goal <= 1.10)\n",
         s, sb, s / sb);
  printf("whole first install, message answered:  %7.1f ms  (baseline %7.1f ms)  ratio %.3f  (goal <= 1.25)\n",
         n, nb, n / nb);
  printf("peak working set: start %lu KiB, install %lu KiB (baseline with its message %lu KiB)\n",
         static_cast<unsigned long>(peakStart / 1024), static_cast<unsigned long>(peakInstall / 1024),
         static_cast<unsigned long>(peakBaseline / 1024));
  bench::LeaveSandbox();
  bench::RemoveBrowserCandidates();
  bench::DeleteUninstallKey();
  return 0;
}
