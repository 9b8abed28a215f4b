// The uninstall: removes the shortcuts, the entry and the install folder, or says why not.
#include "uninstaller.h"

#include <windows.h>
#include <shlobj.h>

#include "exit_codes.h"
#include "install_content.h"
#include "install_record.h"
#include "layout.h"
#include "messages.h"
#include "run_lock.h"

// A start of the interpreter the platform refuses is tried again: Wine has
// refused one now and then (FALSE, as for a child that ended before its
// start was done).
enum : unsigned { RemovalStartAttempts = 3, RemovalStartRetryMilliseconds = 500 };

// An earlier uninstall's interpreter checks for the mark two seconds after its
// start and then takes the folder, the mark with it: this run's mark would go
// with it while this program still holds its own file. A mark that stays
// longer was left by a run cut short before its interpreter started.
enum : unsigned { EarlierRemovalChecks = 30, EarlierRemovalCheckMilliseconds = 100 };

// The interpreter stands in the local app-data folder and names the install
// folder by its fixed name only. No character of a user's path reaches cmd,
// which expands %NAME% even inside quotes (Wine's cmd also splits on & there),
// and the interpreter never stands in the folder it removes. cmd itself is
// named by its full path: the usual search looks beside this program first,
// in the Downloads folder a downloaded copy runs from.
// False when the interpreter could not be started.
static bool StartRemoval(const wchar_t* localAppData) {
  PathBuffer systemFolder, interpreter;
  UINT length = GetSystemDirectoryW(systemFolder, PathCapacity);
  if (length == 0 || length >= PathCapacity ||
      FormatBounded(interpreter, PathCapacity, L"%s\\cmd.exe", systemFolder) < 0)
    return false;
  for (unsigned attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line: a fresh copy each try.
    CommandBuffer commandLine;
    if (FormatBounded(commandLine, CommandCapacity, InstallLayout::RemovalCommand) < 0)
      return false;
    STARTUPINFOW startupInfo = {};
    startupInfo.cb = sizeof(startupInfo);
    PROCESS_INFORMATION processInfo = {};
    if (CreateProcessW(interpreter, commandLine, nullptr, nullptr, FALSE,
                       CREATE_NO_WINDOW, nullptr, localAppData, &startupInfo,
                       &processInfo)) {
      CloseHandle(processInfo.hProcess);
      CloseHandle(processInfo.hThread);
      return true;
    }
    if (attempt == RemovalStartAttempts) return false;
    Sleep(RemovalStartRetryMilliseconds);
  }
}

static int SayStillOpen(bool silent) {
  ShowMessage(silent, StillOpenMessage);
  return ExitFailed;
}

static void SayUninstalled(bool silent) { ShowMessage(silent, UninstalledMessage); }

static int SayNotRemoved(bool silent) {
  ShowMessage(silent, NotRemovedMessage);
  return ExitFailed;
}

// The install whole again, as the install writes it, and no removal left
// to come; false when the record could not be written whole.
static bool PutInstallBack(const wchar_t* installFolder, const wchar_t* installedProgram,
                           const wchar_t* removalMark) {
  DeleteFileW(removalMark);
  bool whole = WriteInstallRecord(installedProgram, installFolder);
  DeleteLogonRemoval();
  return whole;
}

static int Uninstall(bool silent) {
  PathBuffer localAppData, installFolder, installedProgram, removalMark;
  // With no app-data folder the interpreter would stand somewhere else, and
  // nothing could be put back; a cut install folder could be the app-data
  // folder itself. Nothing has changed yet.
  if (!QueryShellFolder(CSIDL_LOCAL_APPDATA, localAppData) || !ShortcutFoldersGiven())
    return SayNotRemoved(silent);
  // No install can stand where its program's path does not fit.
  if (!ComposeOver(InstallLayout::InstallFolderFormat, localAppData, installFolder) ||
      !ComposeOver(InstallLayout::RemovalMarkFormat, installFolder, removalMark) ||
      !ComposeInstalledProgram(installFolder, installedProgram)) {
    TakeInstallRecord();
    SayUninstalled(silent);
    return ExitDone;
  }
  // A process's current folder cannot be removed: this one may have been
  // started inside the install folder.
  SetCurrentDirectoryW(localAppData);
  for (unsigned check = 0; check < EarlierRemovalChecks &&
                           GetFileAttributesW(removalMark) != INVALID_FILE_ATTRIBUTES;
       ++check)
    Sleep(EarlierRemovalCheckMilliseconds);
  // One file tells that the app is open, whatever the profile holds; the
  // whole folder is looked at once the message is closed.
  if (AppHoldsItsLockFile(installFolder)) return SayStillOpen(silent);

  // From here until the end a run cut short is finished at the next logon.
  if (!WriteLogonRemoval(installedProgram)) return SayNotRemoved(silent);
  TakeInstallRecord();
  bool removalPending = WriteRemovalMark(removalMark);

  SayUninstalled(silent);
  // An install that took no run lock (an earlier version's) deleted the mark
  // while the message was open: the folder is its now.
  if (!removalPending || GetFileAttributesW(removalMark) == INVALID_FILE_ATTRIBUTES) {
    DeleteLogonRemoval();
    return ExitDone;
  }
  // The app may have been opened while the message was open, or a helper of
  // its browser holds a file. Then nothing goes and the install is whole
  // again, so that the uninstall can be run again once the app is closed.
  if (!InstallContentCanGo(installFolder) || !RemoveInstallContent(installFolder)) {
    PutInstallBack(installFolder, installedProgram, removalMark);
    return SayStillOpen(silent);
  }
  if (!StartRemoval(localAppData)) {
    PutInstallBack(installFolder, installedProgram, removalMark);
    return SayNotRemoved(silent);
  }
  DeleteLogonRemoval();
  return ExitDone;
}

int RunUninstall(bool silent) {
  HANDLE runLock = WaitForRunLock();
  int exitCode = Uninstall(silent);
  ReleaseRunLock(runLock);
  return exitCode;
}
