// Times the program against the baseline program, alternating the two, on
// the bench: a start of the installed copy (start to the browser's start)
// and a whole first install with its message answered at once (start to
// exit), every install from a fresh state. Splits the install's time by part
// against the benchmark's own builds of the program with one part left out
// (tools/variants.cpp). Prints medians of per-pair ratios and differences
// with their quartiles, and the program's peak memory.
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
Sample RunOnce(const std::wstring& commandLine, bool measureMemory = false,
               bool opensTheApp = true) {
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
  if (!opensTheApp) return sample;
  std::vector<bench::RecordedStart> starts = bench::WaitForStarts(1, 10000);
  if (starts.size() != 1) {
    fprintf(stderr, "expected one browser start, saw %d\n", static_cast<int>(starts.size()));
    exit(2);
  }
  sample.toBrowser = Milliseconds(_wtoi64(starts[0].ticks.c_str()) - started);
  return sample;
}

// The value below which the given share of values lies (0.5: the median).
double Quantile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  double at = share * static_cast<double>(values.size() - 1);
  size_t below = static_cast<size_t>(at);
  if (below + 1 >= values.size()) return values.back();
  return values[below] + (at - static_cast<double>(below)) * (values[below + 1] - values[below]);
}

std::string Spread(const std::vector<double>& values, const char* format) {
  char text[128];
  snprintf(text, sizeof(text), format, Quantile(values, 0.5), Quantile(values, 0.25),
           Quantile(values, 0.75));
  return text;
}

// What an install leaves, so that every install is a first one.
void FreshState(const bench::ShellFolders& folders) {
  bench::RemoveTree(folders.localAppData + L"\\VelmarinthQuorv");
  DeleteFileW((folders.desktop + L"\\Velmarinth Quorv.lnk").c_str());
  DeleteFileW((folders.programs + L"\\Velmarinth Quorv.lnk").c_str());
  bench::DeleteUninstallKey();
}

struct Variant {
  const wchar_t* name;
  const char* what;
  bool opensTheApp;
  std::wstring download;
  std::vector<double> saved;  // per pair: the whole program's time minus this one's
};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 2 ? atoi(argv[2]) : 21;
  std::wstring baseline;
  for (const char* c = argc > 1 ? argv[1] : ""; *c; ++c) baseline += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
  baseline = L"Z:" + baseline;
  std::wstring variantFolder = baseline.substr(0, baseline.rfind(L'\\') + 1);

  bench::ShellFolders folders = bench::EnterSandbox(L"Benchmark");
  bench::RemoveBrowserCandidates();
  bench::MakeFolders(L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application");
  bench::CopyProgram(bench::RecorderProgram(), bench::kBrowserCandidates[0]);
  // Each program where a download would lie, in a folder of its own.
  auto placeDownload = [](const std::wstring& program, const std::wstring& name) {
    std::wstring folder = bench::CaseFolder(L"Benchmark") + L"\\Downloads\\" + name;
    bench::MakeFolders(folder);
    bench::CopyProgram(program, folder + L"\\VelmarinthQuorv.exe");
    return folder + L"\\VelmarinthQuorv.exe";
  };
  std::wstring download = placeDownload(bench::ProgramUnderTest(), L"program");
  std::wstring installed = folders.localAppData + L"\\VelmarinthQuorv\\VelmarinthQuorv.exe";
  Variant variants[] = {
      {L"without_message", "the message box, answered at once", true, L"", {}},
      {L"without_shortcuts", "the two shortcuts", true, L"", {}},
      {L"without_entry", "the uninstall entry", true, L"", {}},
      {L"without_launch", "the browser start", false, L"", {}},
      {L"without_run_lock", "the run lock, taken and let go", true, L"", {}},
      {L"com_held", "one COM initialisation held across both shortcuts", true, L"", {}},
  };
  for (Variant& variant : variants)
    variant.download = placeDownload(variantFolder + variant.name + L".exe", variant.name);

  std::vector<double> startProgram, startBaseline, startRatio;
  std::vector<double> installProgram, installBaseline, installRatio;
  RunOnce(bench::QuotedProgram(download, L""));  // warm-up, and the installed copy
  for (Variant& variant : variants) {            // warm-up of each
    FreshState(folders);
    RunOnce(bench::QuotedProgram(variant.download, L""), false, variant.opensTheApp);
  }
  FreshState(folders);
  RunOnce(bench::QuotedProgram(download, L""));
  for (int i = 0; i < runs; ++i) {
    Sample a = RunOnce(bench::QuotedProgram(installed, L""));
    Sample b = RunOnce(bench::QuotedProgram(baseline, L""));
    FreshState(folders);
    Sample c = RunOnce(bench::QuotedProgram(download, L""));
    Sample d = RunOnce(bench::QuotedProgram(baseline, L"/message"));
    startProgram.push_back(a.toBrowser);
    startBaseline.push_back(b.toBrowser);
    startRatio.push_back(a.toBrowser / b.toBrowser);
    installProgram.push_back(c.toExit);
    installBaseline.push_back(d.toExit);
    installRatio.push_back(c.toExit / d.toExit);
    // Each build against a whole-program run of its own, the order turned
    // round every other pair.
    for (Variant& variant : variants) {
      Sample whole, without;
      for (int turn = 0; turn < 2; ++turn) {
        FreshState(folders);
        if ((turn + i) % 2 == 0)
          whole = RunOnce(bench::QuotedProgram(download, L""));
        else
          without = RunOnce(bench::QuotedProgram(variant.download, L""), false, variant.opensTheApp);
      }
      variant.saved.push_back(whole.toExit - without.toExit);
    }
    FreshState(folders);
    RunOnce(bench::QuotedProgram(download, L""));  // the installed copy for the next start
  }
  SIZE_T peakStart = RunOnce(bench::QuotedProgram(installed, L""), true).peakWorkingSet;
  FreshState(folders);
  SIZE_T peakInstall = RunOnce(bench::QuotedProgram(download, L""), true).peakWorkingSet;
  SIZE_T peakBaseline = RunOnce(bench::QuotedProgram(baseline, L"/message"), true).peakWorkingSet;

  printf("pairs, alternating, every install a first one: %d\n", runs);
  printf("start of the installed copy to browser: %7.1f ms  (baseline %7.1f ms)  ratio %s  (goal <= 1.10)\n",
         Quantile(startProgram, 0.5), Quantile(startBaseline, 0.5),
         Spread(startRatio, "%.3f [quartiles %.3f-%.3f]").c_str());
  printf("whole first install, message answered:  %7.1f ms  (baseline %7.1f ms)  ratio %s  (goal <= 1.25)\n",
         Quantile(installProgram, 0.5), Quantile(installBaseline, 0.5),
         Spread(installRatio, "%.3f [quartiles %.3f-%.3f]").c_str());
  printf("the install's time by part (per pair: whole program minus a build without that part, or with it changed):\n");
  for (const Variant& variant : variants)
    printf("  %-52s %s\n", variant.what, Spread(variant.saved, "%6.1f ms [quartiles %.1f to %.1f]").c_str());
  printf("peak working set: start %lu KiB, install %lu KiB (baseline with its message %lu KiB)\n",
         static_cast<unsigned long>(peakStart / 1024), static_cast<unsigned long>(peakInstall / 1024),
         static_cast<unsigned long>(peakBaseline / 1024));
  FreshState(folders);
  bench::LeaveSandbox();
  bench::RemoveBrowserCandidates();
  return 0;
}
