// What the platform refuses: the interpreter that finishes the removal cannot
// start, a shell folder is not given. No run then says it did what it did
// not, and nothing is made outside the user's folders.
#include "bench_test.h"

namespace {

const wchar_t kInterpreter[] = L"C:\\windows\\system32\\cmd.exe";
const wchar_t kInterpreterAway[] = L"C:\\windows\\system32\\cmd.exe.away";

class RefusalTest : public BenchTest {
 protected:
  void TearDown() override {
    // Back in every path: a test cut short is put right by the bench's start.
    if (bench::Exists(kInterpreterAway)) MoveFileW(kInterpreterAway, kInterpreter);
    BenchTest::TearDown();
  }

  void TakeTheInterpreterAway() {
    ASSERT_TRUE(MoveFileW(kInterpreter, kInterpreterAway))
        << "the bench could not move cmd.exe away: " << bench::ErrorText(GetLastError());
  }

  // Nothing composed from an empty folder: at the root of the program's drive.
  static void ExpectNothingAtTheRoot() {
    const std::wstring root = L"C:\\";
    for (const std::wstring& path : {root + bench::kBaseName, root + ShortcutName(),
                                     root + bench::kDisplayName + L".new", root + ProgramName()})
      EXPECT_FALSE(bench::Exists(path)) << "made at the drive's root: " << bench::Narrow(path);
  }
};

// The uninstall says what it does in the order the user sees it (the entry
// and shortcuts go, the message); when the removal then cannot start, tried
// again, it puts the install back and says it could not be removed.
TEST_F(RefusalTest, RemovalThatCannotStartPutsTheInstallBack) {
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "/silent" : "with a person at the screen");
    UseLocalAppData(L"");
    InstallWithProfile();
    TakeTheInterpreterAway();
    std::wstring command = UninstallString() + (silent ? L" /silent" : L"");
    if (silent) {
      bench::RunOutcome outcome = bench::RunUnattended(command);
      ASSERT_STARTED(outcome);
      EXPECT_TRUE(outcome.windowsShown.empty()) << bench::Narrow(outcome.windowsShown[0]);
      EXPECT_EQ(outcome.exitCode, 1u);
    } else {
      bench::Process process = bench::Start(command, nullptr, DETACHED_PROCESS);
      ASSERT_STARTED(process);
      bench::MessageBoxSeen first =
          bench::WaitForMessageBox(bench::kPatienceMs, process.dwProcessId);
      ASSERT_NE(first.window, nullptr);
      EXPECT_EQ(bench::Narrow(first.text), kUninstalledText);
      bench::CloseMessageBox(first.window);
      // The next box, or the end of the run without one.
      bench::MessageBoxSeen second;
      DWORD begin = GetTickCount();
      while (GetTickCount() - begin < bench::kPatienceMs &&
             WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        if (!bench::MessageBoxOpen(process.dwProcessId)) continue;
        second = bench::WaitForMessageBox(0, process.dwProcessId);
        if (second.window && second.window != first.window) break;
        second = bench::MessageBoxSeen();
      }
      ASSERT_NE(second.window, nullptr) << "no second message; the uninstall ended with exit code "
                                        << bench::WaitExit(process, 0);
      EXPECT_EQ(bench::Narrow(second.text), kNotRemovedText);
      EXPECT_STREQ(bench::IconName(second.icon), bench::IconName(bench::BoxIcon::Warning));
      bench::CloseMessageBox(second.window);
      EXPECT_EQ(bench::WaitExit(process), 1u);
    }
    bench::WaitForRemovalsToEnd();  // what a removal would have had
    ExpectInstallWhole();
    ASSERT_TRUE(MoveFileW(kInterpreterAway, kInterpreter));
  }
}

// A User Shell Folders value set to the empty string: the shell's call
// fails and answers nothing. No run composes a path from it.
TEST_F(RefusalTest, ShellFolderNotGivenStopsTheRun) {
  // Without local app-data nothing can be copied; without a shortcut's
  // folder the install record cannot be written.
  const struct {
    const wchar_t* value;
    const char* what;
    std::wstring bench::ShellFolders::*folder;
    const std::string& failure;
  } cases[] = {
      {L"Local AppData", "local app-data", &bench::ShellFolders::localAppData, kCopyFailedText},
      {L"Desktop", "desktop", &bench::ShellFolders::desktop, kRecordFailedText},
      {L"Programs", "Start menu", &bench::ShellFolders::programs, kRecordFailedText}};
  for (const auto& c : cases) {
    for (bool silent : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (silent ? ", /silent" : ""));
      bench::DeleteUninstallKey();
      UseLocalAppData(L"");
      std::wstring download = Download();
      bench::SetShellFolder(c.value, L"");
      bench::RunOutcome outcome =
          silent ? bench::RunUnattended(bench::QuotedProgram(download, L"/silent"))
                 : bench::Run(bench::QuotedProgram(download, L""), CaseFolder().c_str());
      ASSERT_STARTED(outcome);
      if (!silent) {
        EXPECT_BOX(outcome, c.failure, bench::BoxIcon::Error);
      }
      EXPECT_EQ(outcome.exitCode, 1u);
      ExpectNothingAtTheRoot();
      for (const std::wstring& folder : {folders.localAppData, folders.desktop, folders.programs})
        EXPECT_TRUE(bench::FilesIn(folder).empty()) << "made in " << bench::Narrow(folder);
      EXPECT_FALSE(bench::UninstallKeyExists());
      EXPECT_FALSE(bench::LogonRemovalExists());

      // The uninstall of a complete install, with that folder not given.
      UseLocalAppData(L"");
      InstallWithProfile();
      bench::SetShellFolder(c.value, L"");
      outcome = silent ? bench::RunUnattended(UninstallString() + L" /silent")
                       : bench::Run(UninstallString(), CaseFolder().c_str());
      ASSERT_STARTED(outcome);
      if (!silent) {
        EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
      }
      EXPECT_EQ(outcome.exitCode, 1u);
      ExpectNothingAtTheRoot();
      bench::SetShellFolder(c.value, folders.*c.folder);  // given again, as it was
      bench::WaitForRemovalsToEnd();
      EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited");
      ExpectInstallWhole();
    }
  }
}

}  // namespace
