// Composes the per-user places every mode works with (InstallLayout), within their buffers.
#include "layout.h"

#include <windows.h>
#include <shlobj.h>

bool IsSameFileName(const wchar_t* a, const wchar_t* b) {
  // CompareStringOrdinal returns 0 when it fails, which is not CSTR_EQUAL, so a failed comparison
  // counts as two different names. Only the text is compared: a short 8.3 path and the long path
  // of one file come out different.
  return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

// A full path as the shell may give one: a drive's ("C:\" or "C:/"), or a
// share's or a device's ("\\") when shares are taken; and no component ending
// in a dot or a blank, but "." and "..", which the full path takes.
static bool IsOneFolder(const wchar_t* path, bool sharesTaken) {
  bool drive = path[0] != L'\0' && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  if (!drive && !(sharesTaken && path[0] == L'\\' && path[1] == L'\\')) return false;
  const wchar_t* component = path;
  for (const wchar_t* at = path;; ++at) {
    if (*at == L'\\' || *at == L'/' || *at == L'\0') {
      unsigned length = static_cast<unsigned>(at - component);
      bool dots = length <= 2 && component[0] == L'.' && component[length - 1] == L'.';
      if (length > 0 && !dots && (at[-1] == L'.' || at[-1] == L' ')) return false;
      if (*at == L'\0') return true;
      component = at + 1;
    }
  }
}

bool QueryShellFolder(int csidl, PathBuffer& folder) {
  PathBuffer given;
  // Wine fails an empty User Shell Folders value (0x80070002) and leaves the
  // buffer empty; a failure may also leave it holding something.
  DWORD length = 0;
  if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, given)) &&
      IsOneFolder(given, csidl != CSIDL_LOCAL_APPDATA))
    length = GetFullPathNameW(given, PathCapacity, folder, nullptr);
  // A drive's root is no folder of the user's: a composition over it would
  // spell two separators in a row.
  if (length >= PathCapacity || length <= 3)
    length = 0;
  else if (folder[length - 1] == L'\\')
    --length;
  folder[length] = L'\0';
  return length != 0;
}

bool ComposeOwnPath(PathBuffer& ownPath) {
  DWORD length = GetModuleFileNameW(nullptr, ownPath, PathCapacity);
  // A path that does not fit comes back cut, with the full capacity as length.
  if (length == 0 || length >= PathCapacity) {
    ownPath[0] = L'\0';
    return false;
  }
  return true;
}

bool ComposeOver(const wchar_t* format, const wchar_t* base, PathBuffer& path) {
  if (base[0] == L'\0') {
    path[0] = L'\0';
    return false;
  }
  return FormatBounded(path, PathCapacity, format, base) >= 0;
}

bool ComposeUninstallCommands(const wchar_t* installedProgram, CommandBuffer& uninstallCommand,
                              CommandBuffer& quietUninstallCommand) {
  if (FormatBounded(uninstallCommand, CommandCapacity, InstallLayout::UninstallCommandFormat,
                    installedProgram) >= 0 &&
      FormatBounded(quietUninstallCommand, CommandCapacity,
                    InstallLayout::QuietUninstallCommandFormat, uninstallCommand) >= 0)
    return true;
  uninstallCommand[0] = quietUninstallCommand[0] = L'\0';
  return false;
}
