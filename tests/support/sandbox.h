// The sandbox: fresh folders for one test, which the shell then answers for
// "Local AppData", "Desktop" and "Programs" (User Shell Folders of HKCU).
#pragma once

#include <string>

namespace bench {

struct ShellFolders {
  std::wstring localAppData, desktop, programs;
};
// Case folder C:\bench\cases\<name>, emptied. The default local app-data
// folder is "<case>\Local App Data"; pass another to test odd names. The
// test's environment names it too (LOCALAPPDATA), as a logon's names the
// user's, for every program the test starts: Wine's names the prefix's own.
ShellFolders EnterSandbox(const std::wstring& caseName, const std::wstring& localAppData = L"");
void LeaveSandbox();  // restores the shell folders as they were before
// Points the shell's local app-data at folder, as written (any spelling),
// and leaves the case folder as it is.
void PointLocalAppData(const std::wstring& folder);
std::wstring CaseFolder(const std::wstring& caseName);
// Sets the value that names a shell folder ("Local AppData", "Desktop",
// "Programs"); the empty string gives none. LeaveSandbox restores it.
void SetShellFolder(const wchar_t* name, const std::wstring& folder);

}  // namespace bench
