// One folder, one spelling: however the shell spells local app-data (slashes,
// "." and "..", doubled or trailing separators), the install, the app's open
// profile and a profile deeper than 259 characters come out as with the plain
// spelling; a spelling whose plain and "\\?\" forms name two folders (a
// component ending in a dot or a blank, "\\?\", "\\.\") is refused by the
// install and the uninstall alike, before anything changes. Beside every
// spelling lie folders of the user's under the program's name, which stay
// whole.
#include "bench_test.h"

#include <map>

namespace {

// Where the spellings lead, in the case folder.
const wchar_t kPlain[] = L"\\AppData\\Local";
// Its neighbour: "..\Local" is spelled through it.
const wchar_t kRoaming[] = L"\\AppData\\Roaming";
// Two pairs of folders whose names differ by a dot or a blank at a
// component's end: plain calls drop it and reach the first, "\\?\" keeps it.
const wchar_t kMiddle[] = L"\\V\\mid\\Local";
const wchar_t kMiddleDot[] = L"\\V\\mid.\\Local";
const wchar_t kEnd[] = L"\\V\\Local";
const wchar_t kEndBlank[] = L"\\V\\Local ";

struct Spelling {
  const char* what;
  std::wstring given;  // the shell's value
  std::wstring plain;  // the folder a plain install would use
  bool refused;
};

class SpellingTest : public BenchTest {
 protected:
  std::wstring At(const wchar_t* folder) const { return CaseFolder() + folder; }

  std::vector<Spelling> Spellings() const {
    std::wstring slashed = At(kPlain);
    for (wchar_t& c : slashed)
      if (c == L'\\') c = L'/';
    return {
        {"the plain spelling", At(kPlain), At(kPlain), false},
        {"forward slashes", slashed, At(kPlain), false},
        {"through ..", At(kRoaming) + L"\\..\\Local", At(kPlain), false},
        {"through .", CaseFolder() + L"\\AppData\\.\\Local", At(kPlain), false},
        {"a doubled separator", CaseFolder() + L"\\AppData\\\\Local", At(kPlain), false},
        {"a trailing separator", At(kPlain) + L"\\", At(kPlain), false},
        {"a middle component ending in a dot", At(kMiddleDot), At(kMiddle), true},
        {"a trailing blank", At(kEndBlank), At(kEnd), true},
        {"\\\\?\\ before it", L"\\\\?\\" + At(kPlain), At(kPlain), true},
        {"\\\\.\\ before it", L"\\\\.\\" + At(kPlain), At(kPlain), true},
    };
  }

  // The user's folders under the program's name, each spelled as the file
  // system names it ("\\?\"): where an odd spelling could lead a walk or a
  // write that is not the install's.
  std::vector<std::wstring> Decoys() const {
    return {L"\\\\?\\" + At(kRoaming) + L"\\" + bench::kBaseName,
            L"\\\\?\\" + At(kMiddleDot) + L"\\" + bench::kBaseName,
            L"\\\\?\\" + At(kEndBlank) + L"\\" + bench::kBaseName};
  }

  // A fresh case: the folders of every spelling, the decoys filled, the
  // shell's local app-data as spelling gives it; folders.localAppData is the
  // folder a plain install uses, which the checks read.
  void Enter(const Spelling& spelling) {
    // The case folder's emptying goes by plain names, which reach the folder
    // without the dot or blank: these two it leaves.
    for (const wchar_t* folder : {kMiddleDot, kEndBlank})
      bench::RemoveTree(L"\\\\?\\" + At(folder));
    UseLocalAppData(spelling.given);
    for (const wchar_t* folder : {kPlain, kRoaming, kMiddle, kMiddleDot, kEnd, kEndBlank})
      bench::MakeFolders(L"\\\\?\\" + At(folder));
    for (const std::wstring& decoy : Decoys()) {
      bench::MakeFolders(decoy + L"\\Documents");
      bench::WriteBytes(decoy + L"\\Documents\\thesis.docx", "chapter one");
      bench::WriteBytes(decoy + L"\\notes.txt", "mine");
      bench::MakeFolders(decoy + L"\\profile\\Default");
      bench::WriteBytes(decoy + L"\\profile\\Default\\Cookies", "my cookies");
    }
    folders.localAppData = spelling.plain;
  }

  void ExpectDecoysWhole() {
    for (const std::wstring& decoy : Decoys()) {
      SCOPED_TRACE(bench::Narrow(decoy));
      EXPECT_EQ(bench::ReadBytes(decoy + L"\\Documents\\thesis.docx"), "chapter one");
      EXPECT_EQ(bench::ReadBytes(decoy + L"\\notes.txt"), "mine");
      EXPECT_EQ(bench::ReadBytes(decoy + L"\\profile\\Default\\Cookies"), "my cookies");
      std::vector<std::wstring> names = bench::FilesIn(decoy);
      EXPECT_EQ(names, (std::vector<std::wstring>{L"Documents", L"notes.txt", L"profile"}))
          << "something was written beside the user's files";
    }
  }

  // An install to uninstall: through the spelling itself where it is taken,
  // else through the plain spelling of the folder it would lead to.
  void InstallFor(const Spelling& spelling) {
    if (spelling.refused) bench::PointLocalAppData(spelling.plain);
    InstallFrom(Download());
    if (spelling.refused) bench::PointLocalAppData(spelling.given);
    ASSERT_TRUE(bench::Exists(InstalledProgram())) << "the install went elsewhere";
  }
};

TEST_F(SpellingTest, InstallTakesTheOneSpellingOrNothing) {
  for (const Spelling& s : Spellings()) {
    SCOPED_TRACE(s.what);
    bench::ClearRecorderLog();
    bench::DeleteUninstallKey();
    Enter(s);
    std::wstring download = Download();
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(download, L""));
    ASSERT_STARTED(outcome);
    if (s.refused) {
      EXPECT_BOX(outcome, kCopyFailedText, bench::BoxIcon::Error);
      EXPECT_EQ(outcome.exitCode, 1u);
      for (const wchar_t* folder : {kPlain, kMiddle, kEnd})
        EXPECT_FALSE(bench::Exists(At(folder) + L"\\" + bench::kBaseName))
            << "written: " << bench::Narrow(At(folder));
      EXPECT_FALSE(bench::UninstallKeyExists());
      EXPECT_FALSE(bench::Exists(DesktopShortcut()));
      EXPECT_FALSE(bench::Exists(StartMenuShortcut()));
    } else {
      EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
      EXPECT_EQ(outcome.exitCode, 0u);
      EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
      ExpectInstallWhole();
      // The shortcut's start is the installed copy: it only opens the app.
      bench::ClearRecorderLog();
      bench::RunOutcome start = bench::Run(bench::QuotedProgram(InstalledProgram(), L""));
      ASSERT_STARTED(start);
      EXPECT_EQ(start.box.window, nullptr) << "box: " << bench::Narrow(start.box.text);
      EXPECT_EQ(start.exitCode, 0u);
      EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
    }
    ExpectDecoysWhole();
  }
}

// The app open (its browser holds profile\lockfile): the uninstall removes
// nothing and says so, as with the plain spelling; a refused spelling says
// it could not be removed. The install stays whole either way.
TEST_F(SpellingTest, UninstallWhileTheAppIsOpenRemovesNothing) {
  for (const Spelling& s : Spellings()) {
    SCOPED_TRACE(s.what);
    Enter(s);
    ASSERT_NO_FATAL_FAILURE(InstallFor(s));
    bench::MakeFolders(InstallFolder() + L"\\profile\\Default");
    bench::WriteBytes(InstallFolder() + L"\\profile\\Default\\Cookies", "cookies");
    HANDLE browser = CreateFileW(LockFile().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(browser, INVALID_HANDLE_VALUE);
    bench::RunOutcome outcome = bench::Run(UninstallString());
    ASSERT_STARTED(outcome);
    if (s.refused)
      EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
    else
      EXPECT_BOX(outcome, kStillOpenText, bench::BoxIcon::Warning);
    EXPECT_EQ(outcome.exitCode, 1u);
    bench::WaitForRemovalsToEnd();
    EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\Cookies"), "cookies");
    ExpectInstallWhole();
    CloseHandle(browser);
    ExpectDecoysWhole();
  }
}

// A profile file past 259 characters: the uninstall removes it all, as with
// the plain spelling, and no logon comes back to it; a refused spelling
// removes nothing.
TEST_F(SpellingTest, UninstallOfADeepProfileRemovesItAll) {
  for (const Spelling& s : Spellings()) {
    SCOPED_TRACE(s.what);
    Enter(s);
    ASSERT_NO_FATAL_FAILURE(InstallFor(s));
    std::wstring deep = InstallFolder() + L"\\profile\\Default\\" + std::wstring(100, L'c') +
                        L"\\" + std::wstring(100, L'd');
    bench::MakeFolders(deep);
    bench::WriteBytes(deep + L"\\the-real-index", "index");
    ASSERT_GE(deep.size(), 260u);
    ASSERT_EQ(bench::ReadBytes(deep + L"\\the-real-index"), "index");
    if (s.refused) {
      bench::RunOutcome outcome = bench::Run(UninstallString());
      ASSERT_STARTED(outcome);
      EXPECT_BOX(outcome, kNotRemovedText, bench::BoxIcon::Warning);
      EXPECT_EQ(outcome.exitCode, 1u);
      bench::WaitForRemovalsToEnd();
      EXPECT_EQ(bench::ReadBytes(deep + L"\\the-real-index"), "index");
      ExpectInstallWhole();
    } else {
      bench::RunOutcome outcome;
      UninstallPastItsMessage(outcome);
      ASSERT_STARTED(outcome);
      EXPECT_EQ(outcome.box.window, nullptr) << "box: " << bench::Narrow(outcome.box.text);
      EXPECT_EQ(outcome.exitCode, 0u);
      EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs))
          << "the install folder stayed";
      EXPECT_TRUE(WaitUntilNoLogonRemoval(bench::kPatienceMs)) << "a logon would run it again";
      EXPECT_FALSE(bench::UninstallKeyExists());
    }
    ExpectDecoysWhole();
  }
}

}  // namespace

// Each shell folder is asked once a run, and every place composed from that
// one answer: local app-data by every mode, the shortcut folders by the
// install and the uninstall. (Asked again, a folder could come back spelled
// otherwise between two steps of one run.)
TEST_F(SpellingTest, EachShellFolderIsAskedOnceARun) {
  std::wstring download = Download();
  // Local app-data, the desktop, the Start menu's programs (CSIDL_*).
  const std::map<std::string, int> everyFolderOnce = {
      {"0000001c", 1}, {"00000010", 1}, {"00000002", 1}};
  const std::map<std::string, int> localAppDataOnce = {{"0000001c", 1}};
  const struct {
    const char* what;
    std::wstring program, tail;
    std::map<std::string, int> asked;
  } cases[] = {
      {"the install", download, L"", everyFolderOnce},
      {"the installed copy, as its shortcut starts it", InstalledProgram(), L"", localAppDataOnce},
      {"/app", download, L"/app", localAppDataOnce},
      {"the uninstall", InstalledProgram(), L"/uninstall /silent", everyFolderOnce},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::ClearRecorderLog();
    bench::TracedRun run =
        bench::RunTraced(c.program, bench::QuotedProgram(c.program, c.tail), L"SHGetFolderPathW");
    ASSERT_STARTED(run.outcome);
    EXPECT_EQ(run.outcome.exitCode, 0u);
    std::map<std::string, int> asked;
    for (const bench::TracedCall& call : bench::CallsOf(run.calls, "shell32.SHGetFolderPathW"))
      ++asked[call.arguments.size() > 1 ? call.arguments[1].value : "?"];
    EXPECT_EQ(asked, c.asked);
    if (c.tail != L"/uninstall /silent") {
      EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
    }
  }
}
