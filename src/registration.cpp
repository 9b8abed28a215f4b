/*
 * Writes the values that list the program among the current user's installed programs, under
 * HKEY_CURRENT_USER, so no administrator rights are needed. The uninstall command is composed
 * before the key is created, and the quiet command is later built over that text. Values go
 * through two small helpers, which take the open key.
 */
#include "registration.h"

#include <windows.h>

#include "app_settings.h"
#include "layout.h"

// byteCount is in bytes and includes the NUL, as REG_SZ data requires. Arrays and literals give it
// by sizeof; text behind a pointer needs TextByteCount.
static void SetText(HKEY key, const wchar_t* name, const wchar_t* text,
                    DWORD byteCount) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                 byteCount);
}

static void SetNumber(HKEY key, const wchar_t* name, DWORD number) {
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof(number));
}

static DWORD TextByteCount(const wchar_t* text) {
  // "abc" gives (3 + 1) * 2 = 8 bytes.
  return static_cast<DWORD>((TextLength(text) + 1) * sizeof(wchar_t));
}

void RegisterUninstallEntry(const wchar_t* installedProgram) {
  PathBuffer uninstallCommand, quietUninstallCommand;
  if (FormatBounded(uninstallCommand, PathCapacity,
                    InstallLayout::UninstallCommandFormat, installedProgram) < 0)
    return;
  HKEY key;
  // An existing key is opened, not emptied: a repeated install overwrites the values it sets and
  // leaves others as they were.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, InstallLayout::UninstallKey, 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  SetText(key, L"DisplayName", InstallLayout::DisplayName, sizeof(InstallLayout::DisplayName));
  SetText(key, L"DisplayIcon", installedProgram, TextByteCount(installedProgram));
  SetText(key, L"UninstallString", uninstallCommand,
          TextByteCount(uninstallCommand));
  SetText(key, L"Publisher", InstallLayout::PublisherName,
          sizeof(InstallLayout::PublisherName));
  // With these two at 1, Windows offers no Change or Repair for the entry.
  SetNumber(key, L"NoModify", 1);
  SetNumber(key, L"NoRepair", 1);
  SetText(key, L"DisplayVersion", APP_VERSION, sizeof(APP_VERSION));
  if (FormatBounded(quietUninstallCommand, PathCapacity,
                    InstallLayout::QuietUninstallCommandFormat, uninstallCommand) >= 0)
    SetText(key, L"QuietUninstallString", quietUninstallCommand,
            TextByteCount(quietUninstallCommand));
  // Only when the build sets them: an empty link is no link.
  if constexpr (sizeof(APP_ABOUT_URL) > sizeof(L""))
    SetText(key, L"URLInfoAbout", APP_ABOUT_URL, sizeof(APP_ABOUT_URL));
  if constexpr (sizeof(APP_HELP_URL) > sizeof(L""))
    SetText(key, L"HelpLink", APP_HELP_URL, sizeof(APP_HELP_URL));
  // Both early returns come before the key is open, so this one close is enough.
  RegCloseKey(key);
}
