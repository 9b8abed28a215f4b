// Opening the app: which browser location is started, with which exact
// command line, and when the shell's default browser is asked instead.
#include "bench_test.h"

#include <shellapi.h>

#include <thread>

namespace {

const std::wstring kAppUrl = L"" BENCH_APP_URL;

enum Placed { Nothing, Browser, Folder, TextFile, HiddenReadOnlySystem };

struct LauncherCase {
  const char* what;
  Placed placed[4];
  int expectedCandidate;  // -1: the shell's default browser
};

class LauncherTest : public BenchTest {
 protected:
  void Place(int index, Placed what) {
    std::wstring path = bench::kBrowserCandidates[index];
    bench::MakeFolders(path.substr(0, path.rfind(L'\\')));
    switch (what) {
      case Nothing:
        break;
      case Browser:
        bench::CopyProgram(bench::RecorderProgram(), path);
        break;
      case Folder:
        bench::MakeFolders(path);
        break;
      case TextFile:
        bench::WriteBytes(path, "not a program\r\n");
        break;
      case HiddenReadOnlySystem:
        bench::CopyProgram(bench::RecorderProgram(), path);
        SetFileAttributesW(path.c_str(),
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
        break;
    }
  }

  // Opens the app with "/app" from folder and gives the one start seen.
  void OpenApp(const std::wstring& folder, bench::RecordedStart& start) {
    start = bench::RecordedStart();
    bench::RunOutcome outcome =
        bench::Run(bench::QuotedProgram(bench::ProgramUnderTest(), L"/app"), folder.c_str());
    ASSERT_STARTED(outcome);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(outcome.box.window, nullptr);
    std::vector<bench::RecordedStart> starts = bench::WaitForStarts(1);
    Sleep(300);  // a second start, which must not come, would show by now
    starts = bench::RecordedStarts();
    EXPECT_EQ(starts.size(), 1u) << "the app must be opened exactly once";
    if (!starts.empty()) start = starts[0];
  }

  std::wstring ProfileFolder() const { return InstallFolder() + L"\\profile"; }

  void ExpectBrowserStart(const bench::RecordedStart& start, int candidate,
                          const std::wstring& folder) {
    std::wstring path = bench::kBrowserCandidates[candidate];
    EXPECT_EQ(bench::Narrow(start.command),
              bench::Narrow(L"\"" + path + L"\" --app=" + kAppUrl + L" --user-data-dir=\"" +
                            ProfileFolder() + L"\" --window-size=" + bench::kWindowSize));
    EXPECT_EQ(bench::Narrow(start.folder), bench::Narrow(folder)) << "the launcher's own folder";
    EXPECT_EQ(start.show, -1) << "no show command is passed to a browser";
    // As the browser splits it: the quoted paths stay one argument each.
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(start.command.c_str(), &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(bench::Narrow(arguments[0]), bench::Narrow(path));
    EXPECT_EQ(bench::Narrow(arguments[2]), bench::Narrow(L"--user-data-dir=" + ProfileFolder()));
    LocalFree(arguments);
  }

  void ExpectShellOpened(const bench::RecordedStart& start) {
    EXPECT_EQ(bench::Narrow(start.program), bench::Narrow(bench::RecorderProgram()));
    EXPECT_EQ(bench::Narrow(start.command),
              bench::Narrow(L"\"" + bench::RecorderProgram() + L"\" \"" + kAppUrl + L"\""));
    EXPECT_EQ(start.show, SW_SHOWNORMAL);
  }
};

TEST_F(LauncherTest, FirstStartableCandidateIsStarted) {
  const LauncherCase cases[] = {
      {"no browser anywhere", {Nothing, Nothing, Nothing, Nothing}, -1},
      {"Edge (x86) only", {Browser, Nothing, Nothing, Nothing}, 0},
      {"Edge only", {Nothing, Browser, Nothing, Nothing}, 1},
      {"Chrome only", {Nothing, Nothing, Browser, Nothing}, 2},
      {"Chrome (x86) only", {Nothing, Nothing, Nothing, Browser}, 3},
      {"all four: only the first", {Browser, Browser, Browser, Browser}, 0},
      {"both Chromes: the 64-bit folder first", {Nothing, Nothing, Browser, Browser}, 2},
      {"a folder named msedge.exe is skipped", {Folder, Browser, Browser, Nothing}, 1},
      {"hidden, read-only, system file is tried",
       {HiddenReadOnlySystem, Browser, Nothing, Nothing},
       0},
      {"a file that is no program is passed over", {TextFile, Nothing, Browser, Nothing}, 2},
      {"nothing startable: the shell", {TextFile, Folder, TextFile, Folder}, -1},
  };
  for (const LauncherCase& c : cases) {
    SCOPED_TRACE(c.what);
    bench::RemoveBrowserCandidates();
    bench::ClearRecorderLog();
    for (int i = 0; i < 4; ++i) Place(i, c.placed[i]);
    bench::RecordedStart start;
    ASSERT_NO_FATAL_FAILURE(OpenApp(CaseFolder(), start));
    if (c.expectedCandidate < 0)
      ExpectShellOpened(start);
    else
      ExpectBrowserStart(start, c.expectedCandidate, CaseFolder());
    EXPECT_FALSE(bench::Exists(ProfileFolder())) << "the launcher creates no profile folder";
  }
}

// A browser whose start the platform refuses for a moment is tried again,
// before the next candidate and the shell: it is held open by the test without
// read sharing, which refuses its start, and let go a moment after the
// installed message is closed (the app's start comes right after that), or
// only once the run has ended. The install's message is the moment the test
// knows: nothing else tells it when the program tries its first start.
TEST_F(LauncherTest, RefusedStartIsTriedAgain) {
  const DWORD kUntilTheEnd = INFINITE;
  const struct {
    const char* what;
    Placed placed[4];
    DWORD heldMs;
    int expectedCandidate;
  } cases[] = {
      {"held for a moment: that browser", {Browser, Nothing, Nothing, Nothing}, 300, 0},
      {"held for a moment, another there: still the first",
       {Browser, Browser, Nothing, Nothing},
       300,
       0},
      {"held beyond the tries: the next candidate",
       {Browser, Browser, Nothing, Nothing},
       kUntilTheEnd,
       1},
      {"held beyond the tries, no other: the shell",
       {Browser, Nothing, Nothing, Nothing},
       kUntilTheEnd,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::RemoveBrowserCandidates();
    bench::ClearRecorderLog();
    folders = bench::EnterSandbox(L"LauncherTest.refused" + std::to_wstring(&c - cases));
    std::wstring download = Download();
    for (int i = 0; i < 4; ++i) Place(i, c.placed[i]);
    HANDLE held = CreateFileW(bench::kBrowserCandidates[0], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << "the bench could not hold the browser";

    bench::Process process =
        bench::Start(bench::QuotedProgram(download, L""), CaseFolder().c_str());
    ASSERT_STARTED(process);
    bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, process.dwProcessId);
    std::thread release;
    if (c.heldMs != kUntilTheEnd)
      release = std::thread([held, &c] {
        Sleep(c.heldMs);
        CloseHandle(held);
      });
    if (box.window != nullptr) bench::CloseMessageBox(box.window);
    DWORD exitCode = bench::WaitExit(process);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (release.joinable())
      release.join();
    else
      CloseHandle(held);
    EXPECT_EQ(bench::Narrow(box.text), kInstalledText);
    EXPECT_EQ(exitCode, 0u);

    std::vector<bench::RecordedStart> starts = bench::WaitForStarts(1);
    Sleep(300);  // a second start, which must not come, would show by now
    starts = bench::RecordedStarts();
    if (starts.size() != 1u) {
      ADD_FAILURE() << "the app must be opened exactly once, was " << starts.size() << " times";
      continue;
    }
    if (c.expectedCandidate < 0)
      ExpectShellOpened(starts[0]);
    else
      ExpectBrowserStart(starts[0], c.expectedCandidate, CaseFolder());
  }
}

// Local app-data folders as users have them: the profile folder reaches the
// browser exactly, as one argument, up to the longest that fits its buffer.
TEST_F(LauncherTest, ProfileFolderReachesTheBrowserExactly) {
  // "\<base name>\profile" adds 24 for the default base name.
  const size_t kLongestFit =
      LongestFolderFor(std::wstring(L"\\") + bench::kBaseName + L"\\profile");
  std::wstring root = CaseFolder();
  struct {
    const char* what;
    std::wstring localAppData;
    bool fits;
  } cases[] = {
      {"spaces", root + L"\\App Data\\Local Folder", true},
      {"percent signs and a variable", root + L"\\100% %OS% data", true},
      {"non-ASCII", root + L"\\D\u00e9j\u00e0 \u4e2d\u6587 \u0416", true},
      {"backslash runs and dots", root + L"\\a.b\\..x\\c", true},
      {"exactly fits", root + L"\\" + std::wstring(kLongestFit - root.size() - 1, L'f'), true},
      {"one over", root + L"\\" + std::wstring(kLongestFit - root.size(), L'g'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::ClearRecorderLog();
    UseLocalAppData(c.localAppData);
    Place(0, Browser);
    bench::RecordedStart start;
    ASSERT_NO_FATAL_FAILURE(OpenApp(CaseFolder(), start));
    if (c.fits) {
      ExpectBrowserStart(start, 0, CaseFolder());
    } else {
      // A profile folder cut short could be someone else's: no browser.
      ExpectShellOpened(start);
    }
  }
}

// A browser started is never waited for: both handles it gives back are
// closed at once (Wine keeps no count of open handles that a test could read).
TEST_F(LauncherTest, StartedBrowsersHandlesAreClosed) {
  Place(0, Browser);
  bench::TracedRun run = bench::RunTraced(bench::ProgramUnderTest(),
                                          bench::QuotedProgram(bench::ProgramUnderTest(), L"/app"),
                                          L"CreateProcessW;CloseHandle;CreateFileW;CreateMutexW");
  ASSERT_STARTED(run.outcome);
  EXPECT_EQ(run.outcome.exitCode, 0u);
  EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
  int started = 0;
  for (size_t i = 0; i < run.calls.size(); ++i)
    if (run.calls[i].function == "KERNEL32.CreateProcessW" && run.calls[i].result == "00000001") {
      ++started;
      EXPECT_EQ(bench::OtherHandlesClosedAfter(run.calls, i), 2u);
    }
  EXPECT_EQ(started, 1);
}

// The shell is asked as the platform asks: COM initialised apartment-threaded
// with OLE1 DDE off before ShellExecuteExW and uninitialised after it, and
// SEE_MASK_NOASYNC, since the program ends right after the call, and
// SEE_MASK_FLAG_NO_UI, so that a failed start never leaves the shell's own
// error box standing while the install holds its run lock. Wine starts
// the handler alike without them: the relay trace shows the calls, and Wine's
// exec channel the mask inside the structure the call is given.
TEST_F(LauncherTest, ShellIsAskedWithComAndWithoutAsyncStart) {
  bench::TracedRun run = bench::RunTraced(
      bench::ProgramUnderTest(), bench::QuotedProgram(bench::ProgramUnderTest(), L"/app"),
      L"ShellExecuteW;ShellExecuteExW;CoInitialize;CoInitializeEx;CoUninitialize", nullptr,
      bench::CloseBy::OkButton, L",+exec");
  ASSERT_STARTED(run.outcome);
  EXPECT_EQ(run.outcome.exitCode, 0u);
  std::vector<bench::RecordedStart> starts = bench::WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  ExpectShellOpened(starts[0]);

  std::vector<std::string> names;
  for (const bench::TracedCall& call : run.calls)
    names.push_back(call.function.substr(call.function.find('.') + 1));
  ASSERT_EQ(names,
            (std::vector<std::string>{"CoInitializeEx", "ShellExecuteExW", "CoUninitialize"}));
  const bench::TracedCall& com = run.calls[0];
  ASSERT_EQ(com.arguments.size(), 2u);
  EXPECT_EQ(com.arguments[0].value, "00000000");
  EXPECT_EQ(strtoul(com.arguments[1].value.c_str(), nullptr, 16),
            static_cast<unsigned long>(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  EXPECT_EQ(run.calls[1].result, "00000001") << "ShellExecuteExW failed";

  // What the call was given, as Wine's exec channel prints it on entry.
  std::vector<std::string> given;
  for (const std::string& line : run.channelLines)
    if (line.rfind("trace:exec:", 0) == 0 && line.find(" mask=") != std::string::npos)
      given.push_back(line);
  ASSERT_FALSE(given.empty()) << "Wine's exec channel printed no call";
  const std::string& first = given[0];
  EXPECT_NE(first.find(" mask=0x00000500 "), std::string::npos) << first;  // NOASYNC | FLAG_NO_UI
  EXPECT_NE(first.find("verb=L\"open\""), std::string::npos) << first;
  EXPECT_NE(first.find("file=L\"" + bench::Narrow(kAppUrl) + "\""), std::string::npos) << first;
  EXPECT_NE(first.find("show=0x00000001"), std::string::npos) << first;
}

}  // namespace
