// A run cut short at any point, as the task manager, a logoff or a power cut
// cuts it: the killer stops the program just before each of its changing
// steps in turn. What it leaves is never broken (no entry without its
// command, no unreadable shortcut, no profile lost to an update, no
// uninstall that nothing will finish), and what the user does next ends in
// a complete install or a complete removal.
#include "bench_test.h"

#include <iostream>

namespace {

enum class Scenario { Install, Update, Uninstall };
enum class Next { DownloadAgain, EntryCommand, Shortcut, Logon };

const char* NameOf(Scenario scenario) {
  switch (scenario) {
    case Scenario::Install: return "first install";
    case Scenario::Update: return "update";
    case Scenario::Uninstall: return "uninstall";
  }
  return "";
}

const char* NameOf(Next next) {
  switch (next) {
    case Next::DownloadAgain: return "the download again";
    case Next::EntryCommand: return "the entry's command";
    case Next::Shortcut: return "the desktop shortcut";
    case Next::Logon: return "the next logon";
  }
  return "";
}

class InterruptionTest : public BenchTest {
 protected:
  // The state the scenario starts from, in fresh folders.
  void Prepare(Scenario scenario) {
    bench::DeleteUninstallKey();
    bench::DeleteLogonRemoval();
    UseLocalAppData(L"");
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
      EXPECT_EQ(bench::UninstallValues().size(), kEntryValues) << "a listed entry without all its values";
      EXPECT_EQ(bench::Narrow(UninstallString()),
                bench::Narrow(L"\"" + InstalledProgram() + L"\" /uninstall"));
    }
    for (const std::wstring& shortcut : {DesktopShortcut(), StartMenuShortcut()}) {
      if (scenario == Scenario::Update) {
        EXPECT_TRUE(bench::Exists(shortcut)) << "the working shortcut is gone: " << bench::Narrow(shortcut);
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
      EXPECT_TRUE(EntryListed() || bench::LogonRemovalExists())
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
    EXPECT_FALSE(bench::LogonRemovalExists()) << "a removal would take this install at the next logon";
    if (profileKept) {
      EXPECT_EQ(bench::ReadBytes(InstallFolder() + L"\\profile\\Default\\History"), "visited");
    }
  }

  void ExpectNothingLeft() {
    EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs)) << "the install folder stays";
    EXPECT_FALSE(bench::Exists(DesktopShortcut()));
    EXPECT_FALSE(bench::Exists(StartMenuShortcut()));
    EXPECT_FALSE(bench::UninstallKeyExists());
    EXPECT_FALSE(bench::LogonRemovalExists()) << "a logon removal survived the uninstall";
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

  // What the platform documents for a logon: each value deleted, then run.
  // A removal that finished by itself took the program the value names: the
  // platform's start of it then fails, and nothing runs.
  void Logon() {
    std::wstring command = bench::LogonRemoval();
    bench::DeleteLogonRemoval();
    if (!bench::Exists(InstalledProgram())) {
      ExpectNothingLeft();
      return;
    }
    bench::RunOutcome outcome = bench::RunUnattended(command);
    ASSERT_STARTED(outcome);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(outcome.windowsShown.empty()) << bench::Narrow(outcome.windowsShown[0]);
    ExpectNothingLeft();
  }

  void StartDesktopShortcut() {
    bench::ShortcutSeen link = bench::ReadShortcut(DesktopShortcut());
    bench::ClearRecorderLog();
    bench::RunOutcome outcome =
        bench::Run(bench::QuotedProgram(link.target, L""), link.workingFolder.c_str());
    ASSERT_STARTED(outcome);
    EXPECT_EQ(outcome.box.window, nullptr) << "a shortcut's start showed " << bench::Narrow(outcome.box.text);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the shortcut did not open the app";
  }

  // The next step for kill point k: each kind in turn where it can be taken.
  Next NextStepFor(Scenario scenario, size_t k) {
    bool entry = EntryListed(), logon = bench::LogonRemovalExists();
    if (scenario == Scenario::Uninstall) {
      if (k % 3 == 0) return Next::DownloadAgain;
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
    Prepare(scenario);
    bench::KilledRun whole = bench::RunAndKillBefore(CommandOf(scenario), 0);
    ASSERT_TRUE(whole.benchFault.empty()) << whole.benchFault;
    ASSERT_EQ(whole.exitCode, 0u) << NameOf(scenario) << " run whole under the killer";
    ASSERT_FALSE(whole.steps.empty());
    // Its removal goes on for two seconds after it ends: the cases start after it.
    if (scenario == Scenario::Uninstall) {
      ASSERT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs)) << "the whole uninstall left its folder";
    }
    std::cout << NameOf(scenario) << ": " << whole.steps.size() << " changing steps" << std::endl;
    for (size_t k = 1; k <= whole.steps.size(); ++k)
      std::cout << "  " << k << " " << bench::Describe(whole.steps[k - 1]) << std::endl;
    for (size_t k = 1; k <= whole.steps.size(); ++k) {
      const bench::ChangingStep& step = whole.steps[k - 1];
      Prepare(scenario);
      bench::KilledRun run = bench::RunAndKillBefore(CommandOf(scenario), k);
      ASSERT_TRUE(run.benchFault.empty()) << run.benchFault;
      ASSERT_TRUE(run.killed) << NameOf(scenario) << " ended before step " << k;
      ASSERT_EQ(bench::Describe(run.steps.back()), bench::Describe(step))
          << "the steps of two runs differ at " << k;
      // Stopped once the interpreter had started, the removal finishes by
      // itself two seconds later: the next step comes after it.
      bool removalStarted = false;
      for (size_t i = 0; i + 1 < run.steps.size(); ++i)
        removalStarted = removalStarted || (run.steps[i].function == "CreateProcessW" &&
                                            run.steps[i].detail.rfind(L"cmd ", 0) == 0);
      if (removalStarted) {
        EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs))
            << "killed before step " << k << ", the removal under way did not finish";
      }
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

}  // namespace
