// Writes, takes and puts back the install record (shortcuts, entry) and the uninstall's marks.
#include "install_record.h"

#include <windows.h>
#include <shlobj.h>

#include "app_settings.h"
#include "layout.h"
#include "shortcut.h"

static const int ShortcutFolderIds[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_PROGRAMS};
static_assert(sizeof(ShortcutFolderIds) / sizeof(ShortcutFolderIds[0]) == ShortcutFolderCount);

bool QueryShortcutFolders(ShortcutFolders& folders) {
  bool given = true;
  for (unsigned index = 0; index < ShortcutFolderCount; ++index)
    given = QueryShellFolder(ShortcutFolderIds[index], folders[index]) && given;
  return given;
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

static bool WriteEntry(const wchar_t* installedProgram) {
  CommandBuffer uninstallCommand, quietUninstallCommand;
  if (!ComposeUninstallCommands(installedProgram, uninstallCommand, quietUninstallCommand))
    return false;
  // The key holds this entry alone: an old or planted one (a subkey, values
  // that hide it from the list or name another program) goes whole first.
  RegDeleteTreeW(HKEY_CURRENT_USER, InstallLayout::UninstallKey);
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

bool WriteInstallRecord(const ShortcutFolders& folders, const wchar_t* installedProgram,
                        const wchar_t* installFolder, unsigned* shortcutsMade) {
  unsigned made = 0, folderBit = 1;
  for (const wchar_t* folder : folders) {
    PathBuffer shortcut, pendingShortcut;
    if (ComposeOver(InstallLayout::ShortcutFormat, folder, shortcut) &&
        ComposeOver(InstallLayout::PendingShortcutFormat, folder, pendingShortcut) &&
        !CreateShortcut(shortcut, pendingShortcut, installedProgram, installFolder))
      return false;
    if (shortcut[0] != L'\0') made += folderBit;
    folderBit *= 2;
  }
  if (shortcutsMade) *shortcutsMade = made;
  return WriteEntry(installedProgram);
}

void TakeInstallRecord(const ShortcutFolders& folders) {
  for (const wchar_t* folder : folders) {
    PathBuffer shortcut;
    if (ComposeOver(InstallLayout::ShortcutFormat, folder, shortcut)) DeleteFileW(shortcut);
    if (ComposeOver(InstallLayout::PendingShortcutFormat, folder, shortcut))
      DeleteFileW(shortcut);
  }
  // Whole, subkeys included, which RegDeleteKeyW refuses to take.
  RegDeleteTreeW(HKEY_CURRENT_USER, InstallLayout::UninstallKey);
}
