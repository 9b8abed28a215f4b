// Names that lead elsewhere: a folder link in the install folder's place or
// in the profile, a hard link under a name the program writes or removes.
// Nothing outside the program's own files is written, changed or removed;
// what cannot go without reaching through a link stays, and the run says so.
//
// The folder links are Unix symbolic links, which Wine lists as folder links
// (0x410) and opens as their targets whatever the flags: here no link can go
// as itself, so the program leaves each one and says it could not be removed.
#include "bench_test.h"

#include <algorithm>
#include <iostream>

namespace {

class LinksTest : public BenchTest {
 protected:
  void TearDown() override {
    RemoveLinks();
    BenchTest::TearDown();
  }

  // Before the case folder is emptied: its emptying would walk into them.
  void RemoveLinks() {
    for (const std::wstring& link : links_) bench::RemoveFolderLink(link);
    links_.clear();
  }

  void Link(const std::wstring& link, const std::wstring& target) {
    ASSERT_TRUE(bench::MakeFolderLink(link, target))
        << "the bench made no folder link at " << bench::Narrow(link);
    links_.push_back(link);
  }

  // A folder of the user's, outside the program's: empty, or with files
  // under the program's own names too.
  std::wstring UserFolder(bool empty) {
    std::wstring folder = CaseFolder() + L"\\Elsewhere\\Mine";
    bench::MakeFolders(folder);
    if (!empty)
      for (const auto& file : UserFiles()) {
        std::wstring path = folder + L"\\" + file.first;
        bench::MakeFolders(path.substr(0, path.rfind(L'\\')));
        bench::WriteBytes(path, file.second);
      }
    return folder;
  }

  static std::vector<std::pair<std::wstring, std::string>> UserFiles() {
    return {{L"notes.txt", "mine"},
            {ProgramName(), "not the program"},
            {L"Default\\History", "my history"},
            {L"Sub\\deep.txt", "mine too"}};
  }

  // extraFiles: f0000 to f000<extraFiles - 1> ("mine") beside them; mark: an
  // uninstall.mark ("mine") too.
  void ExpectUserFolderWhole(const std::wstring& folder, bool empty, int extraFiles = 0,
                             bool mark = false) {
    ASSERT_TRUE(bench::IsFolder(folder)) << "the user's folder is gone";
    std::vector<std::wstring> names;
    for (int i = 0; i < extraFiles; ++i) names.push_back(L"f000" + std::to_wstring(i));
    if (mark) names.push_back(L"uninstall.mark");
    for (const std::wstring& name : names)
      EXPECT_EQ(bench::ReadBytes(folder + L"\\" + name), "mine") << bench::Narrow(name);
    if (!empty)
      for (const auto& file : UserFiles()) {
        std::wstring top = file.first.substr(0, file.first.find(L'\\'));
        if (std::find(names.begin(), names.end(), top) == names.end()) names.push_back(top);
        std::string bytes = bench::ReadBytes(folder + L"\\" + file.first);
        EXPECT_TRUE(bytes == file.second)
            << bench::Narrow(file.first) << " holds " << bytes.size() << " other bytes";
      }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(bench::FilesIn(folder), names);
  }

 private:
  std::vector<std::wstring> links_;
};

// The install writes nothing through it: not the program, not a shortcut or
// an entry that would lead there. The uninstall removes nothing behind it.
TEST_F(LinksTest, InstallFolderThatIsALinkIsNeitherWrittenThroughNorEmptied) {
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "a link to an empty folder" : "a link to a folder with files");
    RemoveLinks();
    UseLocalAppData(L"");
    bench::ClearRecorderLog();
    std::wstring target = UserFolder(empty);
    Link(InstallFolder(), target);
    std::wstring download = Download();
    for (bool silent : {false, true}) {
      SCOPED_TRACE(silent ? "the install with /silent" : "the install");
      bench::RunOutcome install =
          silent ? bench::RunUnattended(bench::QuotedProgram(download, L"/silent"))
                 : bench::Run(bench::QuotedProgram(download, L""));
      ASSERT_STARTED(install);
      if (!silent) {
        EXPECT_BOX(install, kCopyFailedText, bench::BoxIcon::Error);
      }
      EXPECT_EQ(install.exitCode, 1u);
      EXPECT_FALSE(bench::Exists(DesktopShortcut()));
      EXPECT_FALSE(bench::Exists(StartMenuShortcut()));
      EXPECT_FALSE(bench::UninstallKeyExists());
      ExpectUserFolderWhole(target, empty);
    }
    Sleep(300);
    EXPECT_TRUE(bench::RecordedStarts().empty()) << "a refused install opened the app";

    bench::RunOutcome uninstall = bench::Run(bench::QuotedProgram(download, L"/uninstall"));
    ASSERT_STARTED(uninstall);
    EXPECT_BOX(uninstall, kNotRemovedText, bench::BoxIcon::Warning);
    EXPECT_EQ(uninstall.exitCode, 1u);
    bench::WaitForRemovalsToEnd();  // a removal would have struck by now
    ExpectUserFolderWhole(target, empty);
    EXPECT_TRUE(bench::IsFolder(InstallFolder())) << "the link is gone";
  }
}

// A link the user (or a tool) put into the profile, and the profile folder
// itself a link: the uninstall stops before anything goes, says it could not
// be removed (not that the app is open), and puts the install back. Once the
// link is gone, the uninstall removes it all.
TEST_F(LinksTest, LinkInTheProfileLeavesItsTargetWhole) {
  const struct {
    const char* what;
    const wchar_t* link;
    bool empty;
  } cases[] = {
      {"a link in the profile to a folder with files", L"\\profile\\Default\\Linked", false},
      {"a link in the profile to an empty folder", L"\\profile\\Default\\Linked", true},
      {"the profile a link to a folder with files", L"\\profile", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveLinks();
    UseLocalAppData(L"");
    bool profileLinked = std::wstring(c.link) == L"\\profile";
    if (profileLinked) {
      InstallFrom(Download());
    } else {
      InstallWithProfile();
    }
    std::wstring target = UserFolder(c.empty);
    Link(InstallFolder() + c.link, target);

    bench::RunOutcome outcome;
    UninstallPastItsMessage(outcome);
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
    EXPECT_EQ(outcome.exitCode, 1u);
    bench::WaitForRemovalsToEnd();  // a removal would have struck by now
    ExpectUserFolderWhole(target, c.empty);
    ExpectInstallWhole();
    if (!profileLinked) {
      EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited")
          << "the removal began before it stopped";
    }

    RemoveLinks();
    bench::RunOutcome again = bench::Run(UninstallString());
    ASSERT_STARTED(again);
    EXPECT_BOX(again, kUninstalledText, bench::BoxIcon::Information);
    EXPECT_EQ(again.exitCode, 0u);
    EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs)) << "the install folder stays";
    EXPECT_FALSE(bench::UninstallKeyExists());
    ExpectUserFolderWhole(target, c.empty);
  }
}

// A link under the program's own name in the install folder: only a plain
// file of that name is left to the interpreter, whose removal would reach
// through a link. The walk meets it, leaves it, and the run says so.
TEST_F(LinksTest, LinkUnderTheProgramsNameIsNotLeftToTheInterpreter) {
  std::wstring target = UserFolder(false);
  bench::MakeFolders(InstallFolder());
  Link(InstalledProgram(), target);
  bench::Process run = bench::Start(bench::QuotedProgram(Download(), L"/uninstall"));
  ASSERT_STARTED(run);
  bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, run.dwProcessId);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
  bench::CloseMessageBox(box.window);
  bench::RunOutcome outcome = bench::AnswerAndWait(run);
  bench::WaitForRemovalsToEnd();  // a removal would have struck by now
  ExpectUserFolderWhole(target, false);
  EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
  EXPECT_EQ(outcome.exitCode, 1u);
}

// A link under a name the program makes new in the install folder (the
// removal mark, the new copy), to a folder of the user's: what stands there
// is removed as itself, never followed. Here, where no link goes as itself,
// it stays and the run says so, the install whole; once the link is gone,
// the same run completes. What it led to keeps every file throughout.
TEST_F(LinksTest, LinkUnderANameTheProgramMakesNewIsNeverFollowed) {
  const struct {
    const char* what;
    std::wstring name;
    bool uninstall;
  } cases[] = {
      {"the removal mark's name, an uninstall", L"uninstall.mark", true},
      {"the new copy's name, the download again", std::wstring(bench::kBaseName) + L".new", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveLinks();
    UseLocalAppData(L"");
    InstallWithProfile();
    std::wstring target = UserFolder(false);
    Link(InstallFolder() + L"\\" + c.name, target);
    std::wstring command = c.uninstall ? UninstallString() : bench::QuotedProgram(Download(), L"");
    for (bool linked : {true, false}) {
      SCOPED_TRACE(linked ? "the link there" : "the link gone");
      if (!linked) RemoveLinks();
      bench::ClearRecorderLog();
      bench::RunOutcome outcome = bench::Run(command);
      ASSERT_STARTED(outcome);
      if (linked) {
        EXPECT_BOX(outcome, c.uninstall ? kNotRemovedText : kCopyFailedText,
                   c.uninstall ? bench::BoxIcon::Warning : bench::BoxIcon::Error);
        EXPECT_EQ(outcome.exitCode, 1u);
        bench::WaitForRemovalsToEnd();  // a removal would have struck by now
        ExpectInstallWhole(c.uninstall);
      } else if (c.uninstall) {
        EXPECT_BOX(outcome, kUninstalledText, bench::BoxIcon::Information);
        EXPECT_EQ(outcome.exitCode, 0u);
        EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs))
            << "the install folder stays";
      } else {
        EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
        EXPECT_EQ(outcome.exitCode, 0u);
        ExpectInstallWhole();
      }
      ExpectUserFolderWhole(target, false);
    }
  }
}

// A second name for a file of the user's, planted where the install saves its
// new copy or a new shortcut before moving it into place: the install writes
// a new file under that name, and the user's file keeps its bytes.
TEST_F(LinksTest, HardLinkUnderANameTheInstallWritesIsNotWrittenInto) {
  const std::wstring pendingCopy = std::wstring(bench::kBaseName) + L".new";
  const std::wstring pendingShortcut = std::wstring(bench::kDisplayName) + L".new";
  const struct {
    const char* what;
    std::wstring bench::ShellFolders::*folder;
    const std::wstring& name;
  } cases[] = {
      {"the new copy of the program", nullptr, pendingCopy},
      {"the new desktop shortcut", &bench::ShellFolders::desktop, pendingShortcut},
      {"the new Start menu shortcut", &bench::ShellFolders::programs, pendingShortcut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseLocalAppData(L"");
    bench::ClearRecorderLog();
    std::wstring outside = CaseFolder() + L"\\Elsewhere\\outside.bin";
    bench::MakeFolders(CaseFolder() + L"\\Elsewhere");
    bench::WriteBytes(outside, "the user's bytes");
    DWORD attributes = GetFileAttributesW(outside.c_str());
    std::wstring folder = c.folder ? folders.*c.folder : InstallFolder();
    bench::MakeFolders(folder);
    ASSERT_TRUE(bench::MakeHardLink(folder + L"\\" + c.name, outside));

    std::wstring download = Download();
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(download, L""));
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
    EXPECT_EQ(bench::ReadBytes(outside), "the user's bytes");
    EXPECT_EQ(GetFileAttributesW(outside.c_str()), attributes);
    EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(download));
    for (const std::wstring& shortcut : {DesktopShortcut(), StartMenuShortcut()})
      EXPECT_TRUE(bench::ReadShortcut(shortcut).loaded) << bench::Narrow(shortcut);
    EXPECT_FALSE(bench::Exists(folder + L"\\" + c.name)) << "the new file was not moved into place";
  }
}

// A read-only file of the user's with a second name in the profile: its
// read-only attribute is the user's file's too, so it is not changed, and the
// name cannot go without it. The uninstall stops before anything goes and
// says so, the install whole again.
TEST_F(LinksTest, ReadOnlyHardLinkInTheProfileKeepsItsAttribute) {
  InstallWithProfile();
  std::wstring outside = CaseFolder() + L"\\Elsewhere\\outside.txt";
  bench::MakeFolders(CaseFolder() + L"\\Elsewhere");
  bench::WriteBytes(outside, "the user's bytes");
  ASSERT_TRUE(SetFileAttributesW(outside.c_str(), FILE_ATTRIBUTE_READONLY));
  DWORD attributes = GetFileAttributesW(outside.c_str());
  ASSERT_TRUE(bench::MakeHardLink(InstallFolder() + L"\\profile\\Default\\Linked.txt", outside));

  bench::RunOutcome outcome;
  UninstallPastItsMessage(outcome);
  ASSERT_STARTED(outcome);
  EXPECT_EQ(bench::ReadBytes(outside), "the user's bytes");
  EXPECT_EQ(GetFileAttributesW(outside.c_str()), attributes)
      << "the user's file lost its attribute";
  EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
  EXPECT_EQ(outcome.exitCode, 1u);
  bench::WaitForRemovalsToEnd();  // a removal would have struck by now
  EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited")
      << "the removal began before it stopped";
  ExpectInstallWhole();
}

// Folders of the profile swapped for a link to a folder of the user's and
// back, again and again, from the Unix side (a process of the same user can
// at any moment): while the removing walk goes (from its first deletion), and
// from the start of the walks. The walks go on in the folder they hold, never
// through the link: whichever way a run ends, the user's folder, which holds
// the profile's own names too, is whole, and a run that stops puts the
// install back. Twenty folders of 150 files each, so that the swaps land
// mid-walk; the Unix side makes them.
TEST_F(LinksTest, FolderSwappedForALinkDuringTheWalkIsNeverFollowed) {
  const struct {
    const char* what;
    const wchar_t* when;
  } cases[] = {
      {"swapped from the removal's first deletion", L"deleted"},
      {"swapped from the start of the walks", L"now"},
  };
  for (const auto& c : cases)
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(run));
      UseLocalAppData(L"");
      InstallWithProfile();
      std::wstring target = UserFolder(false);
      for (int i = 0; i < 10; ++i)
        bench::WriteBytes(target + L"\\f000" + std::to_wstring(i), "mine");
      std::wstring parent = InstallFolder() + L"\\profile\\Default\\Cache";
      bench::MakeFolders(parent);
      bench::RunUnixHelper(L"swap-folders", L"make " + bench::QuotedUnixPath(parent) + L" 20 150",
                           CaseFolder() + L"\\made");
      std::wstring stop = CaseFolder() + L"\\stop";
      DeleteFileW(stop.c_str());
      DeleteFileW((stop + L".ended").c_str());

      bench::Process uninstall = bench::Start(UninstallString());
      ASSERT_STARTED(uninstall);
      bench::MessageBoxSeen box =
          bench::WaitForMessageBox(bench::kPatienceMs, uninstall.dwProcessId);
      ASSERT_NE(box.window, nullptr);
      EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
      bench::RunUnixHelper(L"swap-folders",
                           L"loop " + bench::QuotedUnixPath(parent) + L" " +
                               bench::QuotedUnixPath(target) + L" " + c.when + L" " +
                               bench::QuotedUnixPath(stop),
                           CaseFolder() + L"\\looping");
      bench::CloseMessageBox(box.window);
      bench::RunOutcome outcome = bench::AnswerAndWait(uninstall);
      // Stopped at once: once the program has ended, the interpreter removes
      // the folder by its path, two seconds later.
      bench::WriteBytes(stop, "");
      DWORD waited = GetTickCount();
      while (!bench::Exists(stop + L".ended") && GetTickCount() - waited < bench::kPatienceMs)
        Sleep(10);
      std::string swaps = bench::ReadBytes(stop + L".ended");
      ASSERT_FALSE(swaps.empty() || swaps.rfind("failed", 0) == 0) << "the swapping: " << swaps;
      EXPECT_NE(swaps, "0") << "no folder was swapped";
      if (outcome.exitCode == 0) {
        EXPECT_BOX(outcome, kUninstalledText, bench::BoxIcon::Information);
        EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs))
            << "the install folder stays";
        EXPECT_FALSE(bench::UninstallKeyExists());
      } else {
        EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
        EXPECT_EQ(outcome.exitCode, 1u);
        Sleep(3000);  // a removal would have struck by now
        ExpectInstallWhole();
      }
      ExpectUserFolderWhole(target, false, 10);
      std::cout << c.what << ", run " << run << ": exit code " << outcome.exitCode << ", " << swaps
                << " swaps\n";
    }
}

// The install folder swapped, while the uninstalled message is open, for a
// link to a folder of the user's that holds a file of the removal mark's name:
// the folder held since before the message is the one walked, and the
// hand-over sees that its path names another. Nothing of the user's goes,
// the mark of that name included, and the install is put back.
TEST_F(LinksTest, InstallFolderSwappedWhileTheMessageIsOpenIsNotHandedOver) {
  InstallWithProfile();
  std::wstring target = UserFolder(false);
  bench::WriteBytes(target + L"\\uninstall.mark", "mine");
  bench::Process uninstall = bench::Start(UninstallString());
  ASSERT_STARTED(uninstall);
  bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs, uninstall.dwProcessId);
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(bench::Narrow(box.text), kUninstalledText);
  bench::RunUnixHelper(
      L"swap-folders",
      L"swap " + bench::QuotedUnixPath(InstallFolder()) + L" " + bench::QuotedUnixPath(target),
      CaseFolder() + L"\\swapped");
  ASSERT_EQ(GetFileAttributesW(InstallFolder().c_str()),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  bench::CloseMessageBox(box.window);
  bench::RunOutcome outcome = bench::AnswerAndWait(uninstall);
  EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
  EXPECT_EQ(outcome.exitCode, 1u);
  Sleep(3000);  // a removal would have struck by now
  ExpectUserFolderWhole(target, false, 0, true);
  bench::RunUnixHelper(L"swap-folders", L"unswap " + bench::QuotedUnixPath(InstallFolder()) + L" -",
                       CaseFolder() + L"\\unswapped");
  ASSERT_TRUE(bench::IsFolder(InstallFolder()));
  EXPECT_TRUE(bench::Exists(InstalledProgram()));
  EXPECT_TRUE(bench::Exists(DesktopShortcut()));
  EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
}

}  // namespace
