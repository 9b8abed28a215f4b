// Writes, takes and puts back the install record: the shortcuts and the entry.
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

bool SetText(HKEY key, const wchar_t* name, const wchar_t* text) {
  DWORD byteCount = static_cast<DWORD>((TextLength(text) + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), byteCount) ==
         ERROR_SUCCESS;
}

static bool SetNumber(HKEY key, const wchar_t* name, DWORD number) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                        sizeof(number)) == ERROR_SUCCESS;
}

// A value's name runs to 16,383 characters, a key's to 255.
enum : unsigned { RegistryNameCapacity = 16384 };

// The entry's value names, one after the other, in the order WriteEntry
// writes them but "UninstallString", the end of the quiet one's name; the
// links' alone stand apart, written only when the build sets them.
// "DisplayName" last: the list shows a key only once it has that value, so
// it never shows a new one it cannot act on.
static constexpr wchar_t EntryNames[] =
    L"DisplayIcon\0QuietUninstallString\0Publisher\0DisplayVersion\0NoModify\0NoRepair\0"
    L"DisplayName";
enum : unsigned { EntryNameCount = 7, QuietPrefixLength = 5 };
static constexpr const wchar_t* EntryName(unsigned index) {
  const wchar_t* name = EntryNames;
  for (; index > 0; --index)
    while (*name++ != L'\0') {
    }
  return name;
}
static constexpr const wchar_t* UninstallStringName = EntryName(1) + QuietPrefixLength;
static_assert(EntryName(EntryNameCount - 1) + sizeof(L"DisplayName") / sizeof(wchar_t) ==
                  EntryNames + sizeof(EntryNames) / sizeof(wchar_t) &&
              UninstallStringName[0] == L'U' && UninstallStringName[-1] == L't');

static bool IsEntryValue(const wchar_t* name) {
  if (IsSameFileName(name, UninstallStringName)) return true;
  const wchar_t* entryName = EntryNames;
  for (unsigned index = 0; index < EntryNameCount; ++index) {
    if (IsSameFileName(name, entryName)) return true;
    entryName += TextLength(entryName) + 1;
  }
  if constexpr (sizeof(APP_ABOUT_URL) > sizeof(L""))
    if (IsSameFileName(name, L"URLInfoAbout")) return true;
  if constexpr (sizeof(APP_HELP_URL) > sizeof(L""))
    if (IsSameFileName(name, L"HelpLink")) return true;
  return false;
}

// What another writer left in the key (an older version, another tool, an
// attacker: a subkey, values that hide the entry from the list or name
// another program) goes once the entry is whole: its subkeys whole, then
// every value the entry does not have. Wine lists values by name, and a
// deleted value's place is taken by the next: the index moves on only past
// one that stays.
static bool RemoveOthers(HKEY key) {
  wchar_t name[RegistryNameCapacity];
  while (RegEnumKeyW(key, 0, name, RegistryNameCapacity) == ERROR_SUCCESS)
    if (RegDeleteTreeW(key, name) != ERROR_SUCCESS) return false;
  DWORD index = 0, length = RegistryNameCapacity;
  LSTATUS result;
  while ((result = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr)) ==
         ERROR_SUCCESS) {
    length = RegistryNameCapacity;
    if (IsEntryValue(name))
      ++index;
    else if (RegDeleteKeyValueW(key, nullptr, name) != ERROR_SUCCESS)
      return false;
  }
  return result == ERROR_NO_MORE_ITEMS;
}

// Written over the entry that stands, so that an update cut short anywhere
// leaves an entry that offers the removal; what is not the entry's goes last.
static bool WriteEntry(const wchar_t* installedProgram) {
  CommandBuffer uninstallCommand, quietUninstallCommand;
  if (!ComposeUninstallCommands(installedProgram, uninstallCommand, quietUninstallCommand))
    return false;
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, InstallLayout::UninstallKey, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  bool written = SetText(key, EntryName(0), installedProgram) &&
                 SetText(key, UninstallStringName, uninstallCommand) &&
                 SetText(key, EntryName(1), quietUninstallCommand) &&
                 SetText(key, EntryName(2), InstallLayout::PublisherName) &&
                 SetText(key, EntryName(3), APP_VERSION) && SetNumber(key, EntryName(4), 1) &&
                 SetNumber(key, EntryName(5), 1);
  // Only when the build sets them: an empty link is no link.
  if constexpr (sizeof(APP_ABOUT_URL) > sizeof(L""))
    written = written && SetText(key, L"URLInfoAbout", APP_ABOUT_URL);
  if constexpr (sizeof(APP_HELP_URL) > sizeof(L""))
    written = written && SetText(key, L"HelpLink", APP_HELP_URL);
  written = written && SetText(key, EntryName(6), InstallLayout::DisplayName) && RemoveOthers(key);
  RegCloseKey(key);
  return written;
}

bool WriteInstallRecord(const ShortcutFolders& folders, const wchar_t* installedProgram,
                        const wchar_t* installFolder, unsigned* shortcutsMade) {
  unsigned made = 0, folderBit = 1;
  for (const wchar_t* folder : folders) {
    PathBuffer shortcut, pendingShortcut;
    if (ComposeOver(InstallLayout::ShortcutFormat, folder, shortcut) &&
        ComposeOver(InstallLayout::PendingShortcutFormat, folder, pendingShortcut)) {
      // A folder in the pending shortcut's place (not ours to remove) leaves
      // the shortcut out, as a path that does not fit does.
      DWORD attributes = GetFileAttributesW(pendingShortcut);
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        shortcut[0] = L'\0';
      else if (!CreateShortcut(shortcut, pendingShortcut, installedProgram, installFolder))
        return false;
    }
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
    if (ComposeOver(InstallLayout::PendingShortcutFormat, folder, shortcut)) DeleteFileW(shortcut);
  }
  // Whole, subkeys included, which RegDeleteKeyW refuses to take.
  RegDeleteTreeW(HKEY_CURRENT_USER, InstallLayout::UninstallKey);
}
