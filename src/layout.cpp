// Composes the per-user places every mode works with (InstallLayout), within their buffers.
#include "layout.h"

#include <windows.h>
#include <shlobj.h>

bool IsSameFileName(const wchar_t* a, const wchar_t* b) {
  return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

bool QueryShellFolder(int csidl, PathBuffer& folder) {
  folder[0] = L'\0';
  // Wine fails an empty User Shell Folders value (0x80070002) and leaves the
  // buffer empty; a failure may also leave it holding something.
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder)))
    folder[0] = L'\0';
  return folder[0] != L'\0';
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

bool ComposeInstallFolder(PathBuffer& installFolder) {
  PathBuffer localAppData;
  return QueryShellFolder(CSIDL_LOCAL_APPDATA, localAppData) &&
         FormatBounded(installFolder, PathCapacity,
                       InstallLayout::InstallFolderFormat, localAppData) >= 0;
}

bool ComposeOver(const wchar_t* format, const wchar_t* base, PathBuffer& path) {
  return FormatBounded(path, PathCapacity, format, base) >= 0;
}

bool ComposeInstalledProgram(const wchar_t* installFolder,
                             PathBuffer& installedProgram) {
  return ComposeOver(InstallLayout::InstalledProgramFormat, installFolder,
                     installedProgram);
}

bool ComposeProfileFolder(PathBuffer& profileFolder) {
  PathBuffer localAppData;
  return QueryShellFolder(CSIDL_LOCAL_APPDATA, localAppData) &&
         FormatBounded(profileFolder, PathCapacity,
                       InstallLayout::ProfileFolderFormat, localAppData) >= 0;
}

bool ComposeShortcut(int csidl, const wchar_t* format, PathBuffer& shortcut) {
  PathBuffer folder;
  if (!QueryShellFolder(csidl, folder)) {
    shortcut[0] = L'\0';
    return false;
  }
  return FormatBounded(shortcut, PathCapacity, format, folder) >= 0;
}

bool ComposeUninstallCommands(const wchar_t* installedProgram, CommandBuffer& uninstallCommand,
                              CommandBuffer& quietUninstallCommand) {
  return FormatBounded(uninstallCommand, CommandCapacity,
                       InstallLayout::UninstallCommandFormat, installedProgram) >= 0 &&
         FormatBounded(quietUninstallCommand, CommandCapacity,
                       InstallLayout::QuietUninstallCommandFormat, uninstallCommand) >= 0;
}
