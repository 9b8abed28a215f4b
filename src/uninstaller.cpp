#include "uninstaller.h"

#include <windows.h>
#include <shlobj.h>

#include "install_content.h"
#include "installer.h"
#include "layout.h"
#include "run_lock.h"

// The interpreter stands in the local app-data folder and names the install
// folder by its fixed name only. No character of a user's path reaches cmd,
// which expands %NAME% even inside quotes (Wine's cmd also splits on & there),
// and the interpreter never stands in the folder it removes. cmd itself is
// named by its full path: the usual search looks beside this program first,
// in the Downloads folder a downloaded copy runs from.
static void StartRemoval(const wchar_t* localAppData) {
  PathBuffer systemFolder, interpreter;
  UINT length = GetSystemDirectoryW(systemFolder, PathCapacity);
  if (length == 0 || length >= PathCapacity ||
      FormatBounded(interpreter, PathCapacity, L"%s\\cmd.exe", systemFolder) < 0)
    return;
  CommandBuffer commandLine;
  if (FormatBounded(commandLine, CommandCapacity, InstallLayout::RemovalCommand) < 0)
    return;
  STARTUPINFOW startupInfo = {};
  startupInfo.cb = sizeof(startupInfo);
  PROCESS_INFORMATION processInfo = {};
  if (CreateProcessW(interpreter, commandLine, nullptr, nullptr, FALSE,
                     CREATE_NO_WINDOW, nullptr, localAppData, &startupInfo,
                     &processInfo)) {
    CloseHandle(processInfo.hProcess);
    CloseHandle(processInfo.hThread);
  }
}

// The removal goes only while this mark is there; an install deletes it.
// Made only inside a folder: rmdir would take a plain file of that name too.
static bool WriteRemovalMark(const wchar_t* removalMark) {
  HANDLE mark = CreateFileW(removalMark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark == INVALID_HANDLE_VALUE) return false;
  CloseHandle(mark);
  return true;
}

static int SayStillOpen(bool silent) {
  if (!silent)
    MessageBoxW(nullptr,
                DISPLAY_NAME L" is still open. Close its window, then uninstall again.",
                InstallLayout::DisplayName, MB_OK | MB_ICONWARNING);
  return 1;
}

static void SayUninstalled(bool silent) {
  if (!silent)
    MessageBoxW(nullptr, DISPLAY_NAME L" has been uninstalled.", InstallLayout::DisplayName,
                MB_OK | MB_ICONINFORMATION);
}

static int Uninstall(bool silent) {
  PathBuffer localAppData, installFolder, installedProgram, removalMark;
  QueryShellFolder(CSIDL_LOCAL_APPDATA, localAppData);
  // With no app-data folder the interpreter would stand somewhere else; a cut
  // install folder could be the app-data folder itself.
  bool installFolderFits =
      localAppData[0] != L'\0' &&
      ComposeOver(InstallLayout::InstallFolderFormat, localAppData, installFolder) &&
      ComposeOver(InstallLayout::RemovalMarkFormat, installFolder, removalMark);
  // A process's current folder cannot be removed: this one may have been
  // started inside the install folder.
  if (installFolderFits) SetCurrentDirectoryW(localAppData);
  // One file tells that the app is open, whatever the profile holds; the
  // whole folder is looked at once the message is closed.
  if (installFolderFits && AppHoldsItsLockFile(installFolder)) return SayStillOpen(silent);

  PathBuffer shortcut;
  if (ComposeShortcut(CSIDL_DESKTOPDIRECTORY, shortcut)) DeleteFileW(shortcut);
  if (ComposeShortcut(CSIDL_PROGRAMS, shortcut)) DeleteFileW(shortcut);
  RegDeleteKeyW(HKEY_CURRENT_USER, InstallLayout::UninstallKey);
  bool removalPending = installFolderFits && WriteRemovalMark(removalMark);

  SayUninstalled(silent);
  // An install that took no run lock (an earlier version's) deleted the mark
  // while the message was open: the folder is its now.
  if (!removalPending || GetFileAttributesW(removalMark) == INVALID_FILE_ATTRIBUTES)
    return 0;
  // The app may have been opened while the message was open, or a helper of
  // its browser holds a file. Then nothing goes and the install is whole
  // again, so that the uninstall can be run again once the app is closed.
  if (!InstallContentCanGo(installFolder) || !RemoveInstallContent(installFolder)) {
    DeleteFileW(removalMark);
    if (ComposeInstalledProgram(installFolder, installedProgram))
      WriteShortcutsAndEntry(installedProgram, installFolder);
    return SayStillOpen(silent);
  }
  StartRemoval(localAppData);
  return 0;
}

int RunUninstall(bool silent) {
  HANDLE runLock = WaitForRunLock();
  int exitCode = Uninstall(silent);
  ReleaseRunLock(runLock);
  return exitCode;
}
