/*
 * Reads shortcut files through the shell's COM link object, and reads and deletes the current
 * user's registry data under the uninstall key and RunOnce. Each call opens and closes what it
 * uses, so a result is a snapshot. A registry key that cannot be opened reads as false, zero or an
 * empty list, not as a test failure. LogonRemovals and DeleteLogonRemoval share the name list of
 * LogonRemovalNames, so a name added there is both found and deleted.
 */
#include "readers.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

#include "bench_names.h"

namespace bench {

namespace {

const std::wstring kUninstallKey =
    std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kBaseName;

}  // namespace

ShortcutSeen ReadShortcut(const std::wstring& linkPath) {
  ShortcutSeen seen;
  // Balanced by CoUninitialize at the end, which must come after both interfaces are released.
  CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      if (SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ))) {
        // Set as soon as the file loads, whatever the getters below return. While it is false the
        // other fields keep their defaults, such as iconIndex -1.
        seen.loaded = true;
        wchar_t buffer[4096];
        // The target as the shell resolves it, from the link's item list
        // (Wine keeps only an ANSI copy of the plain path in the file).
        buffer[0] = 0;
        // GetIDList hands over a list that the caller must free, hence CoTaskMemFree.
        PIDLIST_ABSOLUTE items = nullptr;
        if (SUCCEEDED(link->GetIDList(&items)) && items) {
          SHGetPathFromIDListW(items, buffer);
          CoTaskMemFree(items);
        }
        seen.target = buffer;
        // Emptied before each getter, so that a failing one leaves an empty field and not the text
        // of the field before.
        buffer[0] = 0;
        link->GetArguments(buffer, 4096);
        seen.arguments = buffer;
        buffer[0] = 0;
        link->GetWorkingDirectory(buffer, 4096);
        seen.workingFolder = buffer;
        buffer[0] = 0;
        link->GetDescription(buffer, 4096);
        seen.description = buffer;
        buffer[0] = 0;
        link->GetIconLocation(buffer, 4096, &seen.iconIndex);
        seen.iconPath = buffer;
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return seen;
}

bool UninstallKeyExists() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

std::vector<std::pair<std::wstring, RegistryValue>> UninstallValues() {
  std::vector<std::pair<std::wstring, RegistryValue>> values;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return values;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    BYTE data[4096];
    // RegEnumValueW overwrites both sizes with the lengths it found, so they are set again for
    // each value. There is room for names of 255 characters and 4096 bytes of data; any error ends
    // the list.
    DWORD nameLength = 256, size = sizeof(data), type = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
      break;
    RegistryValue value;
    value.type = type;
    // Copied by length, so zero bytes survive: a REG_SZ "ab" stored with its terminator gives 6
    // bytes.
    value.data.assign(reinterpret_cast<char*>(data), size);
    values.emplace_back(name, value);
  }
  RegCloseKey(key);
  return values;
}

DWORD UninstallSubkeyCount() {
  HKEY key;
  DWORD subkeys = 0;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return 0;
  // Counts direct subkeys only; subkeys stays 0 if the query fails.
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return subkeys;
}

// Whole: a test plants subkeys in it.
void DeleteUninstallKey() { RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey.c_str()); }

namespace {
const wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
}  // namespace

std::vector<std::wstring> LogonRemovalNames() {
  std::wstring base = kBaseName;
  // For a base name App: !App, !App2, !!App, !!App2 and App.
  return {L"!" + base, L"!" + base + L"2", L"!!" + base, L"!!" + base + L"2", base};
}

std::vector<std::pair<std::wstring, std::wstring>> LogonRemovals() {
  std::vector<std::pair<std::wstring, std::wstring>> found;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunOnceKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return found;
  std::vector<std::wstring> ours = LogonRemovalNames();
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    wchar_t command[4096] = L"";
    // Holds back one character: 8192 - 2 = 8190 bytes can be filled. As the buffer starts zeroed,
    // a command stored without a terminator still ends properly.
    DWORD nameLength = 256, size = sizeof(command) - sizeof(wchar_t), type = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                      reinterpret_cast<BYTE*>(command), &size) != ERROR_SUCCESS)
      break;
    // Compares whole names, case included, so values that other programs keep under RunOnce are
    // left out.
    for (const std::wstring& our : ours)
      if (our == name) found.push_back({name, command});
  }
  RegCloseKey(key);
  return found;
}

bool LogonRemovalExists() { return !LogonRemovals().empty(); }

std::wstring LogonRemoval() {
  std::vector<std::pair<std::wstring, std::wstring>> found = LogonRemovals();
  return found.empty() ? L"" : found[0].second;
}

void DeleteLogonValue(const std::wstring& name) {
  // The result is dropped: deleting a value that is not there counts as done.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunOnceKey, name.c_str());
}

void DeleteLogonRemoval() {
  for (const std::wstring& name : LogonRemovalNames()) DeleteLogonValue(name);
}

}  // namespace bench
