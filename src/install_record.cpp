// Writes, takes and puts back the install record (shortcuts, entry) and the uninstall's marks.
#include "install_record.h"

#include <windows.h>
#include <shlobj.h>

#include "app_settings.h"
#include "layout.h"
#include "shortcut.h"

static const int ShortcutFolders[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_PROGRAMS};

bool ShortcutFoldersGiven() {
  PathBuffer folder;
  for (int csidl : ShortcutFolders)
    if (!QueryShellFolder(csidl, folder)) return false;
  return true;
}

static bool SetText(HKEY key, const wchar_t* name, const wchar_t* text) {
  DWORD byteCount = static_cast<DWORD>((TextLength(text) + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        byteCount) == ERROR_SUCCESS;
}

static bool SetNumber(HKEY key, const wchar_t* name, DWORD number) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                        sizeof(number)) == ERROR_SUCCESS;
}

// Commands go into a command buffer: whenever the installed program's path
// fits its own buffer, both commands fit theirs.
static bool ComposeUninstallCommands(const wchar_t* installedProgram,
                                     CommandBuffer& uninstallCommand,
                                     CommandBuffer& quietUninstallCommand) {
  return FormatBounded(uninstallCommand, CommandCapacity,
                       InstallLayout::UninstallCommandFormat, installedProgram) >= 0 &&
         FormatBounded(quietUninstallCommand, CommandCapacity,
                       InstallLayout::QuietUninstallCommandFormat, uninstallCommand) >= 0;
}

static bool WriteEntry(const wchar_t* installedProgram) {
  CommandBuffer uninstallCommand, quietUninstallCommand;
  if (!ComposeUninstallCommands(installedProgram, uninstallCommand, quietUninstallCommand))
    return false;
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, InstallLayout::UninstallKey, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  bool written = SetText(key, L"DisplayIcon", installedProgram) &&
                 SetText(key, L"UninstallString", uninstallCommand) &&
                 SetText(key, L"QuietUninstallString", quietUninstallCommand) &&
                 SetText(key, L"Publisher", InstallLayout::PublisherName) &&
                 SetText(key, L"DisplayVersion", APP_VERSION) &&
                 SetNumber(key, L"NoModify", 1) && SetNumber(key, L"NoRepair", 1);
  // Only when the build sets them: an empty link is no link.
  if constexpr (sizeof(APP_ABOUT_URL) > sizeof(L""))
    written = written && SetText(key, L"URLInfoAbout", APP_ABOUT_URL);
  if constexpr (sizeof(APP_HELP_URL) > sizeof(L""))
    written = written && SetText(key, L"HelpLink", APP_HELP_URL);
  written = written && SetText(key, L"DisplayName", InstallLayout::DisplayName);
  RegCloseKey(key);
  return written;
}

bool WriteInstallRecord(const wchar_t* installedProgram, const wchar_t* installFolder,
                        unsigned* shortcutsMade) {
  unsigned made = 0, folderBit = 1;
  for (int csidl : ShortcutFolders) {
    PathBuffer shortcut, pendingShortcut;
    if (!ComposeShortcut(csidl, InstallLayout::ShortcutFormat, shortcut) ||
        !ComposeShortcut(csidl, InstallLayout::PendingShortcutFormat, pendingShortcut))
      return false;
    if (shortcut[0] != L'\0' &&
        !CreateShortcut(shortcut, pendingShortcut, installedProgram, installFolder))
      return false;
    if (shortcut[0] != L'\0') made += folderBit;
    folderBit *= 2;
  }
  if (shortcutsMade) *shortcutsMade = made;
  return WriteEntry(installedProgram);
}

bool TakeInstallRecord() {
  if (!ShortcutFoldersGiven()) return false;
  for (int csidl : ShortcutFolders) {
    PathBuffer shortcut;
    if (ComposeShortcut(csidl, InstallLayout::ShortcutFormat, shortcut) && shortcut[0] != L'\0')
      DeleteFileW(shortcut);
    if (ComposeShortcut(csidl, InstallLayout::PendingShortcutFormat, shortcut) &&
        shortcut[0] != L'\0')
      DeleteFileW(shortcut);
  }
  RegDeleteKeyW(HKEY_CURRENT_USER, InstallLayout::UninstallKey);
  return true;
}

bool WriteRemovalMark(const wchar_t* removalMark) {
  HANDLE mark = CreateFileW(removalMark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark == INVALID_HANDLE_VALUE) return false;
  CloseHandle(mark);
  return true;
}

bool WriteLogonRemoval(const wchar_t* installedProgram) {
  CommandBuffer uninstallCommand, quietUninstallCommand;
  if (!ComposeUninstallCommands(installedProgram, uninstallCommand, quietUninstallCommand))
    return false;
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, InstallLayout::RunOnceKey, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  bool written = SetText(key, InstallLayout::LogonRemovalName, quietUninstallCommand);
  RegCloseKey(key);
  return written;
}

void DeleteLogonRemoval() {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, InstallLayout::RunOnceKey,
                     InstallLayout::LogonRemovalName);
}
