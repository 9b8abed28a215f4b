// The install: copies the program into place, writes the install record, opens the app.
#include "installer.h"

#include <windows.h>

#include "deferred_removal.h"
#include "install_content.h"
#include "install_record.h"
#include "launcher.h"
#include "exit_codes.h"
#include "layout.h"
#include "messages.h"
#include "run_lock.h"

// The download's mark, which would bring its security prompt to every start
// from the shortcuts. Only this one stream, only on the whole installed path.
static void RemoveDownloadMark(const wchar_t* installedProgram) {
  PathBuffer zoneIdentifier;
  if (ComposeOver(InstallLayout::ZoneIdentifierFormat, installedProgram, zoneIdentifier))
    DeleteFileW(zoneIdentifier);
}

// An uninstall run by the installed program has let go of the run lock, but
// the platform may let go of that program's file a moment later.
enum : unsigned { MoveAttempts = 10, MoveRetryMilliseconds = 100 };

static bool MoveOverInstalledProgram(const wchar_t* pendingProgram,
                                     const wchar_t* installedProgram) {
  for (unsigned attempt = 1;; ++attempt) {
    if (MoveFileExW(pendingProgram, installedProgram,
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    if (attempt == MoveAttempts) return false;
    Sleep(MoveRetryMilliseconds);
  }
}

// The new copy replaces the installed program in one step once it is whole:
// a copy that fails half-way (a full disk) leaves the working program as it
// was, and a start never finds it missing or partial. The copy is made new,
// never written into a file left there: that one may have another name
// elsewhere (a hard link). Whatever has its name goes first, the install
// folder held meanwhile; what cannot go fails the copy.
static bool CopyIntoPlace(const wchar_t* ownPath, const wchar_t* installFolder,
                          const wchar_t* pendingProgram, const wchar_t* installedProgram) {
  HANDLE heldFolder = HoldInstallFolder(installFolder);
  if (heldFolder == INVALID_HANDLE_VALUE) return false;
  RemoveAt(pendingProgram);
  CloseHandle(heldFolder);
  if (CopyFileW(ownPath, pendingProgram, TRUE) &&
      MoveOverInstalledProgram(pendingProgram, installedProgram)) {
    RemoveDownloadMark(installedProgram);
    return true;
  }
  DeleteFileW(pendingProgram);
  return false;
}

static ExitCode FailInstall(bool silent, unsigned message) {
  ShowMessage(silent, message);
  return ExitFailed;
}

static ExitCode Setup(const wchar_t* ownPath, const wchar_t* installFolder,
                      const wchar_t* installedProgram, bool silent) {
  PathBuffer pendingProgram, removalMark;
  ShortcutFolders shortcutFolders;
  // The pending copy fits wherever the installed program does, and only there.
  if (ownPath[0] == L'\0' ||
      !ComposeOver(InstallLayout::PendingProgramFormat, installFolder, pendingProgram) ||
      !ComposeOver(InstallLayout::RemovalMarkFormat, installFolder, removalMark))
    return FailInstall(silent, CopyFailedMessage);
  if (!QueryShortcutFolders(shortcutFolders)) return FailInstall(silent, RecordFailedMessage);
  // Nothing is written through a link in the install folder's place: it
  // leads to a folder that is not the program's.
  if (IsLink(installFolder)) return FailInstall(silent, CopyFailedMessage);

  // An uninstall's removal may still be waiting, at once or at the next
  // logon: cancelled, it leaves this install alone.
  CancelRemoval(removalMark);
  CreateDirectoryW(installFolder, nullptr);
  if (!IsSameFileName(ownPath, installedProgram) &&
      !CopyIntoPlace(ownPath, installFolder, pendingProgram, installedProgram))
    return FailInstall(silent, CopyFailedMessage);

  unsigned shortcutsMade;
  if (!WriteInstallRecord(shortcutFolders, installedProgram, installFolder, &shortcutsMade))
    return FailInstall(silent, RecordFailedMessage);

  // Unattended, the app is not opened: nobody is there to use it.
  if (silent) return ExitDone;
  ShowMessage(silent, InstalledMessage + shortcutsMade);
  LaunchApp(installFolder);
  return ExitDone;
}

ExitCode RunSetup(const wchar_t* ownPath, const wchar_t* installFolder,
                  const wchar_t* installedProgram, bool silent) {
  HANDLE runLock = WaitForRunLock();
  ExitCode exitCode = Setup(ownPath, installFolder, installedProgram, silent);
  ReleaseRunLock(runLock);
  return exitCode;
}
