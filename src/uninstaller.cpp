#include "uninstaller.h"

#include <windows.h>
#include <shlobj.h>

#include "layout.h"

// The interpreter stands in the local app-data folder and names the install
// folder by its fixed name only. No character of a user's path reaches cmd,
// which expands %NAME% even inside quotes (Wine's cmd also splits on & there),
// and the interpreter never stands in the folder it removes. cmd itself is
// named by its full path: the usual search looks beside this program first,
// in the Downloads folder a downloaded copy runs from.
static void StartRemoval() {
  PathBuffer localAppData, installFolder, systemFolder, interpreter;
  QueryShellFolder(CSIDL_LOCAL_APPDATA, localAppData);
  // With no app-data folder the interpreter would stand somewhere else; a cut
  // install folder could be the app-data folder itself.
  if (localAppData[0] == L'\0' || !ComposeInstallFolder(installFolder)) return;
  UINT length = GetSystemDirectoryW(systemFolder, PathCapacity);
  if (length == 0 || length >= PathCapacity ||
      FormatBounded(interpreter, PathCapacity, L"%s\\cmd.exe", systemFolder) < 0)
    return;
  CommandBuffer commandLine;
  if (FormatBounded(commandLine, CommandCapacity, InstallLayout::RemovalCommand) < 0)
    return;
  // The removal runs only while this mark is there; an install deletes it.
  // Made only inside a folder: rmdir would take a plain file of that name too.
  PathBuffer removalMark;
  if (!ComposeOver(InstallLayout::RemovalMarkFormat, installFolder, removalMark))
    return;
  HANDLE mark = CreateFileW(removalMark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark == INVALID_HANDLE_VALUE) return;
  CloseHandle(mark);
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

// The app's browser holds its lock file, without delete sharing, while its
// window is open; one that crashed leaves the file behind, held by nobody.
static bool AppIsOpen() {
  PathBuffer profileFolder, lockFile;
  if (!ComposeProfileFolder(profileFolder) ||
      !ComposeOver(InstallLayout::LockFileFormat, profileFolder, lockFile))
    return false;
  HANDLE lock = CreateFileW(lockFile, DELETE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (lock != INVALID_HANDLE_VALUE) {
    CloseHandle(lock);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

int RunUninstall() {
  if (AppIsOpen()) {
    MessageBoxW(nullptr,
                DISPLAY_NAME L" is still open. Close its window, then uninstall again.",
                DISPLAY_NAME, MB_OK | MB_ICONWARNING);
    return 1;
  }
  PathBuffer shortcut;
  if (ComposeShortcut(CSIDL_DESKTOPDIRECTORY, shortcut)) DeleteFileW(shortcut);
  if (ComposeShortcut(CSIDL_PROGRAMS, shortcut)) DeleteFileW(shortcut);
  RegDeleteKeyW(HKEY_CURRENT_USER, InstallLayout::UninstallKey);

  MessageBoxW(nullptr, DISPLAY_NAME L" has been uninstalled.", DISPLAY_NAME,
              MB_OK | MB_ICONINFORMATION);
  StartRemoval();
  return 0;
}
