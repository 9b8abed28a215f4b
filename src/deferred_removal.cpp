// The deferred removal: the logon values, the mark, the interpreter, the cancel.
#include "deferred_removal.h"

#include <windows.h>

#include "install_content.h"
#include "install_record.h"
#include "layout.h"
#include "process_start.h"

// The delay's digits, as the command line gives them to timeout.
#define WIDE_DIGITS(number) WIDE_DIGITS_OF(number)
#define WIDE_DIGITS_OF(number) L## #number

// A mark that stays longer than an earlier interpreter's wait was left by a
// run cut short before its interpreter started. The interpreter checks for
// the mark once its delay is over: the wait outlasts the delay by a second,
// in which it comes to the check on a busy machine.
enum : unsigned { EarlierRemovalChecks = 30, EarlierRemovalCheckMilliseconds = 100 };
static_assert(EarlierRemovalChecks * EarlierRemovalCheckMilliseconds >=
              RemovalDelaySeconds * 1000 + 1000);

// Over the system folder, the install folder's name, the mark's name, the
// four logon values' names and the RunOnce key ("%n" is cmd's, FormatBounded
// copies it). /v:off: the names' '!' stays a character whatever the user's
// settings.
static const wchar_t RemovalCommandFormat[] =
    L"cmd /d /v:off /c %s\\timeout.exe /t " WIDE_DIGITS(REMOVAL_DELAY_SECONDS)
    L" & if exist %s\\%s del %s\\%s & rmdir /s /q %s & "
    L"if not exist %s for %n in (%s %s %s %s) do %s\\reg.exe delete HKCU\\%s /v %n /f";

// The folder value's command, over the interpreter and the install folder's
// name: removes the install folder only when it is empty (rmdir without /s).
// The platform documents no current folder for it, so the folder is named
// through the environment; delayed expansion (/v:on) puts the path in after
// cmd has split the line, so no character of it is parsed.
static const wchar_t FolderRemovalFormat[] = L"%s /d /v:on /c rmdir \"!LOCALAPPDATA!\\%s\"";

// The install folder by its name alone, relative to the interpreter's
// current folder, the local app-data folder.
static constexpr const wchar_t* InstallFolderName =
    InstallLayout::InstallFolderFormat + InstallLayout::NameAfterFolder;
static_assert(InstallLayout::InstallFolderFormat[0] == L'%' &&
              InstallLayout::InstallFolderFormat[1] == L's' &&
              InstallLayout::InstallFolderFormat[InstallLayout::NameAfterFolder - 1] == L'\\');

void WaitForEarlierRemoval(const wchar_t* removalMark) {
  for (unsigned check = 0;
       check < EarlierRemovalChecks && GetFileAttributesW(removalMark) != INVALID_FILE_ATTRIBUTES;
       ++check)
    Sleep(EarlierRemovalCheckMilliseconds);
}

// <system32>\cmd.exe by its full path.
static bool ComposeInterpreter(PathBuffer& systemFolder, PathBuffer& interpreter) {
  UINT length = GetSystemDirectoryW(systemFolder, PathCapacity);
  return length != 0 && length < PathCapacity &&
         FormatBounded(interpreter, PathCapacity, L"%s\\cmd.exe", systemFolder) >= 0;
}

bool WriteLogonRemoval(const wchar_t* installedProgram) {
  PathBuffer systemFolder, interpreter;
  CommandBuffer uninstallCommand, commands[2];
  if (!ComposeUninstallCommands(installedProgram, uninstallCommand, commands[0]) ||
      !ComposeInterpreter(systemFolder, interpreter) ||
      FormatBounded(commands[1], CommandCapacity, FolderRemovalFormat, interpreter,
                    InstallFolderName) < 0)
    return false;
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, InstallLayout::RunOnceKey, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  // The first pair is there while the platform runs it: then the second.
  // Found by listing the key's values (the install's entry needs the lister
  // anyway): a name longer than ours is passed over (ERROR_MORE_DATA).
  const wchar_t* folderName = InstallLayout::LogonFolderRemovalNames[0];
  enum : DWORD {
    ListedCapacity = sizeof(InstallLayout::LogonFolderRemovalNames[0]) / sizeof(wchar_t)
  };
  wchar_t listed[ListedCapacity];
  DWORD index = 0, length = ListedCapacity;
  for (LSTATUS result; (result = RegEnumValueW(key, index, listed, &length, nullptr, nullptr,
                                               nullptr, nullptr)) == ERROR_SUCCESS ||
                       result == ERROR_MORE_DATA;
       ++index, length = ListedCapacity)
    if (result == ERROR_SUCCESS && IsSameFileName(listed, InstallLayout::LogonRemovalNames[0]))
      folderName = InstallLayout::LogonFolderRemovalNames[1];
  // The program's value first, then its pair's folder value (its name's end
  // is the program value's name).
  bool written = SetText(key, folderName + 1, commands[0]) && SetText(key, folderName, commands[1]);
  RegCloseKey(key);
  return written;
}

bool WriteRemovalMark(HANDLE installFolder, const wchar_t* removalMark) {
  if (installFolder == INVALID_HANDLE_VALUE) return false;
  // What cannot go keeps the name: the mark is then not made.
  RemoveAt(removalMark);
  HANDLE mark = CreateFileW(removalMark, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark == INVALID_HANDLE_VALUE) return false;
  CloseHandle(mark);
  return true;
}

bool HandOverRemoval(const wchar_t* localAppData) {
  PathBuffer systemFolder, interpreter;
  CommandBuffer removalCommand;
  if (!ComposeInterpreter(systemFolder, interpreter) ||
      FormatBounded(
          removalCommand, CommandCapacity, RemovalCommandFormat, systemFolder, InstallFolderName,
          InstallLayout::RemovalMarkName, InstallFolderName, InstallLayout::RemovalMarkName,
          InstallFolderName, InstallFolderName, InstallLayout::LogonRemovalNames[0],
          InstallLayout::LogonRemovalNames[1], InstallLayout::LogonFolderRemovalNames[0],
          InstallLayout::LogonFolderRemovalNames[1], systemFolder, InstallLayout::RunOnceKey) < 0)
    return false;
  return StartProcess(interpreter, removalCommand, CREATE_NO_WINDOW, localAppData);
}

void CancelRemoval(const wchar_t* removalMark) {
  // Each folder value's name, then its pair's program value's (its end), and
  // after the first's the earlier version's (the end of that): two pairs.
  enum : unsigned { FirstPairNames = 3, CancelledNames = FirstPairNames + 2 };
  static_assert(sizeof(InstallLayout::LogonFolderRemovalNames) /
                    sizeof(InstallLayout::LogonFolderRemovalNames[0]) ==
                2);
  for (unsigned name = 0; name < CancelledNames; ++name)
    RegDeleteKeyValueW(
        HKEY_CURRENT_USER, InstallLayout::RunOnceKey,
        InstallLayout::LogonFolderRemovalNames[name / FirstPairNames] + name % FirstPairNames);
  DeleteFileW(removalMark);
}
