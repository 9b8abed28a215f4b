// The fixture every bench test starts from: its own shell folders, no
// browser at the fixed locations, an empty recorder log, no uninstall entry.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "bench.h"

// The program's own texts, as its message boxes show them (UTF-8). Each is
// made from the constant names alone: the order in which two inline
// variables of a header are made differs between the toolchains (clang made
// kInstalledText before a name text it was built from).
inline const std::string kDisplayNameText = bench::Narrow(bench::kDisplayName);
inline const std::string kInstalledText = bench::Narrow(
    std::wstring(bench::kDisplayName) + L" is installed.\n\n" + bench::kShortcutWords +
    L" is now on your Desktop and in the Start Menu. Click OK to open the app.");
// The installed message when a shortcut was left out (its path does not fit):
// it speaks of the shortcuts made only.
inline std::string InstalledTextWith(bool desktop, bool startMenu) {
  std::wstring where = desktop && startMenu ? L" is now on your Desktop and in the Start Menu. "
                       : desktop            ? L" is now on your Desktop. "
                                            : L" is now in the Start Menu. ";
  return bench::Narrow(std::wstring(bench::kDisplayName) + L" is installed.\n\n" +
                       (desktop || startMenu ? bench::kShortcutWords + where : L"") +
                       L"Click OK to open the app.");
}
inline const std::string kCopyFailedText = "Install failed: could not copy the app files.";
inline const std::string kUninstalledText =
    bench::Narrow(std::wstring(bench::kDisplayName) + L" has been uninstalled.");
inline const std::string kStillOpenText = bench::Narrow(
    std::wstring(bench::kDisplayName) + L" is still open. Close its window, then uninstall again.");
inline const std::string kRecordFailedText =
    "Install failed: could not create the shortcuts or list the app as installed.";
inline const std::string kNotRemovedText =
    bench::Narrow(std::wstring(bench::kDisplayName) + L" could not be removed.");

// DisplayName, DisplayIcon, UninstallString, Publisher, NoModify, NoRepair,
// DisplayVersion, QuietUninstallString; URLInfoAbout and HelpLink when set.
constexpr size_t kEntryValues = 8 + (bench::kAboutUrl[0] != 0) + (bench::kHelpUrl[0] != 0);

// A start the bench could not make stops the test, with the platform's error:
// the program never ran, so nothing after it would say anything of it.
// run is a bench::RunOutcome or a bench::Process.
#define ASSERT_STARTED(run)                                               \
  ASSERT_TRUE((run).started) << "the bench could not start the program, " \
                             << bench::ErrorText((run).startError)

class BenchTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '.';
    caseName_ = std::wstring(name.begin(), name.end());
    bench::RemoveBrowserCandidates();
    bench::ClearRecorderLog();
    bench::DeleteUninstallKey();
    bench::DeleteLogonRemoval();
    folders = bench::EnterSandbox(caseName_);
  }
  void TearDown() override {
    bench::CloseEveryMessageBox();
    bench::LeaveSandbox();
    bench::RemoveBrowserCandidates();
    bench::DeleteUninstallKey();
    bench::DeleteLogonRemoval();
  }
  // Starts afresh with another local app-data folder for this case.
  void UseLocalAppData(const std::wstring& localAppData) {
    folders = bench::EnterSandbox(caseName_, localAppData);
  }
  std::wstring CaseFolder() const { return bench::CaseFolder(caseName_); }
  std::wstring InstallFolder() const { return folders.localAppData + L"\\" + bench::kBaseName; }
  std::wstring InstalledProgram() const { return InstallFolder() + L"\\" + ProgramName(); }
  static std::wstring ProgramName() { return std::wstring(bench::kBaseName) + L".exe"; }
  static std::wstring ShortcutName() { return std::wstring(bench::kDisplayName) + L".lnk"; }
  std::wstring LockFile() const { return InstallFolder() + L"\\profile\\lockfile"; }
  std::wstring DesktopShortcut() const { return folders.desktop + L"\\" + ShortcutName(); }
  std::wstring StartMenuShortcut() const { return folders.programs + L"\\" + ShortcutName(); }
  // A copy of the program under test where a download would lie.
  std::wstring Download(const std::wstring& name = ProgramName()) {
    std::wstring folder = CaseFolder() + L"\\Down loads";
    bench::MakeFolders(folder);
    bench::CopyProgram(bench::ProgramUnderTest(), folder + L"\\" + name);
    return folder + L"\\" + name;
  }

  // A complete install from source; its launch is waited for, then forgotten,
  // as is whatever an earlier run of the case launched.
  void InstallFrom(const std::wstring& source) {
    bench::ClearRecorderLog();
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(source, L""));
    ASSERT_STARTED(outcome);
    ASSERT_EQ(outcome.exitCode, 0u);
    ASSERT_EQ(bench::WaitForStarts(1).size(), 1u);
    bench::ClearRecorderLog();
  }

  // A complete install from the download, with a browser profile in it, as
  // a user has it.
  void InstallWithProfile() {
    InstallFrom(Download());
    bench::MakeFolders(InstallFolder() + L"\\profile\\Default");
    bench::WriteBytes(InstallFolder() + L"\\profile\\Default\\History", "visited");
    ASSERT_TRUE(bench::Exists(DesktopShortcut()));
    ASSERT_TRUE(bench::Exists(StartMenuShortcut()));
    ASSERT_TRUE(bench::UninstallKeyExists());
  }

  // The entry's uninstall with its first message, that it has been
  // uninstalled, answered; outcome is what comes after it.
  void UninstallPastItsMessage(bench::RunOutcome& outcome) {
    bench::Process run = bench::Start(UninstallString());
    ASSERT_STARTED(run);
    bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, run.dwProcessId);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
    bench::CloseMessageBox(box.window);
    outcome = bench::AnswerAndWait(run);
  }

  // An install as InstallFrom leaves it, after an uninstall that did not
  // finish: the program, both shortcuts to it, the entry whole, no removal
  // left to come. markNamed: something of the test's stands under the
  // removal mark's name, and stays.
  void ExpectInstallWhole(bool markNamed = false) {
    EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(bench::ProgramUnderTest()));
    for (const std::wstring& shortcut : {DesktopShortcut(), StartMenuShortcut()}) {
      bench::ShortcutSeen link = bench::ReadShortcut(shortcut);
      EXPECT_TRUE(link.loaded) << "no shortcut at " << bench::Narrow(shortcut);
      EXPECT_EQ(bench::Narrow(link.target), bench::Narrow(InstalledProgram()));
    }
    EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
    EXPECT_EQ(bench::Narrow(UninstallString()),
              bench::Narrow(L"\"" + InstalledProgram() + L"\" /uninstall"));
    EXPECT_EQ(bench::Exists(InstallFolder() + L"\\uninstall.mark"), markNamed);
    EXPECT_FALSE(bench::LogonRemovalExists());
  }

  // After a whole uninstall: the install folder gone (its interpreter given
  // its time), both shortcuts and the entry gone, no removal left for a logon.
  void ExpectNothingLeft() {
    EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs)) << "the install folder stays";
    EXPECT_FALSE(bench::Exists(DesktopShortcut()));
    EXPECT_FALSE(bench::Exists(StartMenuShortcut()));
    EXPECT_FALSE(bench::UninstallKeyExists());
    EXPECT_TRUE(WaitUntilNoLogonRemoval(bench::kPatienceMs))
        << "a logon removal survived the uninstall";
  }

  // The longest path the program writes without "\\?\": MAX_PATH less its NUL.
  static constexpr size_t kLongestPath = MAX_PATH - 1;
  // The longest folder whose path with below after it still fits.
  static size_t LongestFolderFor(const std::wstring& below) { return kLongestPath - below.size(); }
  // The longest local app-data folder an install fits in: the program below
  // its install folder, the pending copy (as long) and the removal mark.
  static size_t LongestInstallingLocalAppData() {
    const std::wstring installFolder = std::wstring(L"\\") + bench::kBaseName + L"\\";
    return std::min(LongestFolderFor(installFolder + ProgramName()),
                    LongestFolderFor(installFolder + L"uninstall.mark"));
  }

  // A text value of the uninstall entry, as stored.
  static std::wstring EntryText(const std::wstring& name) {
    for (const auto& value : bench::UninstallValues())
      if (value.first == name)
        return std::wstring(reinterpret_cast<const wchar_t*>(value.second.data.data()));
    return L"";
  }
  // The command the list of installed programs runs.
  static std::wstring UninstallString() { return EntryText(L"UninstallString"); }

  static bool WaitUntilGone(const std::wstring& path, DWORD waitMs) {
    DWORD start = GetTickCount();
    while (bench::Exists(path)) {
      if (GetTickCount() - start > waitMs) return false;
      Sleep(50);
    }
    return true;
  }

  // An uninstall's interpreter deletes the logon removal just after the
  // install folder: true once it is gone.
  static bool WaitUntilNoLogonRemoval(DWORD waitMs) {
    DWORD start = GetTickCount();
    while (bench::LogonRemovalExists()) {
      if (GetTickCount() - start > waitMs) return false;
      Sleep(50);
    }
    return true;
  }

  bench::ShellFolders folders;

 private:
  std::wstring caseName_;
};

#define EXPECT_BOX(outcome, expectedText, expectedIcon)                               \
  do {                                                                                \
    ASSERT_NE((outcome).box.window, nullptr) << "no message box was shown";           \
    EXPECT_EQ(bench::Narrow((outcome).box.caption), kDisplayNameText);                \
    EXPECT_EQ(bench::Narrow((outcome).box.text), expectedText);                       \
    EXPECT_STREQ(bench::IconName((outcome).box.icon), bench::IconName(expectedIcon)); \
  } while (0)
