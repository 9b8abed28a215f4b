// Runs that overlap: one install or uninstall at a time, each waiting for the
// one before it, and a removal that never strikes what came after it.
#include "bench_test.h"

namespace {

const std::wstring kRunLock = std::wstring(L"Local\\") + bench::kBaseName;

class OverlapTest : public BenchTest {
 protected:
  void ExpectInstalledFrom(const std::wstring& download) {
    EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(download))
        << "the install is gone";
    EXPECT_TRUE(bench::Exists(DesktopShortcut()));
    EXPECT_TRUE(bench::Exists(StartMenuShortcut()));
    EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
  }
};

DWORD WINAPI TakeTheLockAndEnd(LPVOID) {
  CreateMutexW(nullptr, TRUE, kRunLock.c_str());  // neither released nor closed
  return 0;
}

// A stand-in for another install or uninstall holds the lock; the run under
// test must neither show anything nor write anything until it lets go. A run
// that died holding it has let go.
TEST_F(OverlapTest, AnotherRunsLockIsWaitedFor) {
  const struct {
    const char* what;
    bool uninstall;
    bool holderDied;
  } cases[] = {
      {"an install", false, false},
      {"an uninstall", true, false},
      {"an install after a run that died holding the lock", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(CaseFolder() + L"\\Local App Data");
    std::wstring download = Download();
    if (c.uninstall) InstallWithProfile();
    HANDLE lock = nullptr;
    if (c.holderDied) {
      HANDLE holder = CreateThread(nullptr, 0, TakeTheLockAndEnd, nullptr, 0, nullptr);
      WaitForSingleObject(holder, INFINITE);
      CloseHandle(holder);
      lock = OpenMutexW(SYNCHRONIZE, FALSE, kRunLock.c_str());
    } else {
      lock = CreateMutexW(nullptr, TRUE, kRunLock.c_str());
    }
    ASSERT_NE(lock, nullptr);
    bench::Process run =
        bench::Start(bench::QuotedProgram(download, c.uninstall ? L"/uninstall" : L""));
    ASSERT_STARTED(run);
    bench::MessageBoxSeen box =
        bench::WaitForMessageBox(c.holderDied ? bench::kPatienceMs : 2000, run.dwProcessId);
    if (!c.holderDied) {
      EXPECT_EQ(box.window, nullptr) << "it did not wait: " << bench::Narrow(box.text);
      if (c.uninstall) {
        EXPECT_TRUE(bench::Exists(DesktopShortcut()));
        EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
      } else {
        EXPECT_FALSE(bench::Exists(InstallFolder()));
      }
      ReleaseMutex(lock);
      box = bench::WaitForMessageBox(bench::kPatienceMs, run.dwProcessId);
    }
    CloseHandle(lock);
    ASSERT_NE(box.window, nullptr) << "no message once the lock was let go";
    EXPECT_EQ(bench::Narrow(box.text), c.uninstall ? kUninstalledText : kInstalledText);
    bench::CloseMessageBox(box.window);
    EXPECT_EQ(bench::WaitExit(run), 0u);
    if (c.uninstall) {
      EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs));
      EXPECT_FALSE(bench::UninstallKeyExists());
    } else {
      ExpectInstalledFrom(download);
    }
  }
}

// The download run again while the uninstall's message is open: it waits for
// the uninstall to end, then cancels its removal. Run as the installed
// program, the uninstall also holds the file the install replaces.
TEST_F(OverlapTest, ReinstallWhileTheUninstallMessageIsOpenIsKept) {
  const struct {
    const char* what;
    bool fromDownload;
  } cases[] = {
      {"uninstall run from the download", true},
      {"uninstall run by the installed program", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(CaseFolder() + L"\\Local App Data");
    InstallWithProfile();
    std::wstring download = CaseFolder() + L"\\Down loads\\" + ProgramName();
    bench::Process uninstall = bench::Start(
        c.fromDownload ? bench::QuotedProgram(download, L"/uninstall") : UninstallString());
    ASSERT_STARTED(uninstall);
    bench::MessageBoxSeen uninstallBox =
        bench::WaitForMessageBox(bench::kPatienceMs, uninstall.dwProcessId);
    ASSERT_NE(uninstallBox.window, nullptr);
    EXPECT_EQ(bench::Narrow(uninstallBox.text), kUninstalledText);

    bench::Process install = bench::Start(bench::QuotedProgram(download, L""));
    ASSERT_STARTED(install);
    bench::MessageBoxSeen early = bench::WaitForMessageBox(1500, install.dwProcessId);
    EXPECT_EQ(early.window, nullptr) << "the install did not wait: " << bench::Narrow(early.text);
    bench::CloseMessageBox(uninstallBox.window);
    EXPECT_EQ(bench::WaitExit(uninstall), 0u);
    bench::MessageBoxSeen installBox =
        bench::WaitForMessageBox(bench::kPatienceMs, install.dwProcessId);
    ASSERT_NE(installBox.window, nullptr);
    EXPECT_EQ(bench::Narrow(installBox.text), kInstalledText);
    bench::CloseMessageBox(installBox.window);
    EXPECT_EQ(bench::WaitExit(install), 0u);
    bench::WaitForRemovalsToEnd();  // the uninstall's removal is past
    ExpectInstalledFrom(download);
    bench::WaitForStarts(1);
    bench::ClearRecorderLog();
  }
}

// The app opened (from a pinned copy of the shortcut) while the uninstall's
// message is open: its folder stays whole and the entry and both shortcuts
// come back, so that the uninstall can be run again once the app is closed.
TEST_F(OverlapTest, AppOpenedWhileTheUninstallMessageIsOpenKeepsItsFolder) {
  InstallWithProfile();
  std::wstring command = UninstallString();
  bench::Process uninstall = bench::Start(command);
  ASSERT_STARTED(uninstall);
  bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, uninstall.dwProcessId);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
  HANDLE browser = CreateFileW(LockFile().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(browser, INVALID_HANDLE_VALUE);
  bench::CloseMessageBox(box.window);

  bench::MessageBoxSeen warning =
      bench::WaitForMessageBox(bench::kPatienceMs, uninstall.dwProcessId);
  ASSERT_NE(warning.window, nullptr) << "no word that the app is open";
  EXPECT_EQ(bench::Narrow(warning.text), kStillOpenText);
  EXPECT_STREQ(bench::IconName(warning.icon), bench::IconName(bench::BoxIcon::Warning));
  bench::CloseMessageBox(warning.window);
  EXPECT_EQ(bench::WaitExit(uninstall), 1u);
  bench::WaitForRemovalsToEnd();  // a removal would have struck by now
  EXPECT_TRUE(bench::Exists(InstalledProgram()));
  EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited");
  EXPECT_FALSE(bench::Exists(InstallFolder() + L"\\uninstall.mark"));
  EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
  EXPECT_EQ(bench::Narrow(UninstallString()), bench::Narrow(command));
  EXPECT_TRUE(bench::Exists(DesktopShortcut()));
  EXPECT_TRUE(bench::Exists(StartMenuShortcut()));

  CloseHandle(browser);
  bench::RunOutcome again = bench::Run(UninstallString());
  ASSERT_STARTED(again);
  EXPECT_BOX(again, kUninstalledText, bench::BoxIcon::Information);
  EXPECT_EQ(again.exitCode, 0u);
  EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs));
  EXPECT_FALSE(bench::UninstallKeyExists());
}

// An earlier version's install takes no lock: it deletes the removal mark
// first, as every install does, and the folder is then its own.
TEST_F(OverlapTest, InstallThatTookNoLockKeepsTheFolder) {
  InstallWithProfile();
  bench::Process uninstall = bench::Start(UninstallString());
  ASSERT_STARTED(uninstall);
  bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, uninstall.dwProcessId);
  ASSERT_NE(box.window, nullptr);
  ASSERT_TRUE(DeleteFileW((InstallFolder() + L"\\uninstall.mark").c_str()));
  bench::CloseMessageBox(box.window);
  EXPECT_EQ(bench::WaitExit(uninstall), 0u);
  bench::WaitForRemovalsToEnd();
  EXPECT_TRUE(bench::Exists(InstalledProgram()));
  EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited");
}

}  // namespace
