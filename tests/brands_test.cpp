// Two publishers' programs in one user's account: the branded program under
// test (the fixture's names) beside the default build (other_names.h). Each
// has its own install folder, entry, shortcuts, run lock and lock file;
// uninstalling one leaves the other whole and startable.
#include "bench_test.h"

#include <algorithm>

#include "other_names.h"

namespace {

class BrandsTest : public BenchTest {
 protected:
  void TearDown() override {
    RegDeleteKeyW(HKEY_CURRENT_USER, OtherKey().c_str());
    BenchTest::TearDown();
  }
  std::wstring OtherFolder() const { return folders.localAppData + L"\\" + other::kBaseName; }
  std::wstring OtherProgram() const { return OtherFolder() + L"\\" + other::kBaseName + L".exe"; }
  std::wstring OtherShortcut(const std::wstring& folder) const {
    return folder + L"\\" + other::kDisplayName + L".lnk";
  }
  static std::wstring OtherKey() {
    return std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
           other::kBaseName;
  }
  static std::wstring OtherEntryText(const wchar_t* name) {
    wchar_t text[1024] = L"";
    DWORD bytes = sizeof(text);
    RegGetValueW(HKEY_CURRENT_USER, OtherKey().c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes);
    return text;
  }
  // Everything of the other program's install there, as its install wrote it.
  void ExpectOtherWhole(const std::string& otherDownload) {
    EXPECT_EQ(bench::ReadBytes(OtherProgram()), otherDownload);
    EXPECT_EQ(bench::ReadBytes(OtherFolder() + L"\\profile\\Default\\History"), "visited");
    for (const std::wstring& link :
         {OtherShortcut(folders.desktop), OtherShortcut(folders.programs)}) {
      SCOPED_TRACE(bench::Narrow(link));
      bench::ShortcutSeen seen = bench::ReadShortcut(link);
      EXPECT_TRUE(seen.loaded);
      EXPECT_EQ(bench::Narrow(seen.target), bench::Narrow(OtherProgram()));
    }
    EXPECT_EQ(bench::Narrow(OtherEntryText(L"DisplayName")), bench::Narrow(other::kDisplayName));
    EXPECT_EQ(bench::Narrow(OtherEntryText(L"UninstallString")),
              bench::Narrow(L"\"" + OtherProgram() + L"\" /uninstall"));
  }
};

TEST_F(BrandsTest, UninstallingOneLeavesTheOtherWholeAndStartable) {
  ASSERT_NE(std::wstring(bench::kBaseName), std::wstring(other::kBaseName));
  // The other program, installed by its own download with nobody at the
  // screen (its message boxes carry another caption than the driver's).
  std::wstring otherDownload = CaseFolder() + L"\\Other downloads\\" + other::kBaseName + L".exe";
  bench::MakeFolders(CaseFolder() + L"\\Other downloads");
  std::wstring otherBuild = bench::Wide(BENCH_OTHER_PROGRAM);
  std::replace(otherBuild.begin(), otherBuild.end(), L'/', L'\\');
  bench::CopyProgram(L"Z:" + otherBuild, otherDownload);
  bench::RunOutcome otherInstall =
      bench::RunUnattended(bench::QuotedProgram(otherDownload, L"/silent"));
  ASSERT_STARTED(otherInstall);
  ASSERT_EQ(otherInstall.exitCode, 0u);
  bench::MakeFolders(OtherFolder() + L"\\profile\\Default");
  bench::WriteBytes(OtherFolder() + L"\\profile\\Default\\History", "visited");
  InstallWithProfile();
  ExpectOtherWhole(bench::ReadBytes(otherDownload));

  // The other's app open (its browser holds its lock file) and an install or
  // uninstall of it under way (its run lock held): neither stops this one.
  HANDLE otherLock =
      CreateMutexW(nullptr, TRUE, (std::wstring(L"Local\\") + other::kBaseName).c_str());
  ASSERT_NE(otherLock, nullptr);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "one run lock for both";
  HANDLE otherLockFile =
      CreateFileW((OtherFolder() + L"\\profile\\lockfile").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                  nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(otherLockFile, INVALID_HANDLE_VALUE);
  bench::RunOutcome uninstall = bench::Run(UninstallString());
  ASSERT_STARTED(uninstall);
  EXPECT_BOX(uninstall, kUninstalledText, bench::BoxIcon::Information);
  EXPECT_EQ(uninstall.exitCode, 0u);
  EXPECT_TRUE(WaitUntilGone(InstallFolder(), bench::kPatienceMs)) << "this program's folder stayed";
  EXPECT_FALSE(bench::Exists(DesktopShortcut()));
  EXPECT_FALSE(bench::Exists(StartMenuShortcut()));
  EXPECT_FALSE(bench::UninstallKeyExists());
  CloseHandle(otherLockFile);
  ReleaseMutex(otherLock);
  CloseHandle(otherLock);

  ExpectOtherWhole(bench::ReadBytes(otherDownload));
  // Started from its shortcut's target, the other opens its app.
  bench::ClearRecorderLog();
  bench::RunOutcome start = bench::RunUnattended(bench::QuotedProgram(OtherProgram(), L""));
  ASSERT_STARTED(start);
  EXPECT_EQ(start.exitCode, 0u);
  EXPECT_EQ(bench::WaitForStarts(1).size(), 1u) << "the other program did not open its app";

  // And it goes by its own uninstall, leaving nothing of this one behind it.
  bench::RunOutcome otherUninstall = bench::RunUnattended(OtherEntryText(L"QuietUninstallString"));
  ASSERT_STARTED(otherUninstall);
  EXPECT_EQ(otherUninstall.exitCode, 0u);
  EXPECT_TRUE(WaitUntilGone(OtherFolder(), bench::kPatienceMs)) << "the other's folder stayed";
}

}  // namespace
