#include "installer.h"

#include <wchar.h>
#include <windows.h>
#include <shlobj.h>

#include "launcher.h"
#include "layout.h"
#include "registration.h"
#include "shortcut.h"

static const wchar_t InstalledMessage[] =
    DISPLAY_NAME L" is installed.\n\nA skull icon is now on your Desktop and in "
                 L"the Start Menu. Click OK to open the app.";
static const wchar_t CopyFailedMessage[] =
    L"Install failed: could not copy the app files.";

static int FailInstall() {
  MessageBoxW(nullptr, CopyFailedMessage, DISPLAY_NAME, MB_OK | MB_ICONERROR);
  return 1;
}

int RunSetup() {
  PathBuffer installFolder, installedProgram, ownPath;
  if (!ComposeInstallFolder(installFolder) ||
      !ComposeInstalledProgram(installFolder, installedProgram) ||
      !ComposeOwnPath(ownPath))
    return FailInstall();

  CreateDirectoryW(installFolder, nullptr);
  if (_wcsicmp(ownPath, installedProgram) != 0 &&
      !CopyFileW(ownPath, installedProgram, FALSE))
    return FailInstall();

  PathBuffer shortcut;
  if (ComposeShortcut(CSIDL_DESKTOPDIRECTORY, shortcut))
    CreateShortcut(shortcut, installedProgram, installFolder);
  if (ComposeShortcut(CSIDL_PROGRAMS, shortcut))
    CreateShortcut(shortcut, installedProgram, installFolder);
  RegisterUninstallEntry(installedProgram);

  MessageBoxW(nullptr, InstalledMessage, DISPLAY_NAME, MB_OK | MB_ICONINFORMATION);
  LaunchApp();
  return 0;
}
