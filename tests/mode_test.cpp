// Which way a run goes, from its exact command line and where it lies.
#include "bench_test.h"

namespace {

enum class Seen { Install, OpenOnly, Uninstall };

const char* SeenName(Seen seen) {
  switch (seen) {
    case Seen::Install:
      return "install";
    case Seen::OpenOnly:
      return "open the app only";
    default:
      return "uninstall";
  }
}

// What a run did, told apart by its message and by what it left behind.
Seen Observe(const bench::RunOutcome& outcome, bool installed) {
  if (outcome.box.window == nullptr) return Seen::OpenOnly;
  std::string text = bench::Narrow(outcome.box.text);
  if (text == kUninstalledText) return Seen::Uninstall;
  return installed ? Seen::Install : Seen::OpenOnly;
}

struct ModeCase {
  const char* what;
  // {program} stands for the downloaded copy, whose path holds blanks; the
  // file started is that copy, whatever the command line names.
  const wchar_t* commandLine;
  Seen expected;
};

std::wstring Expand(std::wstring pattern, const std::wstring& program) {
  size_t at = pattern.find(L"{program}");
  if (at != std::wstring::npos) pattern.replace(at, 9, program);
  return pattern;
}

// The program's tail is the command line without the name of the program and
// the blanks after it; only the tail is searched for the switches. Each row
// ran alike on the program's earlier build with the runtime's start-up code
// but the last, where that start-up code ended an unquoted name at its first
// character beyond ASCII and searched the rest of the name.

class ModeTest : public BenchTest {};

TEST_F(ModeTest, CommandLineChoosesTheMode) {
  const ModeCase cases[] = {
      {"no tail", L"\"{program}\"", Seen::Install},
      {"blanks only", L"\"{program}\"  \t ", Seen::Install},
      {"/app", L"\"{program}\" /app", Seen::OpenOnly},
      {"/app after several blanks", L"\"{program}\" \t  /app", Seen::OpenOnly},
      {"/uninstall", L"\"{program}\" /uninstall", Seen::Uninstall},
      {"/app then /uninstall", L"\"{program}\" /app /uninstall", Seen::Uninstall},
      {"/uninstall then /app", L"\"{program}\" /uninstall /app", Seen::Uninstall},
      {"/APP", L"\"{program}\" /APP", Seen::Install},
      {"/Uninstall", L"\"{program}\" /Uninstall", Seen::Install},
      {"/apple", L"\"{program}\" /apple", Seen::OpenOnly},
      {"/apps", L"\"{program}\" /apps", Seen::OpenOnly},
      {"x/app", L"\"{program}\" x/app", Seen::OpenOnly},
      {"/uninstallnow", L"\"{program}\" /uninstallnow", Seen::Uninstall},
      {"--uninstall=1 inside other words", L"\"{program}\" a--/uninstall=1", Seen::Uninstall},
      {"/app glued to the closing quote is part of the name", L"\"{program}\"/app", Seen::Install},
      {"tab alone before /uninstall", L"\"{program}\"\t/uninstall", Seen::Uninstall},
      {"unquoted name with blanks: its rest is the tail", L"{program}", Seen::Install},
      {"unquoted name with blanks, then /app", L"{program} /app", Seen::OpenOnly},
      {"empty quoted name, then /app", L"\"\" /app", Seen::OpenOnly},
      {"empty quoted name alone", L"\"\"", Seen::Install},
      {"empty quoted name, then /uninstall", L"\"\"  /uninstall", Seen::Uninstall},
      {"quotes inside the tail", L"\"{program}\" \"/app\"", Seen::OpenOnly},
      {"a quoted word in the tail, then /uninstall", L"\"{program}\" \"a b\" /uninstall",
       Seen::Uninstall},
      {"quotes inside an unquoted name hold a blank and /app", L"x\"a /app\"y", Seen::Install},
      {"quotes inside an unquoted name, then /app", L"x\"a b\"y /app", Seen::OpenOnly},
      {"/app after characters beyond ASCII inside an unquoted name",
       L"C:\\D\u00e9j\u00e0/app\\setup.exe", Seen::Install},
      // The ANSI command line has a '"' for the fullwidth quote (U+FF02),
      // which would end the quoted name before " /app".
      {"a fullwidth quote ends no quoted name", L"\"{program}\uFF02 /app", Seen::Install},
      // The tail is searched as the wide command line has it: the fullwidth
      // slash (U+FF0F), which the ANSI code page has as '/', is no switch.
      {"a fullwidth slash in the tail", L"\"{program}\" \uFF0Fapp", Seen::Install},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    bench::ClearRecorderLog();
    // Each case its own folders: an uninstall case's removal runs on later.
    folders = bench::EnterSandbox(L"ModeTest.case" + std::to_wstring(&c - cases));
    std::wstring program = Download(std::wstring(bench::kDisplayName) + L" setup.exe");
    std::wstring installFolder = InstallFolder();
    bench::Process process =
        bench::Start(Expand(c.commandLine, program), nullptr, 0, program.c_str());
    bench::RunOutcome outcome = bench::AnswerAndWait(process);
    ASSERT_STARTED(outcome);
    EXPECT_EQ(outcome.exitCode, 0u);
    bool installed = bench::Exists(installFolder + L"\\" + ProgramName());
    EXPECT_STREQ(SeenName(Observe(outcome, installed)), SeenName(c.expected))
        << "box: " << bench::Narrow(outcome.box.text) << ", installed: " << installed;
    if (c.expected != Seen::Uninstall) {
      EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
    }
    if (c.expected == Seen::OpenOnly) {
      EXPECT_FALSE(bench::Exists(installFolder)) << "a run that only opens the app installed";
    }
  }
}

// A file's name is never a switch: a fullwidth quote and slash (U+FF02,
// U+FF0F), which the ANSI command line has as '"' and '/', in the name of the
// downloaded file or of its folder, the file started as a double-click starts
// it (its path quoted, no tail): a plain install each, with its message and
// the app opened.
TEST_F(ModeTest, FullwidthQuotesAndSlashesInTheNameAreNoSwitches) {
  const std::wstring base = bench::kBaseName;
  const struct {
    const char* what;
    std::wstring folder, file;
  } cases[] = {
      {"uninstall in the file's name", L"Down loads", base + L"\uFF02 \uFF0Funinstall \uFF02.exe"},
      {"app in the file's name", L"Down loads", base + L"\uFF02 \uFF0Fapp \uFF02.exe"},
      {"silent in the file's name", L"Down loads", base + L"\uFF02 \uFF0Fsilent \uFF02.exe"},
      {"uninstall and silent in the file's name", L"Down loads",
       base + L"\uFF02 \uFF0Funinstall \uFF0Fsilent \uFF02.exe"},
      {"uninstall in the folder's name", L"setup\uFF02 \uFF0Funinstall \uFF02", ProgramName()},
      {"app in the folder's name", L"setup\uFF02 \uFF0Fapp \uFF02", ProgramName()},
      {"silent in the folder's name", L"setup\uFF02 \uFF0Fsilent \uFF02", ProgramName()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::ClearRecorderLog();
    folders = bench::EnterSandbox(L"ModeTest.fullwidth" + std::to_wstring(&c - cases));
    std::wstring folder = CaseFolder() + L"\\" + c.folder;
    bench::MakeFolders(folder);
    std::wstring program = folder + L"\\" + c.file;
    bench::CopyProgram(bench::ProgramUnderTest(), program);
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(program, L""));
    ASSERT_STARTED(outcome);
    bool installed = bench::Exists(InstalledProgram());
    EXPECT_STREQ(SeenName(Observe(outcome, installed)), SeenName(Seen::Install))
        << "box: " << bench::Narrow(outcome.box.text) << ", installed: " << installed;
    EXPECT_EQ(bench::Narrow(outcome.box.text), kInstalledText);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(bench::ReadBytes(InstalledProgram()) == bench::ReadBytes(program))
        << "the installed program is not the one started";
    // Only after the installed message: another run opens nothing to wait for.
    if (bench::Narrow(outcome.box.text) == kInstalledText) {
      EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
    }
  }
}

// A file dropped on the program (or opened with it) arrives as its quoted
// path after the program's name. Its name is never a switch: look-alikes of
// '/' and of letters (fullwidth, division and fraction slashes) are no
// switch, and a spelling deployment tools type stands inside it between
// blanks, not as an argument of its own. The download installs as a
// double-click does, with its message; the installed copy opens the app.
TEST_F(ModeTest, FilesDroppedOnTheProgramAreNoSwitches) {
  const struct {
    const char* what;
    const wchar_t* file;
  } cases[] = {
      {"a fullwidth /uninstall", L"C:\\users\\u\\Documents\\report \uFF0Funinstall.pdf"},
      {"a division slash before uninstall", L"C:\\users\\u\\Documents\\report \u2215uninstall.pdf"},
      {"a fraction slash before app", L"C:\\users\\u\\Documents\\report \u2044app.pdf"},
      {"fullwidth letters",
       L"C:\\users\\u\\Documents\\"
       L"\uFF0F\uFF55\uFF4E\uFF49\uFF4E\uFF53\uFF54\uFF41\uFF4C\uFF4C.txt"},
      {"a fullwidth /silent", L"C:\\users\\u\\Pictures\\photo \uFF0Fsilent.jpg"},
      {"--silent between blanks", L"C:\\users\\u\\Documents\\notes --silent copy.txt"},
      {"/S between blanks, in a folder's name", L"C:\\users\\u\\a /S b\\notes.txt"},
      {"/q and /quiet between blanks", L"C:\\users\\u\\x /q /quiet y.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::ClearRecorderLog();
    folders = bench::EnterSandbox(L"ModeTest.dropped" + std::to_wstring(&c - cases));
    std::wstring download = Download();
    const std::wstring dropped = std::wstring(L"\"") + c.file + L"\"";
    bench::RunOutcome install = bench::Run(bench::QuotedProgram(download, dropped));
    ASSERT_STARTED(install);
    EXPECT_BOX(install, kInstalledText, bench::BoxIcon::Information);
    EXPECT_EQ(install.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
    ASSERT_TRUE(bench::Exists(InstalledProgram()));

    bench::ClearRecorderLog();
    bench::RunOutcome open = bench::Run(bench::QuotedProgram(InstalledProgram(), dropped));
    ASSERT_STARTED(open);
    EXPECT_EQ(open.box.window, nullptr) << "box: " << bench::Narrow(open.box.text);
    EXPECT_EQ(open.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the app was not opened";
    EXPECT_TRUE(bench::Exists(InstalledProgram())) << "the installed copy went";
    EXPECT_TRUE(bench::UninstallKeyExists()) << "the entry went";
  }
}

// The longest command line the platform starts, 32,767 characters with its
// NUL: its tail is read whole, so a switch at its very end still counts.
TEST_F(ModeTest, SwitchAtTheEndOfTheLongestCommandLineCounts) {
  const size_t kLongest = 32766;
  const std::wstring kSwitch = L"/uninstall";
  std::wstring program = Download(std::wstring(bench::kDisplayName) + L" setup.exe");
  std::wstring commandLine = bench::QuotedProgram(program, L"") + L' ';
  while (commandLine.size() < kLongest - kSwitch.size())
    commandLine += commandLine.size() % 64 ? L'x' : L' ';
  commandLine += kSwitch;
  ASSERT_EQ(commandLine.size(), kLongest);
  bench::Process process = bench::Start(commandLine, nullptr, 0, program.c_str());
  bench::RunOutcome outcome = bench::AnswerAndWait(process);
  ASSERT_STARTED(outcome);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_STREQ(SeenName(Observe(outcome, bench::Exists(InstalledProgram()))),
               SeenName(Seen::Uninstall))
      << "box: " << bench::Narrow(outcome.box.text);
}

// Unquoted, with forward slashes, and a folder named "app" in it: the whole
// name is passed over, so the "/app" inside it is never seen.
TEST_F(ModeTest, SlashesInsideAnUnquotedProgramNameAreNotSwitches) {
  std::wstring folder = CaseFolder() + L"\\app";
  bench::MakeFolders(folder);
  bench::CopyProgram(bench::ProgramUnderTest(), folder + L"\\setup.exe");
  std::wstring slashed = folder + L"\\setup.exe";
  for (wchar_t& c : slashed)
    if (c == L'\\') c = L'/';
  bench::RunOutcome outcome = bench::Run(slashed);
  ASSERT_STARTED(outcome);
  EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(bench::Exists(InstalledProgram()));
  EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
}

TEST_F(ModeTest, TheInstalledCopyOnlyOpensTheApp) {
  // Letter case differs between the shell's answer and the disk: still the
  // installed copy, as the file system compares names, over all of Unicode.
  // GetModuleFileNameW gives the case on disk.
  struct {
    const char* what;
    const wchar_t *onDisk, *shellFolderName;
  } cases[] = {
      {"same case", L"Local App Data", L"Local App Data"},
      {"other letter case", L"Local App Data", L"LOCAL app DATA"},
      {"other case of letters beyond A to Z", L"J\u00fcrgen \u00d6lm\u00fcller",
       L"J\u00dcRGEN \u00d6LM\u00dcLLER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bench::ClearRecorderLog();
    UseLocalAppData(CaseFolder() + L"\\" + c.shellFolderName);
    std::wstring onDisk = CaseFolder() + L"\\" + c.onDisk + L"\\" + bench::kBaseName;
    bench::RemoveTree(folders.localAppData);
    bench::MakeFolders(onDisk);
    onDisk += L"\\" + ProgramName();
    bench::CopyProgram(bench::ProgramUnderTest(), onDisk);
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(onDisk, L""));
    ASSERT_STARTED(outcome);
    EXPECT_EQ(outcome.box.window, nullptr) << bench::Narrow(outcome.box.text);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
    EXPECT_FALSE(bench::Exists(DesktopShortcut()));
    EXPECT_FALSE(bench::UninstallKeyExists());
  }
}

TEST_F(ModeTest, UninstallSwitchWinsForTheInstalledCopy) {
  bench::MakeFolders(InstallFolder());
  bench::CopyProgram(bench::ProgramUnderTest(), InstalledProgram());
  bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(InstalledProgram(), L"/uninstall"));
  ASSERT_STARTED(outcome);
  EXPECT_BOX(outcome, kUninstalledText, bench::BoxIcon::Information);
  EXPECT_EQ(outcome.exitCode, 0u);
}

// The installed program reached under another name of the same file (drive
// Z: maps Wine's whole file system, drive C: included) is not the installed
// copy; it then cannot copy itself over itself.
TEST_F(ModeTest, InstalledProgramUnderAnotherDriveFailsToCopyOverItself) {
  bench::MakeFolders(InstallFolder());
  bench::CopyProgram(bench::ProgramUnderTest(), InstalledProgram());
  std::wstring sameFile = bench::OnDriveZ(InstalledProgram());
  ASSERT_TRUE(bench::Exists(sameFile));
  bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(sameFile, L""));
  ASSERT_STARTED(outcome);
  EXPECT_BOX(outcome, kCopyFailedText, bench::BoxIcon::Error);
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(bench::ProgramUnderTest()));
  EXPECT_FALSE(bench::UninstallKeyExists());
}

}  // namespace
