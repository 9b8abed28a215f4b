// With nobody at the screen ("/silent"), as deployment tools and the package
// manager run it: the same install and uninstall, no window of any kind, no
// app, the outcome told by the exit code alone.
#include "bench_test.h"

namespace {

class SilentTest : public BenchTest {
 protected:
  static void ExpectNoWindow(const bench::RunOutcome& outcome) {
    ASSERT_STARTED(outcome);
    EXPECT_TRUE(outcome.windowsShown.empty())
        << "a window showed: " << bench::Narrow(outcome.windowsShown[0]);
  }
  static void ExpectNothingOpened() {
    Sleep(500);  // a browser start would have been logged by now
    auto starts = bench::RecordedStarts();
    EXPECT_TRUE(starts.empty()) << "started: " << bench::Narrow(starts[0].command);
  }
  void ExpectInstalledFrom(const std::wstring& download) {
    EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(download));
    for (const std::wstring& link : {DesktopShortcut(), StartMenuShortcut()}) {
      SCOPED_TRACE(bench::Narrow(link));
      bench::ShortcutSeen seen = bench::ReadShortcut(link);
      EXPECT_TRUE(seen.loaded);
      EXPECT_EQ(bench::Narrow(seen.target), bench::Narrow(InstalledProgram()));
    }
    EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
    EXPECT_EQ(bench::Narrow(EntryText(L"DisplayVersion")), BENCH_APP_VERSION);
  }
  std::wstring QuietUninstallString() const {
    std::wstring command = EntryText(L"QuietUninstallString");
    EXPECT_EQ(bench::Narrow(command),
              bench::Narrow(L"\"" + InstalledProgram() + L"\" /uninstall /silent"));
    return command;
  }
};

TEST_F(SilentTest, InstallAndUpdateShowNothingAndOpenNothing) {
  const struct {
    const char* what;
    bool earlierBuild;
    const wchar_t* tail;
  } cases[] = {
      {"a first install", false, L"/silent"},
      {"an update over an earlier build", true, L"/silent"},
      {"the switch inside other words", false, L"--quiet/silent=1"},
      {"/VERYSILENT, as other tools type it", false, L"/VERYSILENT"},
      {"/S", false, L"/S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(CaseFolder() + L"\\Local App Data");
    bench::ClearRecorderLog();
    std::wstring download = Download();
    if (c.earlierBuild) {
      ASSERT_EQ(bench::RunUnattended(bench::QuotedProgram(download, L"/silent")).exitCode, 0u);
      // Any smaller working program stands in for the earlier build.
      bench::CopyProgram(bench::RecorderProgram(), InstalledProgram());
      bench::DeleteUninstallKey();
    }
    bench::RunOutcome outcome = bench::RunUnattended(bench::QuotedProgram(download, c.tail));
    ExpectNoWindow(outcome);
    EXPECT_EQ(outcome.exitCode, 0u);
    ExpectInstalledFrom(download);
    ExpectNothingOpened();
  }
}

TEST_F(SilentTest, FailedCopyShowsNothingAndExitsWithOne) {
  std::wstring download = Download();
  InstallFrom(download);
  std::string program = bench::ReadBytes(InstalledProgram());
  bench::DeleteUninstallKey();
  // As a running copy holds it: open, with no write sharing.
  HANDLE held = CreateFileW(InstalledProgram().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  bench::RunOutcome outcome = bench::RunUnattended(bench::QuotedProgram(download, L"/silent"));
  CloseHandle(held);
  ExpectNoWindow(outcome);
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(bench::ReadBytes(InstalledProgram()), program);
  EXPECT_FALSE(bench::UninstallKeyExists()) << "a failed install wrote the entry";
  ExpectNothingOpened();
}

// The command as the entry holds it, run as a deployment tool runs it.
TEST_F(SilentTest, QuietUninstallStringRemovesEverythingWithoutAWord) {
  InstallWithProfile();
  bench::RunOutcome outcome = bench::RunUnattended(QuietUninstallString());
  ExpectNoWindow(outcome);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_FALSE(bench::Exists(DesktopShortcut()));
  EXPECT_FALSE(bench::Exists(StartMenuShortcut()));
  EXPECT_FALSE(bench::UninstallKeyExists());
  EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs)) << "the install folder stayed";
  ExpectNothingOpened();
}

TEST_F(SilentTest, QuietUninstallWhileTheAppIsOpenRemovesNothing) {
  const struct {
    const char* what;
    const wchar_t* file;
    DWORD flags;
  } cases[] = {
      {"the browser's lock file", L"\\profile\\lockfile", FILE_FLAG_DELETE_ON_CLOSE},
      {"a helper's file deep in the profile", L"\\profile\\Default\\Preferences", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(CaseFolder() + L"\\Local App Data");
    InstallWithProfile();
    HANDLE holder = CreateFileW((InstallFolder() + c.file).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, CREATE_ALWAYS, c.flags, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    bench::RunOutcome outcome = bench::RunUnattended(QuietUninstallString());
    ExpectNoWindow(outcome);
    EXPECT_EQ(outcome.exitCode, 1u);
    bench::WaitForRemovalsToEnd();  // a removal would have struck by now
    EXPECT_TRUE(bench::Exists(DesktopShortcut()));
    EXPECT_TRUE(bench::Exists(StartMenuShortcut()));
    EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
    EXPECT_TRUE(bench::Exists(InstalledProgram()));
    EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited");
    CloseHandle(holder);
  }
}

// The spellings deployment tools type: "/S", "/SILENT", "/VERYSILENT",
// "/quiet", "/q" and "--silent" as arguments of their own (a blank or the
// tail's end on each side, outside quotes), in any letter case, and "/silent" anywhere in any
// letter case. An uninstall with nothing installed tells them apart cheaply: its message box, or no
// window at all.
TEST_F(SilentTest, SpellingsThatDeploymentToolsType) {
  const struct {
    const char* what;
    const wchar_t* tail;
    bool silent;
  } cases[] = {
      {"/S", L"/S /uninstall", true},
      {"/s", L"/uninstall /s", true},
      {"/SILENT", L"/uninstall /SILENT", true},
      {"/Silent", L"/Silent /uninstall", true},
      {"/VERYSILENT", L"/uninstall /VERYSILENT", true},
      {"/verysilent", L"/verysilent /uninstall", true},
      {"/quiet", L"/uninstall /quiet", true},
      {"/QUIET", L"/QUIET /uninstall", true},
      {"/q", L"/q /uninstall", true},
      {"/Q", L"/uninstall /Q", true},
      {"--silent", L"/uninstall --silent", true},
      {"--SILENT", L"--SILENT /uninstall", true},
      {"/S after a tab, at the tail's end", L"/uninstall\t/S", true},
      {"/silently holds /silent", L"/uninstall /silently", true},
      {"/SiLeNt inside other words", L"/uninstall x/SiLeNt=1", true},
      {"/Sample", L"/Sample /uninstall", false},
      {"/Sx", L"/uninstall /Sx", false},
      {"x/S", L"/uninstall x/S", false},
      {"/S glued to /uninstall", L"/uninstall/S", false},
      {"/S=1", L"/uninstall /S=1", false},
      {"/quietly", L"/uninstall /quietly", false},
      {"-silent with one dash", L"/uninstall -silent", false},
      // A quoted argument is a file's name (one dropped on the program): the
      // spellings count outside quotes only; "/silent" holds a '/', which no
      // path the shell passes holds, and counts anywhere.
      {"--silent inside a quoted argument", L"/uninstall \"C:\\notes --silent copy.txt\"", false},
      {"/q inside a quoted argument", L"\"a /q\" /uninstall", false},
      {"/S after a quoted argument", L"\"a b\" /S /uninstall", true},
      {"/silent inside a quoted argument", L"/uninstall \"x /silent\"", true},
      {"a fullwidth slash before silent", L"/uninstall \uFF0Fsilent", false},
      {"a fullwidth /S", L"/uninstall \uFF0FS", false},
  };
  std::wstring download = Download();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::RunOutcome outcome = bench::RunUnattended(bench::QuotedProgram(download, c.tail));
    ASSERT_STARTED(outcome);
    EXPECT_EQ(outcome.exitCode, 0u);
    if (c.silent) {
      EXPECT_TRUE(outcome.windowsShown.empty())
          << "a window showed: " << bench::Narrow(outcome.windowsShown[0]);
    } else if (outcome.windowsShown.empty()) {
      ADD_FAILURE() << "no message box showed";
    } else {
      EXPECT_EQ(bench::Narrow(outcome.windowsShown[0]),
                bench::Narrow(L"#32770 '" + std::wstring(bench::kDisplayName) + L"'"));
    }
  }
}

// "/silent" chooses no mode: with "/app", or given to the installed copy, it
// opens the app as a start without it does, and installs nothing.
TEST_F(SilentTest, OpeningTheAppIsUnchanged) {
  std::wstring download = Download();
  bench::MakeFolders(InstallFolder());
  const struct {
    const char* what;
    std::wstring program;
    const wchar_t* tail;
  } cases[] = {
      {"/silent /app from a download", download, L"/silent /app"},
      {"/app /silent from a download", download, L"/app /silent"},
      {"the installed copy with /silent", InstalledProgram(), L"/silent"},
      {"/S /app from a download", download, L"/S /app"},
      {"/app --SILENT from a download", download, L"/app --SILENT"},
      {"the installed copy with /VERYSILENT", InstalledProgram(), L"/VERYSILENT"},
  };
  bench::CopyProgram(bench::ProgramUnderTest(), InstalledProgram());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::ClearRecorderLog();
    bench::RunOutcome outcome = bench::RunUnattended(bench::QuotedProgram(c.program, c.tail));
    ExpectNoWindow(outcome);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
    EXPECT_FALSE(bench::Exists(DesktopShortcut())) << "it installed";
    EXPECT_FALSE(bench::UninstallKeyExists()) << "it installed";
  }
}

}  // namespace
