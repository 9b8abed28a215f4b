// The per-user places every mode works with, composed by the bounded
// formatter (routines.h).
//
// Contract shared by QueryShellFolder and every Compose* function: the result
// is true only when the whole text fits its buffer. On false the buffer holds
// the empty string, never a cut text: a cut path can name a parent folder or
// another file. A composition over an empty base fails too, so a place whose
// folder is not given is empty, however many compositions lie between.
#pragma once

#include "routines.h"

#include "app_settings.h"

// Capacities in wide characters, the terminating NUL included.
enum : unsigned {
  PathCapacity = 260,       // every path
  CommandCapacity = 4096,   // the command lines: a process's start, the entry's commands
  LongPathCapacity = 32768  // a "\\?\" path, the longest the file system takes
};

// DISPLAY_NAME, BASE_NAME and PUBLISHER_NAME are build settings
// (cmake/AppSettings.cmake): no '%' in the display name, and only letters,
// digits, '-' and '_' in the base name, so both stand inside the formats and
// the removal command as they are.

namespace InstallLayout {
// One copy of each in the image: a literal is one copy per source file.
inline constexpr wchar_t DisplayName[] = DISPLAY_NAME;
inline constexpr wchar_t PublisherName[] = PUBLISHER_NAME;
inline constexpr wchar_t InstallFolderFormat[] = L"%s\\" BASE_NAME;
inline constexpr wchar_t InstalledProgramFormat[] = L"%s\\" BASE_NAME L".exe";
// A name alone is the end of its format, after "%s\": one copy of the text.
inline constexpr unsigned NameAfterFolder = 3;
inline constexpr const wchar_t* InstalledProgramName = InstalledProgramFormat + NameAfterFolder;
static_assert(InstalledProgramFormat[0] == L'%' && InstalledProgramFormat[1] == L's' &&
              InstalledProgramFormat[NameAfterFolder - 1] == L'\\');
// Over the install folder. The new copy is written here whole, then moved
// over the installed program in one step; as long as the program's name, so
// it fits exactly where the program fits.
inline constexpr wchar_t PendingProgramFormat[] = L"%s\\" BASE_NAME L".new";
static_assert(sizeof(PendingProgramFormat) == sizeof(InstalledProgramFormat));
// Over the install folder: the removal mark (deferred_removal.h). Shorter
// than the program's name, so it fits wherever an install fits.
inline constexpr wchar_t RemovalMarkFormat[] = L"%s\\uninstall.mark";
inline constexpr const wchar_t* RemovalMarkName = RemovalMarkFormat + NameAfterFolder;
static_assert(RemovalMarkFormat[0] == L'%' && RemovalMarkFormat[1] == L's' &&
              RemovalMarkFormat[NameAfterFolder - 1] == L'\\');
// Over the installed program: the mark a browser gives a downloaded file.
inline constexpr wchar_t ZoneIdentifierFormat[] = L"%s:Zone.Identifier";
// Over the install folder.
inline constexpr wchar_t ProfileFolderFormat[] = L"%s\\profile";
// After the install folder: the app's browser holds this file, shared for
// reading only, while its window is open. No '%', so FormatBounded copies it.
inline constexpr wchar_t LockFileBelowInstallFolder[] = L"\\profile\\lockfile";
inline constexpr wchar_t ShortcutFormat[] = L"%s\\" DISPLAY_NAME L".lnk";
// Over a shortcut's folder: the shortcut is saved here whole, then moved over
// its place in one step. As long as the shortcut's name, so it fits wherever
// the shortcut fits.
inline constexpr wchar_t PendingShortcutFormat[] = L"%s\\" DISPLAY_NAME L".new";
inline constexpr wchar_t UninstallCommandFormat[] = L"\"%s\" /uninstall";
// Over the uninstall command: what deployment tools and the package manager
// run to remove it with nobody at the screen.
inline constexpr wchar_t QuietUninstallCommandFormat[] = L"%s /silent";
// The switches the two commands pass, which the command line is read for:
// the ends of their formats, one copy of each text.
inline constexpr const wchar_t* UninstallSwitch = UninstallCommandFormat + 5;
inline constexpr const wchar_t* SilentSwitch = QuietUninstallCommandFormat + 3;
static_assert(UninstallSwitch[-1] == L' ' && UninstallSwitch[0] == L'/' &&
              UninstallSwitch[1] == L'u');
static_assert(SilentSwitch[-1] == L' ' && SilentSwitch[0] == L'/' && SilentSwitch[1] == L's');
// Held by an install or an uninstall from its first step to its last; one of
// the user's session, so that runs of every copy of the program meet on it.
inline constexpr wchar_t RunLockName[] = L"Local\\" BASE_NAME;
inline constexpr wchar_t UninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" BASE_NAME;
// The logon removal's values under this key (deferred_removal.h): two pairs,
// the program's value and beside it the empty folder's.
inline constexpr wchar_t RunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr wchar_t LogonFolderRemovalNames[][sizeof(BASE_NAME) / sizeof(wchar_t) + 3] = {
    L"!!" BASE_NAME, L"!!" BASE_NAME L"2"};
// Each program value's name is the end of its pair's folder value name, and
// the one an earlier version wrote, without the '!', the end of the first:
// one copy of the text.
inline constexpr const wchar_t* LogonRemovalNames[] = {LogonFolderRemovalNames[0] + 1,
                                                       LogonFolderRemovalNames[1] + 1};
static_assert(LogonFolderRemovalNames[0][0] == L'!' && LogonFolderRemovalNames[0][1] == L'!' &&
              LogonFolderRemovalNames[0][2] != L'!');
}  // namespace InstallLayout

using PathBuffer = wchar_t[PathCapacity];
using CommandBuffer = wchar_t[CommandCapacity];

// True when a and b are one name as the file system compares names: without
// regard to case over all of Unicode (a C runtime's _wcsicmp folds only A-Z).
bool IsSameFileName(const wchar_t* a, const wchar_t* b);

// The current user's shell folder (a CSIDL_* value) at its present location,
// in the one spelling every call is given, plain or under "\\?\": made full
// by the platform ('/' as '\', "." and ".." taken, doubled separators as one)
// and without a separator at its end. False, with the empty string, when the
// shell gives none (its call fails: an offline redirected folder, an empty
// setting; or it answers nothing), or one that would name two folders: not
// a full path (a drive's, or for the shortcut folders also a share's), or a
// component ending in a dot or a blank, which plain calls drop and "\\?\"
// keeps. Local app-data is a drive's path only: the removal's interpreter
// stands there, and cmd refuses a share as its current folder.
bool QueryShellFolder(int csidl, PathBuffer& folder);

// The full path of the running program; false when it does not fit.
bool ComposeOwnPath(PathBuffer& ownPath);

// The entry's two commands for installedProgram: "\"<program>\" /uninstall"
// and that with " /silent". Whenever the installed program's path fits its
// own buffer, both fit theirs.
bool ComposeUninstallCommands(const wchar_t* installedProgram, CommandBuffer& uninstallCommand,
                              CommandBuffer& quietUninstallCommand);

// One of the InstallLayout formats over a place composed before (base): over
// local app-data the install folder, over that the installed program, ...
bool ComposeOver(const wchar_t* format, const wchar_t* base, PathBuffer& path);
