// Readers for what the program writes: its shortcuts, through the shell's
// own link object, and its uninstall entry, value by value.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace bench {

struct ShortcutSeen {
  bool loaded = false;
  std::wstring target, arguments, workingFolder, description, iconPath;
  int iconIndex = -1;
};
ShortcutSeen ReadShortcut(const std::wstring& linkPath);

struct RegistryValue {
  DWORD type = REG_NONE;
  std::string data;  // exactly the bytes stored
};
bool UninstallKeyExists();
// Every value of the uninstall key, by name, in enumeration order.
std::vector<std::pair<std::wstring, RegistryValue>> UninstallValues();
DWORD UninstallSubkeyCount();  // 0 when there is no key
void DeleteUninstallKey();

// The logon removal: the program's values under the user's RunOnce key (two
// pairs, each a program's value and a folder value, all four names beginning
// with '!', and an earlier version's without it).
std::vector<std::wstring> LogonRemovalNames();
// Those there, name and command, in the order the registry lists them.
std::vector<std::pair<std::wstring, std::wstring>> LogonRemovals();
bool LogonRemovalExists();
std::wstring LogonRemoval();  // the first one's command; empty when there is none
void DeleteLogonValue(const std::wstring& name);
void DeleteLogonRemoval();  // all of them

}  // namespace bench
