// Times the program against the baseline program built as it is (no C
// runtime), alternating the two, on the bench: a start of the installed copy
// (start to the browser's start) and a whole first install with its message
// answered at once (start to exit), every install from a fresh state; and,
// for the record, against the same baseline with the C runtime's start-up.
// Splits the install's time by part against the benchmark's own builds of
// the program with one part left out (tools/variants.cpp). Prints medians of
// per-pair ratios and differences with their quartiles, and the program's
// peak memory. Then times the uninstall (start to its message, and start to
// exit with the message answered at once) over browser profiles of several
// shapes, each beside Wine's own "cmd /c rmdir /s /q" of the same tree, and
// prints the growth between sizes as an exponent.
#include <math.h>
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
  double toBrowser = 0, toMessage = 0, toExit = 0;
  SIZE_T peakWorkingSet = 0;
  DWORD exitCode = STILL_ACTIVE;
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
    if (box && sample.toMessage == 0) sample.toMessage = Milliseconds(Now() - started);
    if (box) PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    if (running) Sleep(1);
  }
  sample.exitCode = bench::WaitExit(process);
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

// The uninstall's part. A profile of one shape: what a browser leaves.
enum class Shape { Empty, Realistic, Subfolders };
struct Profile {
  const char* name;
  Shape shape;
  int subfolders;  // for Shape::Subfolders
  int files = 0, folders = 0;
  std::vector<double> toMessage, total, rmdir;
};

// The profile is made on the Unix side by tests/bench/make-profile (through
// Wine, 50,000 files took over a quarter of an hour), which writes the file
// done when it has finished: Wine neither waits for a Unix program nor gives
// its exit code back.
void MakeProfile(const std::wstring& profileFolder, Profile& profile) {
  auto unix = [](const std::wstring& path) {
    std::wstring unixPath = bench::DriveCOnUnix() + path.substr(2);
    std::replace(unixPath.begin(), unixPath.end(), L'\\', L'/');
    return L"\"" + unixPath + L"\"";
  };
  std::wstring script = bench::Wide(BENCH_TOOLS) + L"/make-profile";
  std::replace(script.begin(), script.end(), L'/', L'\\');
  const wchar_t* shape = profile.shape == Shape::Realistic    ? L"realistic"
                         : profile.shape == Shape::Subfolders ? L"subfolders"
                                                              : L"empty";
  std::wstring done = profileFolder + L".done";
  DeleteFileW(done.c_str());
  std::wstring command = L"\"Z:" + script + L"\" " + shape + L" " +
                         std::to_wstring(profile.subfolders) + L" " + unix(profileFolder) + L" " +
                         unix(done);
  bench::Process helper = bench::Start(command);
  if (!helper.started) {
    fprintf(stderr, "could not start %s\n", bench::Narrow(command).c_str());
    exit(2);
  }
  bench::WaitExit(helper);
  for (DWORD start = GetTickCount(); !bench::Exists(done); Sleep(20))
    if (GetTickCount() - start > bench::kPatienceMs) {
      fprintf(stderr, "the profile maker did not finish: %s\n", bench::Narrow(command).c_str());
      exit(2);
    }
  std::string counts = bench::ReadBytes(done);
  DeleteFileW(done.c_str());
  if (sscanf(counts.c_str(), "%d %d", &profile.files, &profile.folders) != 2) {
    fprintf(stderr, "the profile maker: %s\n", counts.c_str());
    exit(2);
  }
}

// The install folder of a profile of that shape: the program and the profile.
void MakeInstallFolder(const std::wstring& installFolder, const std::wstring& program,
                       Profile& profile) {
  bench::MakeFolders(installFolder);
  if (!bench::Exists(installFolder + L"\\VelmarinthQuorv.exe"))
    bench::CopyProgram(program, installFolder + L"\\VelmarinthQuorv.exe");
  MakeProfile(installFolder + L"\\profile", profile);
}

void WaitUntilGone(const std::wstring& path) {
  for (DWORD start = GetTickCount(); bench::Exists(path); Sleep(20))
    if (GetTickCount() - start > bench::kPatienceMs) {
      fprintf(stderr, "%s stayed\n", bench::Narrow(path).c_str());
      exit(2);
    }
}

struct Variant {
  const wchar_t* name;
  const char* what;
  bool opensTheApp;
  std::wstring download;
  std::vector<double> saved;  // per pair: the whole program's time minus this one's
};

// benchmark.exe --walks ROUNDS SHAPE PROGRAM...: the uninstall of each
// program (Unix paths: builds of other commits beside this one), in turns
// that change order each round, over the empty profile and one of the shape
// (subfolders500, subfolders2000 or realistic), each install a first one;
// prints each one's start to exit and its cost per file or folder removed
// (the profile's time less the empty one's of the same turn), and per round
// the ratio of each program's cost per entry to the first program's.
int CompareWalks(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: benchmark.exe --walks ROUNDS SHAPE PROGRAM...\n");
    return 2;
  }
  int rounds = atoi(argv[0]);
  std::string shapeName = argv[1];
  Profile sized = {"", Shape::Subfolders, 500, 0, 0, {}, {}, {}};
  if (shapeName == "subfolders2000") sized.subfolders = 2000;
  if (shapeName == "realistic") sized.shape = Shape::Realistic;
  bench::ShellFolders folders = bench::EnterSandbox(L"Benchmark");
  bench::RemoveBrowserCandidates();
  bench::MakeFolders(L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application");
  bench::CopyProgram(bench::RecorderProgram(), bench::kBrowserCandidates[0]);
  std::vector<std::wstring> downloads;
  for (int i = 2; i < argc; ++i) {
    std::wstring program = L"Z:";
    for (const char* c = argv[i]; *c; ++c) program += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    std::wstring folder = bench::CaseFolder(L"Benchmark") + L"\\Downloads\\" + std::to_wstring(i);
    bench::MakeFolders(folder);
    bench::CopyProgram(program, folder + L"\\VelmarinthQuorv.exe");
    downloads.push_back(folder + L"\\VelmarinthQuorv.exe");
  }
  std::wstring installFolder = folders.localAppData + L"\\VelmarinthQuorv";
  std::wstring installed = installFolder + L"\\VelmarinthQuorv.exe";
  size_t count = downloads.size();
  std::vector<std::vector<double>> empty(count), total(count), perEntry(count), ratio(count);
  for (int round = 0; round < rounds; ++round) {
    for (size_t turn = 0; turn < count; ++turn) {
      size_t k = (turn + static_cast<size_t>(round)) % count;
      double times[2];
      for (int shaped = 0; shaped < 2; ++shaped) {
        Profile none = {"", Shape::Empty, 0, 0, 0, {}, {}, {}};
        Profile& profile = shaped ? sized : none;
        FreshState(folders);
        RunOnce(bench::QuotedProgram(downloads[k], L""));
        MakeInstallFolder(installFolder, downloads[k], profile);
        Sample uninstall = RunOnce(bench::QuotedProgram(installed, L"/uninstall"), false, false);
        if (uninstall.exitCode != 0) {
          fprintf(stderr, "the uninstall of program %zu ended with %lu\n", k + 1,
                  static_cast<unsigned long>(uninstall.exitCode));
          exit(2);
        }
        WaitUntilGone(installFolder);
        times[shaped] = uninstall.toExit;
      }
      empty[k].push_back(times[0]);
      total[k].push_back(times[1]);
      perEntry[k].push_back((times[1] - times[0]) / (sized.files + sized.folders));
    }
    for (size_t k = 0; k < count; ++k) ratio[k].push_back(perEntry[k].back() / perEntry[0].back());
  }
  printf(
      "the uninstall, start to exit, %d rounds, profile %s (%d files, %d folders): "
      "medians [lowest-highest]\n",
      rounds, shapeName.c_str(), sized.files, sized.folders);
  for (size_t k = 0; k < count; ++k)
    printf(
        "  program %zu: empty %.0f ms [%.0f-%.0f], profile %.0f ms [%.0f-%.0f], per entry %.3f ms "
        "[%.3f-%.3f], ratio to program 1 %.2f [%.2f-%.2f]  %s\n",
        k + 1, Quantile(empty[k], 0.5), Quantile(empty[k], 0), Quantile(empty[k], 1),
        Quantile(total[k], 0.5), Quantile(total[k], 0), Quantile(total[k], 1),
        Quantile(perEntry[k], 0.5), Quantile(perEntry[k], 0), Quantile(perEntry[k], 1),
        Quantile(ratio[k], 0.5), Quantile(ratio[k], 0), Quantile(ratio[k], 1), argv[2 + k]);
  return 0;
}

}  // namespace

// Usage: benchmark.exe BASELINE BASELINE_WITH_RUNTIME [runs], the two as
// Unix paths.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--walks") return CompareWalks(argc - 2, argv + 2);
  if (argc < 3) {
    fprintf(stderr, "usage: benchmark.exe BASELINE BASELINE_WITH_RUNTIME [runs]\n");
    return 2;
  }
  int runs = argc > 3 ? atoi(argv[3]) : 21;
  auto windowsPath = [](const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c) path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    return path;
  };
  std::wstring baseline = windowsPath(argv[1]);
  std::wstring baselineWithRuntime = windowsPath(argv[2]);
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
  std::vector<double> startWithRuntime, startRatioWithRuntime;
  std::vector<double> installWithRuntime, installRatioWithRuntime;
  RunOnce(bench::QuotedProgram(download, L""));  // warm-up, and the installed copy
  for (Variant& variant : variants) {            // warm-up of each
    FreshState(folders);
    RunOnce(bench::QuotedProgram(variant.download, L""), false, variant.opensTheApp);
  }
  FreshState(folders);
  RunOnce(bench::QuotedProgram(download, L""));
  RunOnce(bench::QuotedProgram(baseline, L""));  // warm-up of the two baselines
  RunOnce(bench::QuotedProgram(baselineWithRuntime, L""));
  for (int i = 0; i < runs; ++i) {
    // The two baselines after the program, their order turned round every
    // other pair.
    auto baselines = [&](const wchar_t* tail, Sample& without, Sample& with) {
      for (int turn = 0; turn < 2; ++turn)
        if ((turn + i) % 2 == 0)
          without = RunOnce(bench::QuotedProgram(baseline, tail));
        else
          with = RunOnce(bench::QuotedProgram(baselineWithRuntime, tail));
    };
    Sample a = RunOnce(bench::QuotedProgram(installed, L""));
    Sample b, e;
    baselines(L"", b, e);
    FreshState(folders);
    Sample c = RunOnce(bench::QuotedProgram(download, L""));
    Sample d, f;
    baselines(L"/message", d, f);
    startProgram.push_back(a.toBrowser);
    startBaseline.push_back(b.toBrowser);
    startRatio.push_back(a.toBrowser / b.toBrowser);
    installProgram.push_back(c.toExit);
    installBaseline.push_back(d.toExit);
    installRatio.push_back(c.toExit / d.toExit);
    startWithRuntime.push_back(e.toBrowser);
    startRatioWithRuntime.push_back(a.toBrowser / e.toBrowser);
    installWithRuntime.push_back(f.toExit);
    installRatioWithRuntime.push_back(c.toExit / f.toExit);
    // Each build against a whole-program run of its own, the order turned
    // round every other pair.
    for (Variant& variant : variants) {
      Sample whole, without;
      for (int turn = 0; turn < 2; ++turn) {
        FreshState(folders);
        if ((turn + i) % 2 == 0)
          whole = RunOnce(bench::QuotedProgram(download, L""));
        else
          without =
              RunOnce(bench::QuotedProgram(variant.download, L""), false, variant.opensTheApp);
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
  SIZE_T peakWithRuntime =
      RunOnce(bench::QuotedProgram(baselineWithRuntime, L"/message"), true).peakWorkingSet;

  printf("pairs, alternating, every install a first one: %d\n", runs);
  printf(
      "start of the installed copy to browser: %7.1f ms  (baseline %7.1f ms)  ratio %s  (goal <= "
      "1.10)\n",
      Quantile(startProgram, 0.5), Quantile(startBaseline, 0.5),
      Spread(startRatio, "%.3f [quartiles %.3f-%.3f]").c_str());
  printf(
      "whole first install, message answered:  %7.1f ms  (baseline %7.1f ms)  ratio %s  (goal <= "
      "1.25)\n",
      Quantile(installProgram, 0.5), Quantile(installBaseline, 0.5),
      Spread(installRatio, "%.3f [quartiles %.3f-%.3f]").c_str());
  printf(
      "for the record, against the baseline with the C runtime's start-up "
      "(tests/baseline_with_runtime.exe):\n");
  printf("  start of the installed copy to browser:         (baseline %7.1f ms)  ratio %s\n",
         Quantile(startWithRuntime, 0.5),
         Spread(startRatioWithRuntime, "%.3f [quartiles %.3f-%.3f]").c_str());
  printf("  whole first install, message answered:         (baseline %7.1f ms)  ratio %s\n",
         Quantile(installWithRuntime, 0.5),
         Spread(installRatioWithRuntime, "%.3f [quartiles %.3f-%.3f]").c_str());
  printf(
      "the install's time by part (per pair: whole program minus a build without that part, or "
      "with it changed):\n");
  for (const Variant& variant : variants)
    printf("  %-52s %s\n", variant.what,
           Spread(variant.saved, "%6.1f ms [quartiles %.1f to %.1f]").c_str());
  printf(
      "peak working set: start %lu KiB, install %lu KiB (baseline with its message %lu KiB, "
      "with the C runtime %lu KiB)\n",
      static_cast<unsigned long>(peakStart / 1024), static_cast<unsigned long>(peakInstall / 1024),
      static_cast<unsigned long>(peakBaseline / 1024),
      static_cast<unsigned long>(peakWithRuntime / 1024));

  // The uninstall, run by the installed program as the list of installed
  // programs runs it; each run beside cmd's rmdir of the same tree, in turns.
  const int uninstallRuns = 3;
  Profile profiles[] = {
      {"empty", Shape::Empty, 0, 0, 0, {}, {}, {}},
      {"realistic", Shape::Realistic, 0, 0, 0, {}, {}, {}},
      {"one folder of 500 subfolders", Shape::Subfolders, 500, 0, 0, {}, {}, {}},
      {"one folder of 1000 subfolders", Shape::Subfolders, 1000, 0, 0, {}, {}, {}},
      {"one folder of 2000 subfolders", Shape::Subfolders, 2000, 0, 0, {}, {}, {}},
  };
  std::wstring installFolder = folders.localAppData + L"\\VelmarinthQuorv";
  std::wstring rmdirFolder = bench::CaseFolder(L"Benchmark") + L"\\rmdir\\VelmarinthQuorv";
  bench::MakeFolders(bench::CaseFolder(L"Benchmark") + L"\\rmdir");
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring rmdirCommand =
      L"\"" + std::wstring(system) + L"\\cmd.exe\" /c rmdir /s /q \"" + rmdirFolder + L"\"";
  for (int i = 0; i < uninstallRuns; ++i) {
    for (Profile& profile : profiles) {
      for (int turn = 0; turn < 2; ++turn) {
        if ((turn + i) % 2 == 0) {
          FreshState(folders);
          RunOnce(bench::QuotedProgram(download, L""));
          MakeInstallFolder(installFolder, download, profile);
          Sample uninstall = RunOnce(bench::QuotedProgram(installed, L"/uninstall"), false, false);
          if (uninstall.exitCode != 0 || uninstall.toMessage == 0) {
            fprintf(stderr, "the uninstall of %s ended with %lu, message seen: %d\n", profile.name,
                    static_cast<unsigned long>(uninstall.exitCode), uninstall.toMessage > 0);
            exit(2);
          }
          WaitUntilGone(installFolder);  // the interpreter's removal, two seconds on
          profile.toMessage.push_back(uninstall.toMessage);
          profile.total.push_back(uninstall.toExit);
        } else if (profile.shape != Shape::Realistic) {
          // Wine's cmd had not removed the realistic tree after 12 minutes
          // (measured on this bench): that profile is timed without it.
          MakeInstallFolder(rmdirFolder, download, profile);
          Sample rmdir = RunOnce(rmdirCommand, false, false);
          if (bench::Exists(rmdirFolder)) {
            fprintf(stderr, "rmdir left %s\n", bench::Narrow(rmdirFolder).c_str());
            exit(2);
          }
          profile.rmdir.push_back(rmdir.toExit);
        }
      }
    }
  }
  printf("the uninstall, run by the installed program (%d runs each, medians [lowest-highest]):\n",
         uninstallRuns);
  printf("  %-31s %15s %9s %26s %26s %26s\n", "profile", "files/folders", "", "start to message",
         "start to exit", "cmd rmdir /s /q");
  auto range = [](const std::vector<double>& values) {
    if (values.empty()) return std::string("not run");
    char text[64];
    snprintf(text, sizeof(text), "%8.0f ms [%.0f-%.0f]", Quantile(values, 0.5), Quantile(values, 0),
             Quantile(values, 1));
    return std::string(text);
  };
  for (const Profile& profile : profiles) {
    char count[32];
    snprintf(count, sizeof(count), "%d/%d", profile.files, profile.folders);
    printf("  %-31s %15s %9s %26s %26s %26s\n", profile.name, count, "",
           range(profile.toMessage).c_str(), range(profile.total).c_str(),
           range(profile.rmdir).c_str());
  }
  auto median = [](const std::vector<double>& values) { return Quantile(values, 0.5); };
  const Profile &empty = profiles[0], &realistic = profiles[1], &five = profiles[2],
                &thousand = profiles[3], &twoThousand = profiles[4];
  printf("message with the realistic profile / with the empty one:  ratio %.2f  (goal <= 1.5)\n",
         median(realistic.toMessage) / median(empty.toMessage));
  double growth = median(twoThousand.total) / median(five.total);
  printf(
      "total, 2000 subfolders / 500:  ratio %.2f, exponent %.2f  (goal <= 4.9, exponent 1.14; "
      "linear is 4, 1.00)\n",
      growth, log(growth) / log(4.0));
  printf("total, 1000 subfolders / cmd's rmdir of the same tree:  ratio %.2f  (goal <= 1)\n",
         median(thousand.total) / median(thousand.rmdir));
  printf("growth as an exponent (time ~ size^e):\n");
  const Profile* sized[] = {&five, &thousand, &twoThousand};
  for (int from = 0; from < 3; ++from)
    for (int to = from + 1; to < 3; ++to) {
      double size = log(static_cast<double>(sized[to]->subfolders) / sized[from]->subfolders);
      printf("  %4d to %4d subfolders: the uninstall %.2f, rmdir %.2f, time to the message %.2f\n",
             sized[from]->subfolders, sized[to]->subfolders,
             log(median(sized[to]->total) / median(sized[from]->total)) / size,
             log(median(sized[to]->rmdir) / median(sized[from]->rmdir)) / size,
             log(median(sized[to]->toMessage) / median(sized[from]->toMessage)) / size);
    }

  FreshState(folders);
  bench::LeaveSandbox();
  bench::RemoveBrowserCandidates();
  return 0;
}
