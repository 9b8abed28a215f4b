// A run cut short at any point, as the task manager, a logoff or a power cut
// cuts it: the killer stops the program just before each of its changing
// steps in turn (an uninstall's and a logon's together with the interpreter
// and what it runs). What it leaves is never broken (no entry without its
// command, no unreadable shortcut, no profile lost to an update, no
// uninstall that nothing will finish), and what the user does next ends in
// a complete install or a complete removal, however often a logon is cut.
#include "bench_test.h"

#include <functional>
#include <iostream>

namespace {

enum class Scenario { Install, Update, Uninstall };
enum class Next { DownloadAgain, EntryCommand, Shortcut, Logon };

const char* NameOf(Scenario scenario) {
  switch (scenario) {
    case Scenario::Install:
      return "first install";
    case Scenario::Update:
      return "update";
    case Scenario::Uninstall:
      return "uninstall";
  }
  return "";
}

const char* NameOf(Next next) {
  switch (next) {
    case Next::DownloadAgain:
      return "the download again";
    case Next::EntryCommand:
      return "the entry's command";
    case Next::Shortcut:
      return "the desktop shortcut";
    case Next::Logon:
      return "the next logon";
  }
  return "";
}

class InterruptionTest : public BenchTest {
 protected:
  // The state the scenario starts from, in fresh folders (local app-data the
  // default, or the one given).
  void Prepare(Scenario scenario, const std::wstring& localAppData = L"") {
    bench::DeleteUninstallKey();
    bench::DeleteLogonRemoval();
    UseLocalAppData(localAppData);
    bench::ClearRecorderLog();
    if (scenario != Scenario::Install) InstallWithProfile();
  }

  std::wstring CommandOf(Scenario scenario) {
    if (scenario == Scenario::Uninstall)
      return bench::QuotedProgram(InstalledProgram(), L"/uninstall");
    return bench::QuotedProgram(Download(), L"");
  }

  bool EntryListed() {
    for (const auto& value : bench::UninstallValues())
      if (value.first == L"DisplayName") return true;
    return false;
  }

  // What a run cut short may leave, whatever the step.
  void ExpectNothingBroken(Scenario scenario) {
    if (EntryListed()) {
      EXPECT_EQ(bench::UninstallValues().size(), kEntryValues)
          << "a listed entry without all its values";
      EXPECT_EQ(bench::Narrow(UninstallString()),
                bench::Narrow(L"\"" + InstalledProgram() + L"\" /uninstall"));
    }
    if (scenario == Scenario::Update) {
      EXPECT_TRUE(EntryListed()) << "the update left no entry that offers the removal";
    }
    for (const std::wstring& shortcut : {DesktopShortcut(), StartMenuShortcut()}) {
      if (scenario == Scenario::Update) {
        EXPECT_TRUE(bench::Exists(shortcut))
            << "the working shortcut is gone: " << bench::Narrow(shortcut);
      }
      if (!bench::Exists(shortcut)) continue;
      bench::ShortcutSeen link = bench::ReadShortcut(shortcut);
      EXPECT_TRUE(link.loaded) << "a shortcut the shell cannot read: " << bench::Narrow(shortcut)
                               << ", " << bench::ReadBytes(shortcut).size() << " bytes";
      EXPECT_EQ(bench::Narrow(link.target), bench::Narrow(InstalledProgram()));
    }
    if (scenario == Scenario::Update) {
      EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited")
          << "the update lost the profile";
    }
    if (scenario == Scenario::Uninstall) {
      EXPECT_TRUE(EntryListed() || bench::LogonRemovalExists() || !bench::Exists(InstallFolder()))
          << "neither an entry that offers the removal nor a removal at the next logon";
    } else {
      EXPECT_FALSE(bench::LogonRemovalExists()) << "an install wrote a logon removal";
    }
  }

  void ExpectCompleteInstall(bool profileKept) {
    EXPECT_EQ(bench::ReadBytes(InstalledProgram()), bench::ReadBytes(bench::ProgramUnderTest()));
    for (const std::wstring& shortcut : {DesktopShortcut(), StartMenuShortcut()}) {
      bench::ShortcutSeen link = bench::ReadShortcut(shortcut);
      EXPECT_TRUE(link.loaded) << "no readable shortcut at " << bench::Narrow(shortcut);
      EXPECT_EQ(bench::Narrow(link.target), bench::Narrow(InstalledProgram()));
    }
    for (const std::wstring& folder : {folders.desktop, folders.programs})
      EXPECT_EQ(bench::FilesIn(folder), std::vector<std::wstring>{ShortcutName()});
    EXPECT_TRUE(EntryListed());
    EXPECT_EQ(bench::UninstallValues().size(), kEntryValues);
    EXPECT_EQ(bench::Narrow(UninstallString()),
              bench::Narrow(L"\"" + InstalledProgram() + L"\" /uninstall"));
    EXPECT_FALSE(bench::LogonRemovalExists())
        << "a removal would take this install at the next logon";
    if (profileKept) {
      EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited");
    }
  }

  void DownloadAgain(bool profileKept) {
    bench::ClearRecorderLog();
    bench::RunOutcome outcome = bench::Run(bench::QuotedProgram(Download(), L""));
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kInstalledText, bench::BoxIcon::Information);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u);
    ExpectCompleteInstall(profileKept);
  }

  void RunEntryCommand() {
    bench::RunOutcome outcome = bench::Run(UninstallString());
    ASSERT_STARTED(outcome);
    EXPECT_BOX(outcome, kUninstalledText, bench::BoxIcon::Information);
    EXPECT_EQ(outcome.exitCode, 0u);
    ExpectNothingLeft();
  }

  // What the platform documents for a logon, for each of the program's values
  // as the registry lists them: a plain name deleted, then its command run; a
  // name beginning with '!' deleted once its command (the program, or the
  // folder value's cmd; not what it started) has run. A command whose program
  // (quoted, or up to the first blank) is gone does not start. killAt counts
  // the changing steps of every process the logon runs, together (0: none
  // cut), or killBefore names the step (the first it answers true for).
  // True when the logon was cut short there.
  bool LogonCutBefore(size_t killAt,
                      const std::function<bool(const bench::ChangingStep&)>& killBefore = {}) {
    size_t stepsTaken = 0;
    for (const auto& value : bench::LogonRemovals()) {
      const std::wstring name = value.first, command = value.second;
      bool deferred = name[0] == L'!';
      if (!deferred) bench::DeleteLogonValue(name);
      std::wstring program = command[0] == L'"' ? command.substr(1, command.find(L'"', 1) - 1)
                                                : command.substr(0, command.find(L' '));
      if (!bench::Exists(program)) {
        if (deferred) bench::DeleteLogonValue(name);
        continue;
      }
      bench::KillOptions options;
      options.followStarted = true;
      options.killBefore = killBefore;
      if (deferred) options.whenProgramEnds = [name] { bench::DeleteLogonValue(name); };
      bench::KilledRun run =
          bench::RunAndKillBefore(command, killAt == 0 ? 0 : killAt - stepsTaken, options);
      EXPECT_TRUE(run.benchFault.empty()) << run.benchFault;
      if (run.killed) return true;
      EXPECT_EQ(run.exitCode, 0u) << "the logon's run of " << bench::Narrow(name);
      for (const bench::ChangingStep& step : run.steps)
        EXPECT_NE(step.function, "box open") << "a logon showed " << bench::Describe(step);
      stepsTaken += run.steps.size();
    }
    return false;
  }

  void Logon() {
    EXPECT_FALSE(LogonCutBefore(0));
    ExpectNothingLeft();
  }

  // The two names that remove the install folder once it is empty.
  static bool IsFolderValue(const std::wstring& name) { return name.rfind(L"!!", 0) == 0; }
  static bool FolderValueStands() {
    for (const auto& value : bench::LogonRemovals())
      if (IsFolderValue(value.first)) return true;
    return false;
  }

  // The hand-over (the interpreter's start), and the interpreter's removal:
  // its deletion of the mark, which it names by the install folder's name.
  static bool IsHandOver(const bench::ChangingStep& step) {
    return step.function == "CreateProcessW" && step.detail.rfind(L"cmd /d ", 0) == 0;
  }
  static bool IsInterpretersRemoval(const bench::ChangingStep& step) {
    return step.function == "DeleteFileW" &&
           step.detail == std::wstring(bench::kBaseName) + L"\\uninstall.mark";
  }

  // The folder as the interpreter's rmdir leaves it once the program's file
  // went: empty (the uninstall's walk took all but the program and the mark,
  // and the mark went before the rmdir). The killer cannot cut inside that
  // rmdir on Wine: cmd deletes through the shell's file operation, no call of
  // its own image.
  void EmptyAsTheRemovalLeavesIt() {
    DeleteFileW((InstallFolder() + L"\\uninstall.mark").c_str());
    DeleteFileW(InstalledProgram().c_str());
    ASSERT_EQ(bench::FilesIn(InstallFolder()), std::vector<std::wstring>{})
        << "the uninstall's walk left more than the program and the mark";
  }

  void StartDesktopShortcut() {
    bench::ShortcutSeen link = bench::ReadShortcut(DesktopShortcut());
    bench::ClearRecorderLog();
    bench::RunOutcome outcome =
        bench::Run(bench::QuotedProgram(link.target, L""), link.workingFolder.c_str());
    ASSERT_STARTED(outcome);
    EXPECT_EQ(outcome.box.window, nullptr)
        << "a shortcut's start showed " << bench::Narrow(outcome.box.text);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the shortcut did not open the app";
  }

  // The next step for kill point k: each kind in turn where it can be taken.
  Next NextStepFor(Scenario scenario, size_t k) {
    bool entry = EntryListed(), logon = bench::LogonRemovalExists();
    if (scenario == Scenario::Uninstall) {
      if (k % 3 == 0) return Next::DownloadAgain;
      if (!entry && !logon) return Next::Logon;  // removed: a logon finds nothing to run
      if (k % 3 == 1) return entry ? Next::EntryCommand : Next::Logon;
      return logon ? Next::Logon : Next::EntryCommand;
    }
    if (k % 3 == 1 && entry) return Next::EntryCommand;
    if (k % 3 == 2 && bench::Exists(DesktopShortcut())) return Next::Shortcut;
    return Next::DownloadAgain;
  }

  void TakeNextStep(Scenario scenario, Next next) {
    bool profileKept = scenario == Scenario::Update;
    switch (next) {
      case Next::DownloadAgain:
        DownloadAgain(profileKept);
        break;
      case Next::EntryCommand:
        RunEntryCommand();
        if (scenario != Scenario::Uninstall) DownloadAgain(false);
        break;
      case Next::Shortcut:
        StartDesktopShortcut();
        DownloadAgain(profileKept);
        break;
      case Next::Logon:
        Logon();
        break;
    }
  }

  // Every kill point of the scenario, each followed by its next step.
  void KillAtEveryStep(Scenario scenario) {
    // An uninstall leaves its interpreter running: cut with it, as a logoff cuts both.
    bench::KillOptions options;
    options.followStarted = scenario == Scenario::Uninstall;
    Prepare(scenario);
    bench::KilledRun whole = bench::RunAndKillBefore(CommandOf(scenario), 0, options);
    ASSERT_TRUE(whole.benchFault.empty()) << whole.benchFault;
    ASSERT_EQ(whole.exitCode, 0u) << NameOf(scenario) << " run whole under the killer";
    ASSERT_FALSE(whole.steps.empty());
    if (scenario == Scenario::Uninstall) {
      ASSERT_FALSE(bench::Exists(InstallFolder())) << "the whole uninstall left its folder";
      ASSERT_FALSE(bench::LogonRemovalExists()) << "the whole uninstall left a logon removal";
    }
    std::cout << NameOf(scenario) << ": " << whole.steps.size() << " changing steps" << std::endl;
    for (size_t k = 1; k <= whole.steps.size(); ++k)
      std::cout << "  " << k << " " << bench::Describe(whole.steps[k - 1]) << std::endl;
    for (size_t k = 1; k <= whole.steps.size(); ++k) {
      const bench::ChangingStep& step = whole.steps[k - 1];
      Prepare(scenario);
      bench::KilledRun run = bench::RunAndKillBefore(CommandOf(scenario), k, options);
      ASSERT_TRUE(run.benchFault.empty()) << run.benchFault;
      ASSERT_TRUE(run.killed) << NameOf(scenario) << " ended before step " << k;
      ASSERT_EQ(bench::Describe(run.steps.back()), bench::Describe(step))
          << "the steps of two runs differ at " << k;
      Next next = NextStepFor(scenario, k);
      SCOPED_TRACE(std::string(NameOf(scenario)) + " killed before step " + std::to_string(k) +
                   " of " + std::to_string(whole.steps.size()) + " (" + bench::Describe(step) +
                   "), then " + NameOf(next));
      ExpectNothingBroken(scenario);
      TakeNextStep(scenario, next);
      if (HasFailure()) return;
    }
  }
};

TEST_F(InterruptionTest, FirstInstallCutShortAtEveryStep) { KillAtEveryStep(Scenario::Install); }

TEST_F(InterruptionTest, UpdateCutShortAtEveryStep) { KillAtEveryStep(Scenario::Update); }

TEST_F(InterruptionTest, UninstallCutShortAtEveryStep) { KillAtEveryStep(Scenario::Uninstall); }

// A logon's run of the removal cut short before each of its steps (the
// program's, its interpreter's, and what that runs, the folder values' cmd
// included), from an uninstall cut just before it handed the removal over;
// then, in turn: the next logon; a second logon cut at the same step, a third
// whose interpreter is cut inside its rmdir (made by hand, as below), then a
// whole one; the download again (kept whole, a logon after it included).
TEST_F(InterruptionTest, LogonCutShortAtEveryStep) {
  auto prepare = [this] {
    Prepare(Scenario::Uninstall);
    bench::KillOptions options;
    options.followStarted = true;
    bench::KilledRun whole = bench::RunAndKillBefore(CommandOf(Scenario::Uninstall), 0, options);
    size_t handOver = 0;
    for (size_t i = 0; i < whole.steps.size(); ++i)
      if (whole.steps[i].function == "CreateProcessW" && handOver == 0) handOver = i + 1;
    return handOver;
  };
  size_t handOver = prepare();
  ASSERT_GT(handOver, 0u) << "the uninstall started no interpreter";
  auto cutUninstall = [&] {
    Prepare(Scenario::Uninstall);
    bench::KillOptions options;
    options.followStarted = true;
    bench::KilledRun run =
        bench::RunAndKillBefore(CommandOf(Scenario::Uninstall), handOver, options);
    ASSERT_TRUE(run.killed && run.benchFault.empty()) << run.benchFault;
    ASSERT_TRUE(bench::LogonRemovalExists())
        << "an uninstall cut before its hand-over left no logon removal";
  };
  cutUninstall();
  // The whole logon, its steps counted.
  size_t steps = 0;
  for (const auto& value : bench::LogonRemovals()) {
    bench::KillOptions options;
    options.followStarted = true;
    std::wstring name = value.first;
    options.whenProgramEnds = [name] { bench::DeleteLogonValue(name); };
    bench::KilledRun run = bench::RunAndKillBefore(value.second, 0, options);
    ASSERT_TRUE(run.benchFault.empty()) << run.benchFault;
    std::cout << "logon of " << bench::Narrow(name) << ": " << run.steps.size() << " changing steps"
              << std::endl;
    for (size_t k = 1; k <= run.steps.size(); ++k)
      std::cout << "  " << steps + k << " " << bench::Describe(run.steps[k - 1]) << std::endl;
    steps += run.steps.size();
  }
  ExpectNothingLeft();
  ASSERT_GT(steps, 0u);
  for (size_t k = 1; k <= steps; ++k) {
    cutUninstall();
    if (HasFailure()) return;
    const char* next = k % 3 == 1 ? "the next logon"
                       : k % 3 == 2
                           ? "a logon cut at the same step, one whose interpreter is cut inside "
                             "its rmdir, then the next logon"
                           : "the download again, then a logon";
    SCOPED_TRACE("logon cut before step " + std::to_string(k) + " of " + std::to_string(steps) +
                 ", then " + next);
    EXPECT_TRUE(LogonCutBefore(k)) << "the logon ended before step " << k;
    EXPECT_TRUE(bench::LogonRemovalExists() || !bench::Exists(InstallFolder()))
        << "a logon cut short left the install folder with nothing to finish it";
    if (k % 3 == 2) {
      // Cut at the same step again, where the first left a program to run.
      bool programLeft = bench::Exists(InstalledProgram());
      EXPECT_EQ(LogonCutBefore(k), programLeft)
          << (programLeft ? "the second logon ended before step " + std::to_string(k)
                          : std::string("a second logon ran though its program is gone"));
      EXPECT_TRUE(bench::LogonRemovalExists() || !bench::Exists(InstallFolder()))
          << "a second logon cut short left the install folder with nothing to finish it";
      // And a third whose interpreter is cut inside its rmdir, after the
      // program's file: only the folder is left, for a folder value.
      if (bench::Exists(InstalledProgram())) {
        EXPECT_TRUE(LogonCutBefore(0, IsInterpretersRemoval))
            << "a third logon's interpreter came to no removal";
        EmptyAsTheRemovalLeavesIt();
      }
    }
    if (k % 3 == 0) {
      DownloadAgain(false);
      EXPECT_FALSE(LogonCutBefore(0));
      ExpectCompleteInstall(false);
    } else {
      Logon();
    }
    if (HasFailure()) return;
  }
}

// The states an interpreter cut inside its rmdir leaves, each made exactly:
// the killer cannot cut there on Wine (cmd's rmdir /s deletes through the
// shell's file operation, no call of cmd's image). An uninstall is cut just
// before its hand-over, or its interpreter just before its removal (the
// entry's run, or a logon's), and the folder is then left as that rmdir
// leaves it after the program's file: empty (the walk took all but the
// program and the mark, and the mark went first), the logon values as they
// stand. The next logon finishes it, the local app-data folder spelled with
// what cmd would parse. A folder value never removes a folder that holds
// anything: the program (the folder values run first, as a logon may list
// them; the program's run then removes it all) or a file of the user's.
TEST_F(InterruptionTest, LogonFinishesWhateverOfTheFolderIsLeft) {
  enum class Cut { HandOver, Removal, LogonsRemoval };
  enum class Left { Nothing, TheProgram, UsersFile };
  const struct {
    const char* what;
    Cut cut;
    Left left;
    const wchar_t* localAppData;  // below the case folder; empty: the default
  } cases[] = {
      {"the entry's uninstall cut before its hand-over, the folder emptied", Cut::HandOver,
       Left::Nothing, L""},
      {"the entry's uninstall cut before its hand-over, the program left (the folder values run "
       "first)",
       Cut::HandOver, Left::TheProgram, L""},
      {"the entry's uninstall cut before its hand-over, a file of the user's in the emptied "
       "folder",
       Cut::HandOver, Left::UsersFile, L""},
      {"its interpreter cut before its removal, the folder emptied, local app-data "
       "'a & rmdir b (x) ^y !z!'",
       Cut::Removal, Left::Nothing, L"a & rmdir b (x) ^y !z!"},
      {"a logon's interpreter cut before its removal, the folder emptied, local app-data "
       "'Donn\u00e9es ^& (1)'",
       Cut::LogonsRemoval, Left::Nothing, L"Donn\u00e9es ^& (1)"},
  };
  bench::KillOptions options;
  options.followStarted = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(Scenario::Uninstall,
            c.localAppData[0] == L'\0' ? L"" : CaseFolder() + L"\\" + c.localAppData);
    options.killBefore = c.cut == Cut::Removal ? IsInterpretersRemoval : IsHandOver;
    bench::KilledRun run = bench::RunAndKillBefore(CommandOf(Scenario::Uninstall), 0, options);
    ASSERT_TRUE(run.killed && run.benchFault.empty()) << run.benchFault;
    if (c.cut == Cut::LogonsRemoval) {
      ASSERT_TRUE(LogonCutBefore(0, IsInterpretersRemoval)) << "the logon came to no removal";
    }
    ASSERT_TRUE(bench::Exists(InstalledProgram()));
    if (c.left != Left::TheProgram) EmptyAsTheRemovalLeavesIt();
    if (HasFatalFailure()) return;
    if (c.left == Left::UsersFile) bench::WriteBytes(InstallFolder() + L"\\notes.txt", "mine");
    if (c.left == Left::TheProgram) {
      // The folder values run first (as Wine's registry lists them), each
      // deleted once it ran, as the platform does.
      for (const auto& value : bench::LogonRemovals()) {
        if (!IsFolderValue(value.first)) continue;
        bench::RunOutcome outcome = bench::Run(value.second);
        ASSERT_STARTED(outcome);
        bench::DeleteLogonValue(value.first);
      }
      EXPECT_TRUE(bench::ReadBytes(InstalledProgram()) ==
                  bench::ReadBytes(bench::ProgramUnderTest()))
          << "a folder value took the program";
    }
    if (c.left == Left::UsersFile) {
      EXPECT_FALSE(LogonCutBefore(0));
      EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\notes.txt"), "mine");
      EXPECT_FALSE(bench::LogonRemovalExists()) << "the logon left a logon value";
    } else {
      Logon();
    }
    EXPECT_TRUE(bench::IsFolder(folders.localAppData));
  }
}

}  // namespace
