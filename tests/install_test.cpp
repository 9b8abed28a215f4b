// A start from anywhere but the install folder installs: the program copied,
// two shortcuts, the uninstall entry, the message, then the app.
#include "bench_test.h"

#include <shellapi.h>

#include <algorithm>

namespace {

std::string Utf16Bytes(const std::wstring& text) {  // with the terminating NUL
  return std::string(reinterpret_cast<const char*>(text.c_str()),
                     (text.size() + 1) * sizeof(wchar_t));
}

std::string DwordBytes(DWORD value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

class InstallTest : public BenchTest {
 protected:
  void ExpectShortcut(const std::wstring& linkPath) {
    SCOPED_TRACE(bench::Narrow(linkPath));
    bench::ShortcutSeen link = bench::ReadShortcut(linkPath);
    ASSERT_TRUE(link.loaded) << "no shortcut the shell can read";
    EXPECT_EQ(bench::Narrow(link.target), bench::Narrow(InstalledProgram()));
    EXPECT_EQ(link.arguments, L"");
    EXPECT_EQ(bench::Narrow(link.workingFolder), bench::Narrow(InstallFolder()));
    EXPECT_EQ(bench::Narrow(link.description), bench::Narrow(bench::kPublisher));
    EXPECT_EQ(bench::Narrow(link.iconPath), bench::Narrow(InstalledProgram()));
    EXPECT_EQ(link.iconIndex, 0);
  }

  void ExpectUninstallEntry() {
    std::wstring command = L"\"" + InstalledProgram() + L"\" /uninstall";
    std::vector<std::pair<std::wstring, bench::RegistryValue>> expected = {
        {L"DisplayName", {REG_SZ, Utf16Bytes(bench::kDisplayName)}},
        {L"DisplayIcon", {REG_SZ, Utf16Bytes(InstalledProgram())}},
        {L"UninstallString", {REG_SZ, Utf16Bytes(command)}},
        {L"Publisher", {REG_SZ, Utf16Bytes(bench::kPublisher)}},
        {L"NoModify", {REG_DWORD, DwordBytes(1)}},
        {L"NoRepair", {REG_DWORD, DwordBytes(1)}},
        {L"DisplayVersion", {REG_SZ, Utf16Bytes(bench::Wide(BENCH_APP_VERSION))}},
    };
    expected.push_back({L"QuietUninstallString", {REG_SZ, Utf16Bytes(command + L" /silent")}});
    // The publisher's links, only when the build sets them.
    if (bench::kAboutUrl[0])
      expected.push_back({L"URLInfoAbout", {REG_SZ, Utf16Bytes(bench::kAboutUrl)}});
    if (bench::kHelpUrl[0])
      expected.push_back({L"HelpLink", {REG_SZ, Utf16Bytes(bench::kHelpUrl)}});
    // The registry keeps no order of writing: Wine lists values by name.
    ASSERT_EQ(bench::UninstallValues().size(), expected.size());
    for (const auto& value : expected) {
      SCOPED_TRACE(bench::Narrow(value.first));
      bench::RegistryValue stored = Value(value.first);
      EXPECT_EQ(stored.type, value.second.type);
      EXPECT_EQ(stored.data, value.second.data);
    }
  }

  static bench::RegistryValue Value(const std::wstring& name) {
    for (const auto& value : bench::UninstallValues())
      if (value.first == name) return value.second;
    return bench::RegistryValue();
  }

  // A run of source that installs, says so, and opens the app once.
  void ExpectInstallRun(const std::wstring& source) {
    bench::ClearRecorderLog();
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(source, L""));
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
    ExpectInstalled(source);
  }

  // Everything a complete install leaves, for a run from source.
  void ExpectInstalled(const std::wstring& source) {
    EXPECT_TRUE(bench::IsFolder(InstallFolder()));
    EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(source))
        << "the installed program is not a copy of the one that ran";
    ExpectShortcut(DesktopShortcut());
    ExpectShortcut(StartMenuShortcut());
    ExpectUninstallEntry();
  }
};

// A user's usual folder: C:\users\u\AppData\Local (Wine spells "users" in
// lower case on disk), a 60-character program path for the default base name.
TEST_F(InstallTest, FirstStartFromDownloadFolder) {
  UseLocalAppData(L"C:\\users\\u\\AppData\\Local");
  std::wstring download = Download();
  const size_t program = 24 + 1 + wcslen(bench::kBaseName) + 1 + ProgramName().size();
  ASSERT_EQ(InstalledProgram().size(), program);
  bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(download, L""));
  ASSERT_STARTED(outcome);
  EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
  EXPECT_FALSE(outcome.launchedBeforeClose) << "the app opened before the message was closed";
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
  ExpectInstalled(download);
  // Byte counts with the NUL: the quotes and " /uninstall" add 13, " /silent" 8.
  EXPECT_EQ(Value(L"DisplayName").data.size(), (wcslen(bench::kDisplayName) + 1) * 2);
  EXPECT_EQ(Value(L"DisplayIcon").data.size(), (program + 1) * 2);
  EXPECT_EQ(Value(L"UninstallString").data.size(), (program + 13 + 1) * 2);
  EXPECT_EQ(Value(L"Publisher").data.size(), (wcslen(bench::kPublisher) + 1) * 2);
  EXPECT_EQ(Value(L"QuietUninstallString").data.size(), (program + 21 + 1) * 2);

  // Kept for the independent reader (lnkinfo) that runs after this test,
  // one folder for each program under test.
  std::wstring artifacts = std::wstring(L"C:\\bench\\artifacts\\") + bench::kBaseName;
  bench::MakeFolders(artifacts);
  CopyFileW(DesktopShortcut().c_str(), (artifacts + L"\\desktop.lnk").c_str(), FALSE);
  bench::WriteBytes(artifacts + L"\\desktop.expected",
                    bench::Narrow(InstalledProgram() + L"\n" + InstallFolder() + L"\n"));
  bench::RemoveTree(L"C:\\users\\u");
}

TEST_F(InstallTest, EveryWayOfClosingTheMessageOpensTheApp) {
  const struct {
    const char* what;
    bench::CloseBy how;
  } cases[] = {
      {"OK button", bench::CloseBy::OkButton},
      {"Esc key", bench::CloseBy::EscapeKey},
      {"close button", bench::CloseBy::CloseButton},
  };
  std::wstring download = Download();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::ClearRecorderLog();
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(download, L""), nullptr, c.how);
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
  }
}

TEST_F(InstallTest, SecondStartOverwritesEverything) {
  std::wstring download = Download();
  InstallFrom(download);
  // What an older version, or damage, could have left.
  bench::WriteBytes(InstalledProgram(), "old program");
  bench::WriteBytes(DesktopShortcut(), "old shortcut");
  bench::WriteBytes(StartMenuShortcut(), "old shortcut");
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                          (L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                           std::wstring(bench::kBaseName))
                              .c_str(),
                          0, KEY_WRITE, &key),
            ERROR_SUCCESS)
      << "no entry of the install to damage";
  LSTATUS written =
      RegSetValueExW(key, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"old"), 8);
  RegCloseKey(key);
  ASSERT_EQ(written, ERROR_SUCCESS);
  ExpectInstallRun(download);
}

// An entry's key that an older version, another tool or an attacker left:
// the install's entry is in a key that holds nothing else.
TEST_F(InstallTest, OldEntryKeyIsReplacedWhole) {
  const std::wstring key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::wstring(bench::kBaseName);
  const std::wstring elsewhere = L"\"C:\\elsewhere\\remove.exe\"";
  // The longest name a value can have, and the unnamed value.
  const std::wstring longest(16383, L'n');
  const struct {
    const char* what;
    bool subkey;
    bool hidingValues;
    bool oddNames;
  } cases[] = {
      {"a subkey", true, false, false},
      {"values that hide it or name another program", false, true, false},
      {"both, and a key with no DisplayName", true, true, false},
      {"a value of the longest name and the unnamed value", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(L"");
    bench::DeleteUninstallKey();
    if (c.subkey) {
      ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (key + L"\\Leftover\\Deeper").c_str(), L"Note",
                                REG_SZ, L"x", 4),
                ERROR_SUCCESS);
    }
    if (c.hidingValues) {
      DWORD one = 1;
      ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"SystemComponent", REG_DWORD, &one,
                                sizeof(one)),
                ERROR_SUCCESS);
      for (const wchar_t* name : {L"InstallLocation", L"ModifyPath", L"UninstallString"})
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, elsewhere.c_str(),
                                  static_cast<DWORD>((elsewhere.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    if (c.oddNames) {
      for (const std::wstring& name : {longest, std::wstring()})
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), REG_SZ, elsewhere.c_str(),
                            static_cast<DWORD>((elsewhere.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
    }
    ASSERT_TRUE(bench::UninstallKeyExists());
    ExpectInstallRun(Download());
    EXPECT_EQ(bench::UninstallSubkeyCount(), 0u);
  }
}

TEST_F(InstallTest, InstalledProgramInUseFailsTheCopyAndKeepsTheInstall) {
  std::wstring download = Download();
  InstallFrom(download);
  std::string program = bench::ReadBytes(InstalledProgram());
  std::string desktop = bench::ReadBytes(DesktopShortcut());
  std::string startMenu = bench::ReadBytes(StartMenuShortcut());
  auto values = bench::UninstallValues();

  // As a running copy holds it: open, with no write sharing.
  HANDLE held = CreateFileW(InstalledProgram().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  bench::ClearRecorderLog();
  bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(download, L""));
  ASSERT_STARTED(outcome);
  CloseHandle(held);
  EXPECT_BOX(outcome, kCopyFailedText, bench::BoxIcon::Error);
  EXPECT_EQ(outcome.exitCode, 1u);
  Sleep(500);
  EXPECT_TRUE(bench::RecordedStarts().empty()) << "a failed install opened the app";
  EXPECT_EQ(bench::ReadBytes(InstalledProgram()), program);
  EXPECT_EQ(bench::ReadBytes(DesktopShortcut()), desktop);
  EXPECT_EQ(bench::ReadBytes(StartMenuShortcut()), startMenu);
  auto after = bench::UninstallValues();
  ASSERT_EQ(after.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(after[i].second.data, values[i].second.data);
}

TEST_F(InstallTest, ExistingProfileFolderIsKept) {
  bench::MakeFolders(InstallFolder() + L"\\profile\\Default");
  bench::WriteBytes(InstallFolder() + L"\\profile\\Default\\Preferences", "{\"kept\":true}");
  std::wstring download = Download();
  ExpectInstallRun(download);
  EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\Preferences"),
            "{\"kept\":true}");
}

// As the shell starts a shortcut: its target, in its working folder.
TEST_F(InstallTest, ShortcutOnlyOpensTheApp) {
  std::wstring download = Download();
  InstallFrom(download);
  bench::MakeFolders(L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application");
  bench::CopyProgram(bench::RecorderProgram(), bench::kBrowserCandidates[0]);

  bench::ShortcutSeen link = bench::ReadShortcut(DesktopShortcut());
  ASSERT_TRUE(link.loaded);
  bench::Process process =
      bench::Start(L"\"" + link.target + L"\"", link.workingFolder.c_str(), 0, link.target.c_str());
  ASSERT_STARTED(process);
  EXPECT_EQ(bench::WaitExit(process), 0u);
  EXPECT_FALSE(bench::MessageBoxOpen()) << "the shortcut installed again";
  auto starts = bench::WaitForStarts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(bench::Narrow(starts[0].program), bench::Narrow(bench::kBrowserCandidates[0]));
  EXPECT_EQ(bench::Narrow(starts[0].folder), bench::Narrow(InstallFolder()))
      << "the app does not run in the shortcut's working folder";
}

TEST_F(InstallTest, LocalAppDataFoldersAsUsersHaveThem) {
  std::wstring root = CaseFolder();
  const struct {
    const char* what;
    std::wstring localAppData;
  } cases[] = {
      {"spaces", root + L"\\My Local  App Data"},
      {"percent sign", root + L"\\100% %USERNAME% data"},
      {"non-ASCII", root + L"\\D\u00e9j\u00e0 \u4e2d\u6587 \u0416\u0444"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(c.localAppData);
    ExpectInstallRun(Download());
  }
}

// Lengths at the edges of what fits, from the names' lengths: wherever the
// installed program and every file beside it fit (for the default base name,
// a local app-data folder of at most 223 characters), the entry is written
// whole, both commands with it (they are command lines, not paths: 202 and 210,
// once the edges where the quiet and the plain uninstall command stopped
// fitting a path's buffer, and the install exited 0 without them, are rows).
// One more, and the install fails before it writes anything; 243 is the
// longest whose install folder still fits.
TEST_F(InstallTest, PathsThatDoNotFitWriteNothingUnderACutName) {
  std::wstring root = CaseFolder() + L"\\";
  auto folderOfLength = [&](size_t length) {
    return root + std::wstring(length - root.size(), L'n');
  };
  // Below the install folder every file the install writes: the program, its
  // pending copy (as long) and the removal mark.
  const std::wstring installFolder = std::wstring(L"\\") + bench::kBaseName;
  const size_t installs = LongestInstallingLocalAppData();
  const size_t program = LongestFolderFor(installFolder + L"\\" + ProgramName());
  const size_t oldEntryEdge = program - 13, oldQuietEdge = program - 21;
  const size_t folder = LongestFolderFor(installFolder);
  struct Case {
    size_t length;
    bool installs;
  };
  std::vector<Case> cases;
  for (size_t length : {oldQuietEdge, oldQuietEdge + 1, oldEntryEdge, oldEntryEdge + 1, installs,
                        installs + 1, folder})
    cases.push_back({length, length <= installs});
  for (const auto& c : cases) {
    for (bool silent : {false, true}) {
      SCOPED_TRACE("local app-data folder of " + std::to_string(c.length) + " characters" +
                   (silent ? ", /silent" : ""));
      bench::ClearRecorderLog();
      bench::DeleteUninstallKey();
      UseLocalAppData(folderOfLength(c.length));
      std::wstring download = Download();
      bench::RunOutcome outcome =
          silent ? bench::RunUnattended(bench::QuotedProgram(download, L"/silent"))
                 : bench::Run(bench::QuotedProgram(download, L""));
      ASSERT_STARTED(outcome);
      if (c.installs) {
        if (!silent) {
          EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
        }
        EXPECT_EQ(outcome.exitCode, 0u);
        EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(download));
        ExpectShortcut(DesktopShortcut());
        ExpectShortcut(StartMenuShortcut());
        ExpectUninstallEntry();
        if (!silent) {
          EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
        }
      } else {
        if (!silent) {
          EXPECT_BOX(outcome, kCopyFailedText, bench::BoxIcon::Error);
        }
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_FALSE(bench::Exists(InstallFolder())) << "a folder was made for a cut path";
        EXPECT_FALSE(bench::Exists(DesktopShortcut()));
        EXPECT_FALSE(bench::Exists(StartMenuShortcut()));
        EXPECT_FALSE(bench::UninstallKeyExists()) << "an entry with a cut command was written";
        Sleep(300);
        auto starts = bench::RecordedStarts();
        EXPECT_TRUE(starts.empty()) << bench::Narrow(starts[0].command);
      }
      // Nothing at all written beside the local app-data folder itself.
      EXPECT_EQ(bench::FilesIn(folders.localAppData).size(), c.installs ? 1u : 0u);
    }
  }
}

// A shortcut folder whose shortcut's path does not fit (from the name's
// length: 259 characters in all fit) leaves that shortcut out, and the
// installed message speaks only of the shortcuts made; the rest of the
// install is whole and the app opens.
TEST_F(InstallTest, ShortcutLeftOutIsNotPromised) {
  const size_t fits = 259 - (1 + ShortcutName().size());
  const struct {
    size_t desktop, programs;
  } cases[] = {{fits, fits}, {fits + 1, fits}, {fits, fits + 1}, {fits + 1, fits + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("desktop folder of " + std::to_string(c.desktop) +
                 " characters, Start menu's of " + std::to_string(c.programs));
    UseLocalAppData(L"");
    bench::DeleteUninstallKey();
    bench::ClearRecorderLog();
    std::wstring root = CaseFolder() + L"\\";
    const struct {
      const wchar_t* value;
      size_t length;
      std::wstring* folder;
    } shellFolders[] = {{L"Desktop", c.desktop, &folders.desktop},
                        {L"Programs", c.programs, &folders.programs}};
    for (const auto& f : shellFolders) {
      *f.folder = root + f.value + std::wstring(f.length - root.size() - wcslen(f.value), L'n');
      bench::MakeFolders(*f.folder);
      bench::SetShellFolder(f.value, *f.folder);
    }
    const bool desktop = c.desktop == fits, startMenu = c.programs == fits;
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(Download(), L""));
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, InstalledTextWith(desktop, startMenu), bench::BoxIcon::Information);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
    if (desktop) ExpectShortcut(DesktopShortcut());
    if (startMenu) ExpectShortcut(StartMenuShortcut());
    EXPECT_EQ(bench::FilesIn(folders.desktop).size(), desktop ? 1u : 0u);
    EXPECT_EQ(bench::FilesIn(folders.programs).size(), startMenu ? 1u : 0u);
    ExpectUninstallEntry();
  }
}

// A shortcut that cannot be written: the install says so and exits 1
// instead of promising it, opens nothing, and once the cause is gone the
// download again completes it. A desktop folder on a drive that does not
// exist is one the shell does not give; a folder in the place of the
// shortcut is a path that fits but takes no file.
TEST_F(InstallTest, ShortcutThatCannotBeWrittenFailsTheInstall) {
  const std::wstring shortcutName = std::wstring(bench::kDisplayName) + L".lnk";
  const struct {
    const char* what;
    const wchar_t* desktop;
    const wchar_t* folderNamed;
  } cases[] = {
      {"desktop on a drive that does not exist", L"Q:\\Desk top", nullptr},
      {"a folder in the shortcut's place", nullptr, shortcutName.c_str()},
  };
  ASSERT_FALSE(bench::Exists(L"Q:\\")) << "the bench has a drive Q:";
  for (const auto& c : cases) {
    for (bool silent : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (silent ? ", /silent" : ""));
      UseLocalAppData(L"");
      bench::DeleteUninstallKey();
      bench::ClearRecorderLog();
      bench::SetShellFolder(L"Desktop", c.desktop ? c.desktop : folders.desktop);
      std::wstring obstacle = c.folderNamed ? folders.desktop + L"\\" + c.folderNamed : L"";
      if (c.folderNamed) bench::MakeFolders(obstacle + L"\\inside");
      std::wstring download = Download();
      bench::RunOutcome outcome =
          silent ? bench::RunUnattended(bench::QuotedProgram(download, L"/silent"))
                 : bench::Run(bench::QuotedProgram(download, L""));
      ASSERT_STARTED(outcome);
      if (!silent) {
        EXPECT_BOX(outcome, kRecordFailedText, bench::BoxIcon::Error);
      }
      EXPECT_EQ(outcome.exitCode, 1u);
      Sleep(300);
      EXPECT_TRUE(bench::RecordedStarts().empty()) << "the app was opened";
      if (!c.folderNamed) {
        // Asked before anything changes.
        EXPECT_TRUE(bench::FilesIn(folders.localAppData).empty());
        continue;
      }
      EXPECT_EQ(bench::FilesIn(folders.desktop), std::vector<std::wstring>{c.folderNamed})
          << "a file beside the shortcut's place stays";
      bench::RemoveTree(obstacle);
      ExpectInstallRun(Download());
    }
  }
}

// A folder in the place of the copy saved beside a shortcut (not ours to
// remove) leaves that shortcut out, as a path that does not fit does: the
// rest of the install (an update's too) is whole, the message speaks only of
// the shortcut made, an earlier shortcut there stays as it was, the folder
// keeps what it holds; once it is gone the download again completes it.
TEST_F(InstallTest, FolderBesideAShortcutLeavesItOut) {
  const std::wstring pendingName = std::wstring(bench::kDisplayName) + L".new";
  for (bool onDesktop : {true, false}) {
    for (bool update : {false, true}) {
      SCOPED_TRACE(std::string(onDesktop ? "desktop" : "Start menu") +
                   (update ? ", an update" : ", a first install"));
      UseLocalAppData(L"");
      bench::DeleteUninstallKey();
      std::string earlierShortcut;
      const std::wstring& blockedFolder = onDesktop ? folders.desktop : folders.programs;
      const std::wstring blockedShortcut = blockedFolder + L"\\" + ShortcutName();
      if (update) {
        InstallFrom(Download());
        earlierShortcut = bench::ReadBytes(blockedShortcut);
      }
      const std::wstring obstacle = blockedFolder + L"\\" + pendingName;
      bench::MakeFolders(obstacle);
      bench::WriteBytes(obstacle + L"\\notes.txt", "mine");
      bench::ClearRecorderLog();
      bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(Download(), L""));
      ASSERT_STARTED(outcome);
      EXPECT_BOX(outcome, InstalledTextWith(!onDesktop, onDesktop), bench::BoxIcon::Information);
      EXPECT_EQ(outcome.exitCode, 0u);
      EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
      ExpectShortcut(onDesktop ? StartMenuShortcut() : DesktopShortcut());
      ExpectUninstallEntry();
      EXPECT_EQ(bench::ReadBytes(obstacle + L"\\notes.txt"), "mine");
      std::vector<std::wstring> left{pendingName};
      if (update) left.insert(left.begin(), ShortcutName());
      EXPECT_EQ(bench::FilesIn(blockedFolder), left);
      if (update) {
        EXPECT_EQ(bench::ReadBytes(blockedShortcut), earlierShortcut);
      }
      bench::RemoveTree(obstacle);
      ExpectInstallRun(Download());
    }
  }
}

// An update that an earlier run left half-done: its copy is simply replaced.
TEST_F(InstallTest, LeftoverOfAnInterruptedUpdateIsReplaced) {
  bench::MakeFolders(InstallFolder());
  bench::WriteBytes(InstallFolder() + L"\\" + bench::kBaseName + L".new", "half a program");
  ExpectInstallRun(Download());
  EXPECT_EQ(bench::FilesIn(InstallFolder()), std::vector<std::wstring>{ProgramName()});
}

// The local app-data folder on a real small file system, filled up.
class FullDiskTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    mounted_ = bench::MountSmallDisk(folders.localAppData, 256);
    if (!mounted_)
      GTEST_SKIP() << "no tmpfs could be mounted over the local app-data folder "
                      "(the bench runs as root for this)";
  }
  void TearDown() override {
    if (mounted_) bench::UnmountSmallDisk(folders.localAppData);
    InstallTest::TearDown();
  }
  void FillDisk(unsigned freeKiB) {
    unsigned long long left = bench::FillSmallDisk(folders.localAppData, freeKiB);
    ASSERT_LE(left, (freeKiB + 4) * 1024ull) << "the disk was not filled";
  }
  // The copy-failed run: its message, exit code 1, no app.
  void ExpectCopyFailed(const std::wstring& download) {
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(download, L""));
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kCopyFailedText, bench::BoxIcon::Error);
    EXPECT_EQ(outcome.exitCode, 1u);
    Sleep(300);
    EXPECT_TRUE(bench::RecordedStarts().empty()) << "a failed install opened the app";
  }

 private:
  bool mounted_ = false;
};

TEST_F(FullDiskTest, FailedUpdateLeavesTheEarlierProgramWhole) {
  std::wstring download = Download();
  bench::MakeFolders(InstallFolder());
  // Any smaller working program stands in for the earlier build.
  bench::CopyProgram(bench::RecorderProgram(), InstalledProgram());
  std::string earlier = bench::ReadBytes(InstalledProgram());
  ASSERT_FALSE(earlier.empty());
  ASSERT_LT(earlier.size(), bench::ReadBytes(download).size());
  FillDisk(4);
  ExpectCopyFailed(download);
  EXPECT_EQ(bench::ReadBytes(InstalledProgram()), earlier) << "the working program was damaged";
  EXPECT_EQ(bench::FilesIn(InstallFolder()), std::vector<std::wstring>{ProgramName()});
}

TEST_F(FullDiskTest, FailedFirstInstallLeavesNoProgram) {
  std::wstring download = Download();
  FillDisk(16);
  ExpectCopyFailed(download);
  EXPECT_EQ(bench::FilesIn(InstallFolder()), std::vector<std::wstring>{})
      << "a partial program was left";
}

// What Wine stores nothing of (the download's stream, write-through, the
// terminating NUL Wine adds itself, which DLLs load from where), read from the
// program's own calls.
TEST_F(InstallTest, ProgramsOwnCallsWitnessWhatWineDoesNotStore) {
  std::wstring download = Download();
  bench::TracedRun run = bench::RunTraced(
      download, bench::QuotedProgram(download, L""),
      L"SetDefaultDllDirectories;MoveFileExW;DeleteFileW;CoCreateInstance;"
      L"CoUninitialize;CoInitializeEx;RegSetValueExW;SHGetFolderPathW;ShellExecuteExW;MessageBoxW");
  ASSERT_STARTED(run.outcome);
  EXPECT_BOX(run.outcome, kInstalledText, bench::BoxIcon::Information);
  EXPECT_EQ(run.outcome.exitCode, 0u);
  EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
  const std::vector<bench::TracedCall>& calls = run.calls;
  ASSERT_FALSE(calls.empty()) << "no trace of the program's calls";

  // Whatever loads on demand comes from system32, before any call that can load.
  EXPECT_EQ(calls[0].function, "KERNEL32.SetDefaultDllDirectories");
  EXPECT_EQ(calls[0].arguments.empty() ? "" : calls[0].arguments[0].value, "00000800");

  // The whole copy moved over the program in one step, written through.
  size_t moveAt = calls.size();
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].function == "KERNEL32.MoveFileExW" && calls[i].arguments.size() == 3 &&
        calls[i].arguments[0].text.find(".lnk") == std::string::npos &&
        calls[i].arguments[1].text.find(".lnk") == std::string::npos) {
      EXPECT_EQ(moveAt, calls.size()) << "more than one move";
      moveAt = i;
      ASSERT_EQ(calls[i].arguments.size(), 3u);
      EXPECT_EQ(calls[i].arguments[0].text,
                bench::Narrow(InstallFolder() + L"\\" + bench::kBaseName + L".new"));
      EXPECT_EQ(calls[i].arguments[1].text, bench::Narrow(InstalledProgram()));
      EXPECT_EQ(calls[i].arguments[2].value, "00000009") << "replace and write through";
    }
  ASSERT_LT(moveAt, calls.size()) << "no move";

  // Each shortcut saved whole beside its place, then moved over it in one
  // step, written through: a shortcut standing there is never half-written.
  std::vector<std::string> shortcutMoves;
  for (const bench::TracedCall& call : bench::CallsOf(calls, "KERNEL32.MoveFileExW"))
    if (call.arguments.size() == 3 && call.arguments[1].text.find(".lnk") != std::string::npos)
      shortcutMoves.push_back(call.arguments[0].text + " > " + call.arguments[1].text + " " +
                              call.arguments[2].value);
  EXPECT_EQ(shortcutMoves,
            (std::vector<std::string>{bench::Narrow(folders.desktop + L"\\" + bench::kDisplayName +
                                                    L".new > " + DesktopShortcut()) +
                                          " 00000009",
                                      bench::Narrow(folders.programs + L"\\" + bench::kDisplayName +
                                                    L".new > " + StartMenuShortcut()) +
                                          " 00000009"}));

  // The entry's values, "DisplayName" last: the list shows no key without it,
  // so a run cut short never leaves a listed entry without its command.
  std::vector<bench::TracedCall> values = bench::CallsOf(calls, "advapi32.RegSetValueExW");
  ASSERT_EQ(values.size(), kEntryValues);
  ASSERT_EQ(values.back().arguments.size(), 6u);
  EXPECT_EQ(values.back().arguments[1].text, "DisplayName");

  // The download's mark: deleted once, on the installed copy, after the move.
  int marks = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const bench::TracedCall& call = calls[i];
    if (call.function != "KERNEL32.DeleteFileW" || call.arguments.empty() ||
        call.arguments[0].text.find(":Zone.Identifier") == std::string::npos)
      continue;
    ++marks;
    EXPECT_EQ(call.arguments[0].text, bench::Narrow(InstalledProgram() + L":Zone.Identifier"));
    EXPECT_GT(i, moveAt) << "the mark was deleted before the move";
  }
  EXPECT_EQ(marks, 1);

  // COM initialised and uninitialised around each shortcut, once each, then
  // around the shell's start of the app (no browser here).
  std::vector<std::string> com;
  for (const bench::TracedCall& call : calls)
    if (call.function.find(".Co") != std::string::npos)
      com.push_back(call.function.substr(call.function.find('.') + 1));
  EXPECT_EQ(com, (std::vector<std::string>{"CoInitializeEx", "CoCreateInstance", "CoUninitialize",
                                           "CoInitializeEx", "CoCreateInstance", "CoUninitialize",
                                           "CoInitializeEx", "CoUninitialize"}));

  // Each text value written with its terminating NUL in its byte count.
  const std::pair<std::string, std::wstring> texts[] = {
      {"DisplayName", bench::kDisplayName},
      {"DisplayIcon", InstalledProgram()},
      {"UninstallString", L"\"" + InstalledProgram() + L"\" /uninstall"},
      {"Publisher", bench::kPublisher},
      {"DisplayVersion", bench::Wide(BENCH_APP_VERSION)},
      {"QuietUninstallString", L"\"" + InstalledProgram() + L"\" /uninstall /silent"},
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.first);
    int written = 0;
    for (const bench::TracedCall& call : bench::CallsOf(calls, "advapi32.RegSetValueExW")) {
      if (call.arguments.size() != 6 || call.arguments[1].text != text.first) continue;
      ++written;
      EXPECT_EQ(call.arguments[3].value, "00000001") << "REG_SZ";
      // A DWORD on the stack: its slot's upper half is not the argument's.
      EXPECT_EQ(strtoull(call.arguments[5].value.c_str(), nullptr, 16) & 0xffffffffu,
                (text.second.size() + 1) * 2);
    }
    EXPECT_EQ(written, 1);
  }
}

}  // namespace
