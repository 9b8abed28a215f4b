// The uninstall: removes the shortcuts, the entry and the install folder, or says why not.
#include "uninstaller.h"

#include <windows.h>

#include "deferred_removal.h"
#include "exit_codes.h"
#include "install_content.h"
#include "install_record.h"
#include "layout.h"
#include "messages.h"
#include "run_lock.h"

static ExitCode SayStillOpen(bool silent) {
  ShowMessage(silent, StillOpenMessage);
  return ExitFailed;
}

static void SayUninstalled(bool silent) { ShowMessage(silent, UninstalledMessage); }

static ExitCode SayNotRemoved(bool silent) {
  ShowMessage(silent, NotRemovedMessage);
  return ExitFailed;
}

// The install whole again, as the install writes it, and then no removal
// left to come. A record that could not be written whole keeps the removal:
// the next logon finishes what the user asked for. A folder put in the held
// one's place meanwhile keeps its file of the mark's name: it is not ours.
static void PutInstallBack(const ShortcutFolders& shortcutFolders, const wchar_t* installFolder,
                           const wchar_t* installedProgram, const wchar_t* removalMark,
                           HANDLE heldFolder) {
  if (WriteInstallRecord(shortcutFolders, installedProgram, installFolder))
    CancelRemoval(IsHeldAt(heldFolder, installFolder) ? removalMark : L"");
}

// What is left where no install folder of ours can be: the record alone.
static ExitCode TakeRecordOnly(const ShortcutFolders& shortcutFolders, bool silent) {
  TakeInstallRecord(shortcutFolders);
  SayUninstalled(silent);
  return ExitDone;
}

static ExitCode Uninstall(const wchar_t* localAppData, const wchar_t* installFolder,
                          const wchar_t* installedProgram, bool silent) {
  PathBuffer removalMark;
  ShortcutFolders shortcutFolders;
  // With no app-data folder the interpreter would stand somewhere else, and
  // nothing could be put back. Nothing has changed yet.
  if (localAppData[0] == L'\0' || !QueryShortcutFolders(shortcutFolders))
    return SayNotRemoved(silent);
  // No install can stand where its program's path does not fit.
  if (!ComposeOver(InstallLayout::RemovalMarkFormat, installFolder, removalMark) ||
      installedProgram[0] == L'\0')
    return TakeRecordOnly(shortcutFolders, silent);
  // A process's current folder cannot be removed: this one may have been
  // started inside the install folder.
  SetCurrentDirectoryW(localAppData);
  // The install writes nothing through a link in the install folder's place,
  // so nothing behind it is ours: only the link goes, as itself.
  if (IsLink(installFolder))
    return RemoveAt(installFolder) ? TakeRecordOnly(shortcutFolders, silent)
                                   : SayNotRemoved(silent);
  WaitForEarlierRemoval(removalMark);
  // Held until the interpreter takes over, and walked through its handle:
  // swapped for a link meanwhile, the folder the walks go into is still
  // this one, and the hand-over below sees the swap.
  HANDLE heldFolder = HoldInstallFolder(installFolder);
  // One file tells that the app is open, whatever the profile holds; the
  // whole folder is looked at once the message is closed.
  if (AppHoldsItsLockFile(heldFolder)) return SayStillOpen(silent);

  // From here until the folder is gone a run cut short is finished at the
  // next logon (deferred_removal.h).
  if (!WriteLogonRemoval(installedProgram)) return SayNotRemoved(silent);
  if (!WriteRemovalMark(heldFolder, removalMark)) {
    CancelRemoval(removalMark);
    // No folder to hold it (none, or a file of its name, the user's): nothing
    // is installed but what the record shows.
    DWORD attributes = GetFileAttributesW(installFolder);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return SayNotRemoved(silent);
    return TakeRecordOnly(shortcutFolders, silent);
  }
  TakeInstallRecord(shortcutFolders);

  SayUninstalled(silent);
  // An install that took no run lock (an earlier version's) deleted the mark
  // while the message was open: the folder is its now.
  if (GetFileAttributesW(removalMark) == INVALID_FILE_ATTRIBUTES) {
    CancelRemoval(removalMark);
    return ExitDone;
  }
  // The app may have been opened while the message was open, or a helper of
  // its browser holds a file (a sharing violation): then nothing goes, and
  // the uninstall can be run again once the app is closed. Anything else that
  // cannot go is no open app; a removal stopped half-way says the same. Either
  // way the install record is whole again, for the program that stays.
  if (!InstallContentCanGo(heldFolder) || !RemoveInstallContent(heldFolder)) {
    bool appOpen = GetLastError() == ERROR_SHARING_VIOLATION;
    PutInstallBack(shortcutFolders, installFolder, installedProgram, removalMark, heldFolder);
    return appOpen ? SayStillOpen(silent) : SayNotRemoved(silent);
  }
  // Handed over: from here the interpreter, or the next logon, finishes it,
  // by the folder's path, once this process has let go of it.
  if (!IsHeldAt(heldFolder, installFolder) || !HandOverRemoval(localAppData)) {
    PutInstallBack(shortcutFolders, installFolder, installedProgram, removalMark, heldFolder);
    return SayNotRemoved(silent);
  }
  return ExitDone;
}

ExitCode RunUninstall(const wchar_t* localAppData, const wchar_t* installFolder,
                      const wchar_t* installedProgram, bool silent) {
  HANDLE runLock = WaitForRunLock();
  ExitCode exitCode = Uninstall(localAppData, installFolder, installedProgram, silent);
  ReleaseRunLock(runLock);
  return exitCode;
}
