// The per-user places every mode works with, and the bounded formatter that
// composes every path and command line.
//
// Contract shared by every Compose* function: the result is true only when the
// whole text fits its buffer. On false the buffer holds the empty string, never
// a cut text: a cut path can name a parent folder or another file, so no caller
// acts on a buffer whose composition failed.
#pragma once

#include <wchar.h>

// Capacities in wide characters, the terminating NUL included.
enum : unsigned {
  PathCapacity = 260,     // every path and the uninstall command
  CommandCapacity = 4096  // the command lines that start a process
};

#define DISPLAY_NAME L"Velmarinth Quorv"
#define BASE_NAME L"VelmarinthQuorv"
#define PUBLISHER_NAME L"Velmarinth Quorv Productions"

namespace InstallLayout {
const wchar_t InstallFolderFormat[] = L"%s\\" BASE_NAME;
const wchar_t InstalledProgramFormat[] = L"%s\\" BASE_NAME L".exe";
// Over the install folder. The new copy is written here whole, then moved
// over the installed program in one step; no longer than the program's name,
// so it fits wherever the program fits.
const wchar_t PendingProgramFormat[] = L"%s\\" BASE_NAME L".new";
// Over the install folder: written by an uninstall before its removal starts,
// deleted by an install. The removal goes only while it is there. Shorter than
// the program's name, so it fits wherever an install fits.
#define REMOVAL_MARK L"uninstall.mark"
const wchar_t RemovalMarkFormat[] = L"%s\\" REMOVAL_MARK;
// Over the installed program: the mark a browser gives a downloaded file.
const wchar_t ZoneIdentifierFormat[] = L"%s:Zone.Identifier";
const wchar_t ProfileFolderFormat[] = L"%s\\" BASE_NAME L"\\profile";
// Over the profile folder: the app's browser holds it open, without delete
// sharing, for as long as its window is open.
const wchar_t LockFileFormat[] = L"%s\\lockfile";
const wchar_t ShortcutFormat[] = L"%s\\" DISPLAY_NAME L".lnk";
const wchar_t UninstallCommandFormat[] = L"\"%s\" /uninstall";
// Run with the local app-data folder as its current folder: it names the
// install folder relative to it, so no path ever reaches the interpreter. It
// contains no '%', so FormatBounded copies it as it stands.
const wchar_t RemovalCommand[] =
    L"cmd /c timeout /t 2 /nobreak >nul & if exist \"" BASE_NAME L"\\" REMOVAL_MARK
    L"\" rmdir /s /q \"" BASE_NAME L"\"";
const wchar_t UninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" BASE_NAME;
}  // namespace InstallLayout

using PathBuffer = wchar_t[PathCapacity];
using CommandBuffer = wchar_t[CommandCapacity];

// Writes format into destination with each "%s" replaced by the next argument,
// a wide string copied exactly ('%' and '\' in it are plain characters).
// Returns the number of characters written without the NUL, or -1 when the text
// does not fit capacity; then destination holds the empty string.
int FormatBounded(wchar_t* destination, unsigned capacity, const wchar_t* format,
                  ...);

// The current user's shell folder (a CSIDL_* value) at its present location.
// The empty string when the shell gives none.
void QueryShellFolder(int csidl, PathBuffer& folder);

// The full path of the running program; false when it does not fit.
bool ComposeOwnPath(PathBuffer& ownPath);

// "<local app-data>\VelmarinthQuorv", from a fresh shell-folder query.
bool ComposeInstallFolder(PathBuffer& installFolder);

// "<install folder>\VelmarinthQuorv.exe".
bool ComposeInstalledProgram(const wchar_t* installFolder,
                             PathBuffer& installedProgram);

// "<local app-data>\VelmarinthQuorv\profile", from a fresh shell-folder query.
bool ComposeProfileFolder(PathBuffer& profileFolder);

// "<shell folder csidl>\Velmarinth Quorv.lnk", from a fresh shell-folder query.
bool ComposeShortcut(int csidl, PathBuffer& shortcut);

// One of the InstallLayout formats over a path composed before (base).
bool ComposeOver(const wchar_t* format, const wchar_t* base, PathBuffer& path);
