// "/uninstall": the shortcuts and the entry go at once, the install folder
// once the message is closed, and nothing of the user's goes with them.
#include "bench_test.h"

#include <algorithm>
#include <iostream>
#include <set>

namespace {

// The walks' listings as the program's own calls show them: each folder's
// listing begins with a restart of its scan (the last argument), reads a
// batch of entries a call (or one, in folders deeper than the batched
// levels) and ends with a read that finds no more (STATUS_NO_MORE_FILES).
// A folder listed again shows as a second restart, or through a handle of
// its own as a second end.
struct Listings {
  size_t begun = 0, ended = 0, reads = 0;
};
Listings ListingsIn(const bench::TracedRun& run) {
  Listings listings;
  for (const bench::TracedCall& call : bench::CallsOf(run.calls, "ntdll.NtQueryDirectoryFile")) {
    ++listings.reads;
    if (call.arguments.size() == 11 &&
        (strtoull(call.arguments[10].value.c_str(), nullptr, 16) & 0xff))
      ++listings.begun;
    if (call.result == "80000006") ++listings.ended;
  }
  return listings;
}

// The files and folders below folder, and the folders among them and folder.
void CountTree(const std::wstring& folder, size_t& entries, size_t& folders) {
  ++folders;
  WIN32_FIND_DATAW found;
  HANDLE listing = FindFirstFileW(bench::Long(folder + L"\\*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    ++entries;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CountTree(folder + L"\\" + name, entries, folders);
    }
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
}

// What each of the two walks reads at most when it lists each folder once,
// and the look at the install folder after the removal, where the program and
// the mark are left: every entry once (the removal mark, written before the
// walks, too), three more reads a folder; as many as a walk of one entry a
// call reads.
size_t ReadsOfListingsOnce(size_t entriesBeforeTheRun, size_t folders) {
  return 2 * (entriesBeforeTheRun + 1 + 3 * folders) + 2 + 3;
}

class UninstallTest : public BenchTest {
 protected:
  // Runs commandLine, answers its message at once, and waits, bounded, for
  // the install folder to go.
  void Uninstall(const std::wstring& commandLine, const wchar_t* folder = nullptr) {
    bench::RunOutcome outcome = bench::Run(commandLine, folder);
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kUninstalledText, bench::BoxIcon::Information);
    EXPECT_EQ(outcome.exitCode, 0u);
    WaitUntilGone(InstallFolder(), bench::kPatienceMs);
  }
};

TEST_F(UninstallTest, NothingInstalledDeletesNothing) {
  bench::WriteBytes(folders.desktop + L"\\notes.txt", "mine");
  bench::WriteBytes(folders.programs + L"\\Other.lnk", "mine");
  bench::WriteBytes(folders.localAppData + L"\\settings.ini", "mine");
  std::wstring download = Download();
  Uninstall(bench::QuotedProgram(download, L"/uninstall"));
  bench::WaitForRemovalsToEnd();
  EXPECT_EQ(bench::ReadBytes(folders.desktop + L"\\notes.txt"), "mine");
  EXPECT_EQ(bench::ReadBytes(folders.programs + L"\\Other.lnk"), "mine");
  EXPECT_EQ(bench::ReadBytes(folders.localAppData + L"\\settings.ini"), "mine");
  EXPECT_TRUE(bench::Exists(download));
}

// The message is read first; the folder goes the removal's delay after it
// is closed, when the program has ended and no longer holds its own file.
TEST_F(UninstallTest, FolderGoesOnlyAfterTheMessageIsClosed) {
  InstallWithProfile();
  std::wstring command = UninstallString();
  ASSERT_EQ(bench::Narrow(command), bench::Narrow(L"\"" + InstalledProgram() + L"\" /uninstall"));
  bench::Process process = bench::Start(command, nullptr, DETACHED_PROCESS);
  ASSERT_STARTED(process);
  bench::MessageBoxSeen box = bench::WaitForMessageBox();
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
  EXPECT_FALSE(bench::Exists(DesktopShortcut()));
  EXPECT_FALSE(bench::Exists(StartMenuShortcut()));
  EXPECT_FALSE(bench::UninstallKeyExists());
  Sleep(bench::kRemovalDelayMs + 2000);  // a user reading the message past the delay
  EXPECT_TRUE(bench::Exists(InstalledProgram()));
  EXPECT_TRUE(bench::Exists(InstallFolder() + L"\\profile\\Default\\History"));

  std::vector<HWND> before = bench::VisibleWindows();
  bench::CloseMessageBox(box.window);
  DWORD closed = GetTickCount();
  EXPECT_EQ(bench::WaitExit(process), 0u);
  Sleep(bench::kRemovalDelayMs / 2);
  EXPECT_TRUE(bench::Exists(InstallFolder())) << "removed before the delay was over";
  // Nothing shows while the removal waits: no console window of cmd.
  std::wstring shown;
  while (bench::Exists(InstallFolder()) && GetTickCount() - closed < bench::kPatienceMs) {
    for (HWND window : bench::VisibleWindows())
      if (std::find(before.begin(), before.end(), window) == before.end() && shown.empty())
        shown = bench::ClassOf(window);
    Sleep(20);
  }
  EXPECT_EQ(bench::Narrow(shown), "") << "a window showed during the removal";
  EXPECT_FALSE(bench::Exists(InstallFolder())) << "the install folder stayed";
  DWORD took = GetTickCount() - closed;
  EXPECT_GE(took, bench::kRemovalDelayMs * 9 / 10);
  EXPECT_LE(took, bench::kRemovalDelayMs + 8000);
  ExpectNothingLeft();
  EXPECT_TRUE(bench::RecordedStarts().empty()) << "an uninstall opened the app";
}

// A console opened in the install folder, or any start from inside it.
TEST_F(UninstallTest, RunFromInsideTheInstallFolderStillRemovesIt) {
  InstallWithProfile();
  std::wstring inside = InstallFolder() + L"\\profile";
  Uninstall(UninstallString(), inside.c_str());
  ExpectNothingLeft();
}

TEST_F(UninstallTest, DownloadedCopyRemovesTheInstalledFolder) {
  InstallWithProfile();
  Uninstall(bench::QuotedProgram(CaseFolder() + L"\\Down loads\\" + ProgramName(), L"/uninstall"));
  ExpectNothingLeft();
  EXPECT_TRUE(bench::Exists(CaseFolder() + L"\\Down loads\\" + ProgramName()));
}

TEST_F(UninstallTest, OnlyOurNamesAreRemoved) {
  InstallWithProfile();
  bench::CopyProgram(DesktopShortcut(), folders.desktop + L"\\Quorv renamed.lnk");
  bench::MakeFolders(folders.desktop + L"\\Moved");
  bench::CopyProgram(StartMenuShortcut(), folders.desktop + L"\\Moved\\" + ShortcutName());
  const std::wstring base = bench::kBaseName, name = bench::kDisplayName;
  bench::WriteBytes(folders.localAppData + L"\\" + base + L".txt", "beside");
  bench::MakeFolders(folders.localAppData + L"\\" + base + L"2");
  bench::WriteBytes(folders.localAppData + L"\\" + base + L"2\\keep", "beside");
  bench::WriteBytes(folders.programs + L"\\" + name + L".url", "beside");
  Uninstall(UninstallString());
  ExpectNothingLeft();
  EXPECT_TRUE(bench::Exists(folders.desktop + L"\\Quorv renamed.lnk"));
  EXPECT_TRUE(bench::Exists(folders.desktop + L"\\Moved\\" + ShortcutName()));
  EXPECT_EQ(bench::ReadBytes(folders.localAppData + L"\\" + base + L".txt"), "beside");
  EXPECT_EQ(bench::ReadBytes(folders.localAppData + L"\\" + base + L"2\\keep"), "beside");
  EXPECT_EQ(bench::ReadBytes(folders.programs + L"\\" + name + L".url"), "beside");
}

// Whatever stands under the removal mark's name in the install folder is the
// program's own: it goes, as the walk takes it, and the mark is made new in
// its place. A file in it that another program holds keeps it, and the
// uninstall stops there, as it stops on any file that cannot go.
TEST_F(UninstallTest, WhateverHasTheMarksNameGoesFirst) {
  const struct {
    const char* what;
    std::vector<std::wstring> folders, files;  // below the mark's name
    bool readOnly, held;                       // the last file's
  } cases[] = {
      {"an empty folder", {L""}, {}, false, false},
      {"a folder with files and a subfolder",
       {L"", L"\\Sub"},
       {L"\\notes.txt", L"\\Sub\\deep.txt", L"\\Sub\\kept"},
       true,
       false},
      {"a read-only file", {}, {L""}, true, false},
      {"a folder with a file another program holds", {L""}, {L"\\scanned"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(L"");
    InstallWithProfile();
    const std::wstring mark = InstallFolder() + L"\\uninstall.mark";
    for (const std::wstring& folder : c.folders) bench::MakeFolders(mark + folder);
    for (const std::wstring& file : c.files) bench::WriteBytes(mark + file, "left");
    const std::wstring last = c.files.empty() ? L"" : mark + c.files.back();
    if (c.readOnly) {
      ASSERT_TRUE(SetFileAttributesW(last.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    HANDLE holder = c.held ? CreateFileW(last.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr)
                           : nullptr;
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    if (!c.held) {
      Uninstall(UninstallString());
      ExpectNothingLeft();
      continue;
    }
    bench::RunOutcome outcome = bench::Run(UninstallString());
    CloseHandle(holder);
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
    EXPECT_EQ(outcome.exitCode, 1u);
    bench::WaitForRemovalsToEnd();  // a removal would have struck by now
    ExpectInstallWhole(true);
    EXPECT_EQ(bench::ReadBytes(last), "left");
    EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited");
    Uninstall(UninstallString());
    ExpectNothingLeft();
  }
}

// Characters cmd would read as its own: exactly that folder goes, and not the
// one that %OS% stands for ("Windows_NT"), nor anything beside it.
TEST_F(UninstallTest, CommandCharactersInTheFolderReachNoInterpreter) {
  std::wstring root = CaseFolder();
  const struct {
    const char* what;
    std::wstring name, decoy;
  } cases[] = {
      {"spaces", L"Local App Data", L"Local"},
      {"%OS%", L"data %OS% here", L"data Windows_NT here"},
      {"&", L"a & rmdir b", L"b"},
      {"^ and !", L"x^y !z! ^&", L"xy"},
      {"non-ASCII", L"Donn\u00e9es \u4e2d\u6587", L"Donn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(root + L"\\" + c.name);
    InstallWithProfile();
    std::wstring decoy = root + L"\\" + c.decoy + L"\\" + bench::kBaseName;
    bench::MakeFolders(decoy);
    bench::WriteBytes(decoy + L"\\keep", "decoy");
    Uninstall(UninstallString());
    ExpectNothingLeft();
    EXPECT_EQ(bench::ReadBytes(decoy + L"\\keep"), "decoy");
    EXPECT_TRUE(bench::IsFolder(folders.localAppData));
  }
}

// A cut install folder would be the app-data folder itself.
TEST_F(UninstallTest, InstallFolderThatDoesNotFitRemovesNothing) {
  std::wstring root = CaseFolder() + L"\\";
  UseLocalAppData(root + std::wstring(259 - root.size(), L'L'));
  bench::WriteBytes(L"\\\\?\\" + folders.localAppData + L"\\my file.txt", "user data");
  // A folder named as a cut install folder could be.
  const std::wstring cut = std::wstring(bench::kBaseName).substr(0, 10);
  bench::MakeFolders(folders.localAppData + L"\\" + cut);
  bench::WriteBytes(L"\\\\?\\" + folders.localAppData + L"\\" + cut + L"\\more.txt", "user data");
  bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(Download(), L"/uninstall"));
  ASSERT_STARTED(outcome);
  EXPECT_BOX(outcome, kUninstalledText, bench::BoxIcon::Information);
  EXPECT_EQ(outcome.exitCode, 0u);
  bench::WaitForRemovalsToEnd();
  EXPECT_EQ(bench::ReadBytes(folders.localAppData + L"\\my file.txt"), "user data");
  EXPECT_EQ(bench::ReadBytes(folders.localAppData + L"\\" + cut + L"\\more.txt"), "user data");
}

// The usual search for "cmd" looks beside the program first: a cmd.exe left in
// the Downloads folder must not be what runs.
TEST_F(UninstallTest, PlantedInterpreterBesideTheProgramIsNotRun) {
  InstallWithProfile();
  bench::CopyProgram(bench::RecorderProgram(), CaseFolder() + L"\\Down loads\\cmd.exe");
  Uninstall(bench::QuotedProgram(CaseFolder() + L"\\Down loads\\" + ProgramName(), L"/uninstall"),
            (CaseFolder() + L"\\Down loads").c_str());
  ExpectNothingLeft();
  Sleep(300);
  EXPECT_TRUE(bench::RecordedStarts().empty()) << "the planted cmd.exe ran";
}

// The interpreter stands in the local app-data folder: a timeout of anyone's
// there (each kind cmd would start by that name) never runs in place of the
// system's, whose wait lets the program end before its folder goes.
TEST_F(UninstallTest, PlantedTimeoutBesideTheInstallFolderIsNotRun) {
  for (const wchar_t* name : {L"timeout.exe", L"timeout.com", L"timeout.bat", L"timeout.cmd"}) {
    SCOPED_TRACE(bench::Narrow(name));
    UseLocalAppData(CaseFolder() + L"\\Local App Data");
    InstallWithProfile();
    std::wstring planted = folders.localAppData + L"\\" + name, ran = CaseFolder() + L"\\ran.txt";
    std::wstring kind = planted.substr(planted.size() - 3);
    if (kind == L"exe" || kind == L"com")
      bench::CopyProgram(bench::RecorderProgram(), planted);
    else
      bench::WriteBytes(planted, "@echo ran>\"" + bench::Narrow(ran) + "\"\r\n");
    bench::ClearRecorderLog();
    Uninstall(UninstallString());
    ExpectNothingLeft();
    EXPECT_TRUE(WaitUntilNoLogonRemoval(bench::kPatienceMs));
    EXPECT_TRUE(bench::RecordedStarts().empty()) << "the planted timeout ran";
    EXPECT_FALSE(bench::Exists(ran)) << "the planted timeout ran";
    DeleteFileW(planted.c_str());
  }
}

// While the app's browser runs it holds its lock file: created for writing,
// shared for reading only, deleted when it closes; the uninstall looks at it
// before its message. A helper process of the browser may hold another file of
// the profile without delete sharing: only the look at every file, once the
// message is closed, finds that one (before, every file was looked at ahead of
// the message, and this case gave the warning alone). Either way nothing goes,
// the install is whole again, shortcuts and entry as the install wrote them,
// and an uninstall once the file is let go removes it all.
TEST_F(UninstallTest, FileHeldByTheOpenAppStopsTheUninstallUntilItIsLetGo) {
  const struct {
    const char* what;
    const wchar_t* file;
    DWORD flags;
    bool foundAfterTheMessage;
  } cases[] = {
      {"the lock file", L"\\profile\\lockfile", FILE_FLAG_DELETE_ON_CLOSE, false},
      {"a helper's file deep in the profile", L"\\profile\\Default\\Preferences", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(CaseFolder() + L"\\Local App Data");
    InstallWithProfile();
    bench::ShortcutSeen desktop = bench::ReadShortcut(DesktopShortcut());
    bench::ShortcutSeen startMenu = bench::ReadShortcut(StartMenuShortcut());
    ASSERT_TRUE(desktop.loaded && startMenu.loaded);
    ASSERT_EQ(bench::Narrow(desktop.target), bench::Narrow(InstalledProgram()));
    auto entry = bench::UninstallValues();
    ASSERT_EQ(entry.size(), kEntryValues);
    HANDLE holder = CreateFileW((InstallFolder() + c.file).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, CREATE_ALWAYS, c.flags, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    bench::Process run = bench::Start(UninstallString());
    ASSERT_STARTED(run);
    if (c.foundAfterTheMessage) {
      bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, run.dwProcessId);
      ASSERT_NE(box.window, nullptr);
      EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
      bench::CloseMessageBox(box.window);
    }
    bench::RunOutcome outcome = bench::AnswerAndWait(run);
    EXPECT_BOX(outcome, kStillOpenText, bench::BoxIcon::Warning);
    EXPECT_EQ(outcome.exitCode, 1u);
    bench::WaitForRemovalsToEnd();  // a removal would have struck by now
    EXPECT_TRUE(bench::Exists(InstalledProgram()));
    EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited");
    EXPECT_FALSE(bench::Exists(InstallFolder() + L"\\uninstall.mark"));
    for (const auto& shortcut : {std::make_pair(DesktopShortcut(), desktop),
                                 std::make_pair(StartMenuShortcut(), startMenu)}) {
      SCOPED_TRACE(bench::Narrow(shortcut.first));
      bench::ShortcutSeen now = bench::ReadShortcut(shortcut.first);
      ASSERT_TRUE(now.loaded) << "the shortcut is not back";
      EXPECT_EQ(bench::Narrow(now.target), bench::Narrow(shortcut.second.target));
      EXPECT_EQ(bench::Narrow(now.arguments), bench::Narrow(shortcut.second.arguments));
      EXPECT_EQ(bench::Narrow(now.workingFolder), bench::Narrow(shortcut.second.workingFolder));
      EXPECT_EQ(bench::Narrow(now.description), bench::Narrow(shortcut.second.description));
      EXPECT_EQ(bench::Narrow(now.iconPath), bench::Narrow(shortcut.second.iconPath));
      EXPECT_EQ(now.iconIndex, shortcut.second.iconIndex);
    }
    auto entryNow = bench::UninstallValues();
    ASSERT_EQ(entryNow.size(), entry.size());
    for (const auto& value : entry) {
      SCOPED_TRACE(bench::Narrow(value.first));
      auto same = std::find_if(entryNow.begin(), entryNow.end(),
                               [&](const auto& v) { return v.first == value.first; });
      ASSERT_NE(same, entryNow.end());
      EXPECT_EQ(same->second.type, value.second.type);
      EXPECT_EQ(same->second.data, value.second.data);
    }

    CloseHandle(holder);
    Uninstall(UninstallString());
    ExpectNothingLeft();
  }
}

// A removal that fails half-way, after the look at every file found nothing
// held: a file opened with delete sharing goes only once it is let go, so its
// folder cannot be removed. The uninstall stops there and says the app could
// not be removed, not that it is open; the install is whole again. Once the
// file is let go, the uninstall removes it all.
TEST_F(UninstallTest, RemovalStoppedHalfWaySaysItCouldNotBeRemoved) {
  InstallWithProfile();
  std::wstring held = InstallFolder() + L"\\profile\\Default\\Held by a scanner";
  bench::WriteBytes(held, "scanned");
  HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  bench::RunOutcome outcome;
  UninstallPastItsMessage(outcome);
  ASSERT_STARTED(outcome);
  EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
  EXPECT_EQ(outcome.exitCode, 1u);
  bench::WaitForRemovalsToEnd();  // a removal would have struck by now
  ExpectInstallWhole();
  CloseHandle(holder);
  Uninstall(UninstallString());
  ExpectNothingLeft();
}

// A folder of the profile that cannot go, though every file in it can: here
// the current folder of another process (a console window opened there). The
// look before the removal opens each folder too, so nothing goes at all.
TEST_F(UninstallTest, FolderThatCannotGoStopsItBeforeAnythingGoes) {
  InstallWithProfile();
  std::wstring inside = InstallFolder() + L"\\profile\\Default";
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  bench::Process standing =
      bench::Start(L"\"" + std::wstring(system) + L"\\timeout.exe\" /t 60", inside.c_str());
  ASSERT_STARTED(standing);
  bench::RunOutcome outcome;
  UninstallPastItsMessage(outcome);
  TerminateProcess(standing.hProcess, 0);
  bench::WaitExit(standing);
  CloseHandle(standing.hProcess);
  CloseHandle(standing.hThread);
  ASSERT_STARTED(outcome);
  EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited")
      << "the removal began before it stopped";
  bench::WaitForRemovalsToEnd();  // a removal would have struck by now
  ExpectInstallWhole();
}

// An entry's key that holds more than the install wrote: a subkey, values
// that hide it from the list or name another place. It goes whole.
TEST_F(UninstallTest, EntryKeyGoesWholeWithWhatWasAddedToIt) {
  InstallWithProfile();
  const std::wstring key =
      std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + bench::kBaseName;
  DWORD one = 1;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"SystemComponent", REG_DWORD, &one,
                            sizeof(one)),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (key + L"\\Leftover\\Deeper").c_str(), L"Note",
                            REG_SZ, L"x", 4),
            ERROR_SUCCESS);
  ASSERT_EQ(bench::UninstallSubkeyCount(), 1u);
  Uninstall(UninstallString());
  ExpectNothingLeft();
}

// Wine's cmd removes nothing at all from a folder with a path of 260
// characters or more below it; a real browser writes its files 100 to 140
// characters below its profile folder.
TEST_F(UninstallTest, ProfileFilesBeyondThePathLimitGoWithTheRest) {
  std::wstring root = CaseFolder() + L"\\";
  // The longest folder whose installed program (and removal mark) still fits:
  // 223 for the default base name.
  const size_t base = wcslen(bench::kBaseName);
  const size_t installs = LongestInstallingLocalAppData();
  // Past 259 characters below it, also for the longest base names.
  std::wstring preferences = L"\\Default\\Preferences";
  if (installs + 1 + base + 8 + preferences.size() < 260)
    preferences = L"\\Default\\" + std::wstring(60, L'p') + L"\\Preferences";
  const struct {
    const char* what;
    std::wstring localAppData, profileFile;
  } cases[] = {
      {"a file 300 characters deep", root + L"Local App Data",
       L"\\Default\\Service Worker\\CacheStorage\\" + std::wstring(40, L'c') + L"\\" +
           std::wstring(40, L'd') + L"\\index-dir\\" + std::wstring(60, L'e') +
           L"\\the-real-index"},
      // The longest folder whose installed program still fits.
      {"the program fits, the profile's files do not",
       root + std::wstring(installs - root.size(), L'n'), preferences},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(c.localAppData);
    std::wstring download = Download();
    InstallFrom(download);
    std::wstring profileFile = InstallFolder() + L"\\profile" + c.profileFile;
    ASSERT_GE(profileFile.size(), 260u);
    bench::MakeFolders(profileFile.substr(0, profileFile.rfind(L'\\')));
    bench::WriteBytes(profileFile, "cookies");
    bench::WriteBytes(InstallFolder() + L"\\profile\\Local State", "state");
    ASSERT_EQ(bench::ReadBytes(profileFile), "cookies");
    Uninstall(bench::QuotedProgram(download, L"/uninstall"));
    EXPECT_FALSE(bench::Exists(InstallFolder())) << "the install folder stayed";
  }
}

// Each walk, the look at every file and then the removal, lists each folder
// once, however many subfolders it has: coming back up from one goes on in
// the open listing of the folder above. The names before and after the
// subfolders are long, so that the listing takes many of the platform's reads,
// and the removal deletes them while that listing is open.
TEST_F(UninstallTest, EachWalkListsEachFolderOnce) {
  InstallWithProfile();
  std::wstring sites = InstallFolder() + L"\\profile\\Default\\IndexedDB";
  std::set<std::wstring> made = {InstallFolder(), InstallFolder() + L"\\profile",
                                 InstallFolder() + L"\\profile\\Default", sites};
  bench::MakeFolders(sites);
  for (int i = 0; i < 300; ++i) {
    std::wstring number = std::to_wstring(1000 + i);
    bench::WriteBytes(sites + L"\\a" + std::wstring(100, L'b') + number, "before");
    bench::WriteBytes(sites + L"\\z" + std::wstring(100, L'y') + number, "after");
    std::wstring site = sites + L"\\https_site" + number + L".indexeddb.leveldb";
    bench::MakeFolders(site);
    bench::WriteBytes(site + L"\\CURRENT", "site");
    made.insert(site);
  }
  size_t entries = 0, folders = 0;
  CountTree(InstallFolder(), entries, folders);
  ASSERT_EQ(folders, made.size());
  bench::TracedRun run =
      bench::RunTraced(InstalledProgram(), UninstallString(), L"NtQueryDirectoryFile");
  EXPECT_BOX(run.outcome, kUninstalledText, bench::BoxIcon::Information);
  EXPECT_EQ(run.outcome.exitCode, 0u);
  EXPECT_FALSE(bench::Exists(InstallFolder() + L"\\profile")) << "the profile stayed";
  Listings listings = ListingsIn(run);
  EXPECT_EQ(listings.begun, 2 * made.size() + 1)
      << "one listing of each folder by each of two walks";
  EXPECT_EQ(listings.ended, listings.begun) << "a listing not run to its end once";
  // In batches: a first batch and the end for each listing, and IndexedDB's
  // 900 entries, of which a batch holds at least 8.
  EXPECT_LE(listings.reads, 2 * (2 * made.size() + 1) + 2 * 900 / 8) << "not read in batches";
}

// A deep tree: 40 levels, where the walk once kept 16 listings open and
// listed each deeper folder again each time it came back up to it. At every
// level a file before, a file after, a side folder the walk comes back from
// and the folder that goes on down. Every file still goes, each folder is
// listed once by each of the two walks, and one file held at the bottom
// still stops it all before anything goes.
TEST_F(UninstallTest, TreeDeeperThanTheOpenListingsIsWalkedWhole) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "a file at the bottom held" : "nothing held");
    UseLocalAppData(CaseFolder() + L"\\Local App Data");
    InstallWithProfile();
    std::wstring level = InstallFolder() + L"\\profile";
    for (int depth = 2; depth <= 40; ++depth) {
      bench::WriteBytes(level + L"\\a", "before");
      bench::WriteBytes(level + L"\\z", "after");
      bench::MakeFolders(level + L"\\m");
      bench::WriteBytes(level + L"\\m\\side", "side");
      level += L"\\n";
      bench::MakeFolders(level);
    }
    std::wstring bottom = level + L"\\Preferences";
    bench::WriteBytes(bottom, "deep");
    HANDLE holder = held ? CreateFileW(bench::Long(bottom).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, 0, nullptr)
                         : nullptr;
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    if (!held) {
      std::set<std::wstring> made = {InstallFolder(), InstallFolder() + L"\\profile\\Default"};
      for (std::wstring folder = InstallFolder() + L"\\profile"; folder.size() < level.size();
           folder += L"\\n") {
        made.insert(folder);
        made.insert(folder + L"\\m");
      }
      made.insert(level);
      size_t entries = 0, folders = 0;
      CountTree(InstallFolder(), entries, folders);
      EXPECT_EQ(folders, made.size()) << "a folder not made";
      bench::TracedRun traced =
          bench::RunTraced(InstalledProgram(), UninstallString(), L"NtQueryDirectoryFile");
      EXPECT_BOX(traced.outcome, kUninstalledText, bench::BoxIcon::Information);
      EXPECT_EQ(traced.outcome.exitCode, 0u);
      EXPECT_FALSE(bench::Exists(InstallFolder() + L"\\profile")) << "the profile stayed";
      EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs));
      Listings listings = ListingsIn(traced);
      EXPECT_EQ(listings.begun, 2 * made.size() + 1)
          << "one listing of each folder by each of two walks";
      EXPECT_EQ(listings.ended, listings.begun) << "a listing not run to its end once";
      EXPECT_LE(listings.reads, ReadsOfListingsOnce(entries, folders));
      continue;
    }
    bench::Process run = bench::Start(UninstallString());
    ASSERT_STARTED(run);
    bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, run.dwProcessId);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
    bench::CloseMessageBox(box.window);
    {
      bench::RunOutcome outcome = bench::AnswerAndWait(run);
      EXPECT_BOX(outcome, kStillOpenText, bench::BoxIcon::Warning);
      EXPECT_EQ(outcome.exitCode, 1u);
      EXPECT_EQ(bench::ReadBytes(bottom), "deep");
      EXPECT_EQ(bench::ReadBytes(level.substr(0, level.size() - 2) + L"\\m\\side"), "side");
      EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\a"), "before");
      EXPECT_TRUE(bench::Exists(DesktopShortcut()));
      EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
      CloseHandle(holder);
    }
  }
}

// The list's command run again at once, while the first removal still waits
// its delay, its message read for a second longer: the first removal's
// interpreter comes while the second run holds the program, and takes the
// mark. The second run lets it pass first, then removes it all itself.
TEST_F(UninstallTest, SecondUninstallAtOnceStillRemovesIt) {
  InstallWithProfile();
  std::wstring command = UninstallString();
  bench::RunOutcome first = bench::Run(command);
  ASSERT_STARTED(first);
  EXPECT_EQ(first.exitCode, 0u);
  ASSERT_TRUE(bench::Exists(InstalledProgram())) << "the first removal was quicker than the bench";
  bench::Process second = bench::Start(command);
  ASSERT_STARTED(second);
  bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, second.dwProcessId);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
  Sleep(bench::kRemovalDelayMs + 1000);  // a user reading the message past the delay
  bench::CloseMessageBox(box.window);
  EXPECT_EQ(bench::WaitExit(second), 0u);
  EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs)) << "the install folder stays";
  ExpectNothingLeft();
  EXPECT_TRUE(WaitUntilNoLogonRemoval(bench::kPatienceMs));
}

// What a browser that crashed leaves: the file, held by nobody.
TEST_F(UninstallTest, LockFileThatNobodyHoldsDoesNotStopIt) {
  InstallWithProfile();
  bench::WriteBytes(LockFile(), "");
  Uninstall(UninstallString());
  ExpectNothingLeft();
}

// The download run again at once, while the removal still waits its turn,
// its message read at once or for longer than the removal's delay.
TEST_F(UninstallTest, InstallRightAfterAnUninstallIsKept) {
  for (DWORD readingMs : {DWORD{0}, bench::kRemovalDelayMs + 1000}) {
    SCOPED_TRACE("the install's message read for " + std::to_string(readingMs) + " ms");
    UseLocalAppData(CaseFolder() + L"\\Local App Data");
    InstallWithProfile();
    bench::RunOutcome uninstall = bench::Run(UninstallString());
    ASSERT_STARTED(uninstall);
    EXPECT_BOX(uninstall, kUninstalledText, bench::BoxIcon::Information);
    DWORD closed = GetTickCount();
    std::wstring download = CaseFolder() + L"\\Down loads\\" + ProgramName();
    bench::Process install = bench::Start(bench::QuotedProgram(download, L""));
    ASSERT_STARTED(install);
    ASSERT_LT(GetTickCount() - closed, 1000u);
    bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, install.dwProcessId);
    ASSERT_NE(box.window, nullptr);
    Sleep(readingMs);
    bench::CloseMessageBox(box.window);
    EXPECT_EQ(bench::WaitExit(install), 0u);
    bench::WaitForRemovalsToEnd();
    EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(download))
        << "the earlier uninstall removed the new install";
    EXPECT_TRUE(bench::Exists(DesktopShortcut()));
    EXPECT_TRUE(bench::Exists(StartMenuShortcut()));
    EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
    bench::WaitForStarts(1);
  }
}

// What Wine stores nothing of, read from the program's own calls: the mark
// is written before the interpreter starts, the interpreter inherits no
// handle and gets no window, and both of its handles are closed. Wine can
// refuse the start of cmd (CreateProcessW gives 0): the program tries again,
// so a refused start may stand before the one that started, with the same
// arguments.
TEST_F(UninstallTest, ProgramsOwnCallsWitnessHowTheInterpreterStarts) {
  InstallWithProfile();
  bench::TracedRun run = bench::RunTraced(InstalledProgram(), UninstallString(),
                                          L"CreateFileW;CreateProcessW;CloseHandle;CreateMutexW");
  ASSERT_STARTED(run.outcome);
  EXPECT_BOX(run.outcome, kUninstalledText, bench::BoxIcon::Information);
  EXPECT_EQ(run.outcome.exitCode, 0u);
  EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs));
  const std::vector<bench::TracedCall>& calls = run.calls;
  std::string mark = bench::Narrow(InstallFolder() + L"\\uninstall.mark");
  size_t markAt = calls.size(), startAt = calls.size();
  std::vector<size_t> refusedAt;
  for (size_t i = 0; i < calls.size(); ++i) {
    const bench::TracedCall& call = calls[i];
    if (call.function == "KERNEL32.CreateFileW" && !call.arguments.empty() &&
        call.arguments[0].text == mark && call.result != "ffffffffffffffff")
      markAt = i;
    if (call.function == "KERNEL32.CreateProcessW") {
      EXPECT_EQ(startAt, calls.size()) << "more than one process started";
      if (call.result == "00000000" && startAt == calls.size()) {
        refusedAt.push_back(i);
        continue;
      }
      startAt = i;
    }
  }
  if (!refusedAt.empty()) {
    std::cout << "Wine refused the interpreter's start " << refusedAt.size()
              << " time(s) before it started; Wine said meanwhile:\n";
    for (const std::string& message : run.wineMessages) std::cout << "  " << message << "\n";
  }
  ASSERT_LT(markAt, calls.size()) << "no removal mark written";
  ASSERT_LT(startAt, calls.size()) << "no interpreter started";
  for (size_t at : refusedAt) {
    ASSERT_EQ(calls[at].arguments.size(), calls[startAt].arguments.size());
    for (size_t a = 0; a < calls[at].arguments.size(); ++a)
      EXPECT_EQ(calls[at].arguments[a].text, calls[startAt].arguments[a].text)
          << "a refused start tried again with another argument " << a;
  }
  EXPECT_LT(markAt, startAt) << "the interpreter started before the mark was there";
  const bench::TracedCall& start = calls[startAt];
  ASSERT_EQ(start.arguments.size(), 10u);
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(start.arguments[0].text, bench::Narrow(std::wstring(system) + L"\\cmd.exe"));
  // A BOOL and a DWORD: the low half of the argument's slot, whatever the
  // compiler left above it.
  EXPECT_EQ(strtoull(start.arguments[4].value.c_str(), nullptr, 16) & 0xffffffffu, 0u)
      << "no handles inherited";
  EXPECT_EQ(strtoull(start.arguments[5].value.c_str(), nullptr, 16) & 0xffffffffu, 0x08000000u)
      << "CREATE_NO_WINDOW and nothing else";
  EXPECT_EQ(start.arguments[7].text, bench::Narrow(folders.localAppData));
  EXPECT_EQ(start.result, "00000001");
  EXPECT_EQ(bench::OtherHandlesClosedAfter(calls, startAt), 2u);
}

// A read-only file of the profile goes, as cmd's rmdir /s would take it.
TEST_F(UninstallTest, ReadOnlyProfileFileGoesWithTheRest) {
  InstallWithProfile();
  std::wstring readOnly = InstallFolder() + L"\\profile\\Default\\Read Only";
  bench::WriteBytes(readOnly, "kept by the browser");
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  Uninstall(UninstallString());
  ExpectNothingLeft();
}

// A file of the install folder's name is the user's, not ours.
TEST_F(UninstallTest, FileInTheInstallFoldersPlaceIsKept) {
  bench::WriteBytes(InstallFolder(), "user file");
  bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(Download(), L"/uninstall"));
  ASSERT_STARTED(outcome);
  EXPECT_BOX(outcome, kUninstalledText, bench::BoxIcon::Information);
  bench::WaitForRemovalsToEnd();
  EXPECT_EQ(bench::ReadBytes(InstallFolder()), "user file");
}

}  // namespace
