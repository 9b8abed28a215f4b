/*
 * Points three of the user's shell folders at a folder tree of the test case by rewriting their
 * registry values, and later puts the earlier values back. EnterSandbox saves the originals,
 * LeaveSandbox restores them, and the sandboxed flag links the two, so several cases may enter in
 * turn before one leaves. Names, new values and saved values share one index order.
 */
#include "sandbox.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "files.h"
#include "text.h"

namespace bench {

namespace {

const wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t* const kShellFolderNames[3] = {L"Local AppData", L"Desktop", L"Programs"};

// The type is kept with the text: an expandable value written back as REG_SZ would no longer have
// its variables expanded.
struct SavedFolder {
  bool present = false;
  DWORD type = REG_EXPAND_SZ;
  std::wstring value;
};
SavedFolder saved[3];
bool sandboxed = false;

}  // namespace

void SetShellFolder(const wchar_t* name, const std::wstring& folder) {
  LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, kShellFoldersKey, name, REG_SZ, folder.c_str(),
                      static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS)
    ADD_FAILURE() << "the bench could not set the shell folder " << Narrow(name) << ": error "
                  << status;
}

std::wstring CaseFolder(const std::wstring& caseName) { return L"C:\\bench\\cases\\" + caseName; }

ShellFolders EnterSandbox(const std::wstring& caseName, const std::wstring& localAppData) {
  std::wstring root = CaseFolder(caseName);
  // Starts the case empty, so files must be planted after this call. A localAppData outside the
  // root is not emptied.
  RemoveTree(root);
  ShellFolders folders;
  folders.localAppData = localAppData.empty() ? root + L"\\Local App Data" : localAppData;
  folders.desktop = root + L"\\Desk top";
  folders.programs = root + L"\\Start Menu\\Programs";
  const std::wstring* values[3] = {&folders.localAppData, &folders.desktop, &folders.programs};
  HKEY key;
  RegCreateKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                  &key, nullptr);
  for (int i = 0; i < 3; ++i) {
    MakeFolders(*values[i]);
    // On a second entry the registry already holds sandbox paths, and saving those would lose the
    // originals.
    if (!sandboxed) {
      wchar_t buffer[4096];
      DWORD size = sizeof(buffer), type = 0;
      saved[i].present = RegQueryValueExW(key, kShellFolderNames[i], nullptr, &type,
                                          reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
      if (saved[i].present) {
        saved[i].type = type;
        // Keeps a stored terminator as part of the value, so LeaveSandbox writes back the same
        // length.
        saved[i].value.assign(buffer, size / sizeof(wchar_t));
      }
    }
    RegSetValueExW(key, kShellFolderNames[i], 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(values[i]->c_str()),
                   static_cast<DWORD>((values[i]->size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  // Reaches the processes started from here on, which inherit this environment.
  SetEnvironmentVariableW(L"LOCALAPPDATA", folders.localAppData.c_str());
  sandboxed = true;
  return folders;
}

void PointLocalAppData(const std::wstring& folder) {
  // Index 0 is Local AppData. The LOCALAPPDATA variable keeps its value.
  RegSetKeyValueW(HKEY_CURRENT_USER, kShellFoldersKey, kShellFolderNames[0], REG_SZ, folder.c_str(),
                  static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
}

void LeaveSandbox() {
  if (!sandboxed) return;
  HKEY key;
  RegCreateKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                  nullptr);
  for (int i = 0; i < 3; ++i) {
    if (saved[i].present)
      RegSetValueExW(key, kShellFolderNames[i], 0, saved[i].type,
                     reinterpret_cast<const BYTE*>(saved[i].value.data()),
                     static_cast<DWORD>(saved[i].value.size() * sizeof(wchar_t)));
    else
      RegDeleteValueW(key, kShellFolderNames[i]);
  }
  RegCloseKey(key);
  sandboxed = false;
}

}  // namespace bench
