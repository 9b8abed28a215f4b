// The install folder's content, however deep: what tells that the app is
// open, and what the uninstall itself removes before the interpreter takes
// the rest. Walked through the install folder's handle, held meanwhile: each
// folder is opened through the one above it and listed through its own
// handle, so no path is composed and none is too long.
//
// Both walks pass over the two entries of the install folder that only the
// interpreter removes (the installed program, which may be the running
// program, and the removal mark; plain files of those names only), and enter
// no link: a link is removed as itself, and stops the walk where the platform
// would reach through it; so does a folder that is no longer the one listed
// (swapped for a link meanwhile). A read-only file with a name
// elsewhere too (a hard link) stops it as well: its attribute is not the
// program's to change. Each walk lists each folder once, however deep.
#pragma once

#include <windows.h>

// The install folder opened as itself, without delete sharing (it cannot be
// moved away meanwhile on Windows; on Wine a Unix rename still moves it, and
// the walks go on in the folder held), for the walks below. Invalid when
// installFolder is no plain folder (none, a file, a link), or was swapped
// while it was opened; the walks then fail with ERROR_ACCESS_DENIED.
HANDLE HoldInstallFolder(const wchar_t* installFolder);

// True when path names the folder held, and is no link.
bool IsHeldAt(HANDLE folder, const wchar_t* path);

// True when the app's browser holds the profile's lock file, as it does while
// its window is open (a sharing violation on opening it for deletion). A
// lock file that is missing, or that opens (left by a crash), says nothing is
// open. Looks at this one file only, whatever the profile holds.
bool AppHoldsItsLockFile(HANDLE installFolder);

// True when every file and folder below installFolder can be opened for
// deletion and would be taken by the removing walk. Changes nothing. False
// with the platform's error for the first that cannot: a sharing violation
// only when a process holds a file without delete sharing (not a folder).
bool InstallContentCanGo(HANDLE installFolder);

// Deletes every file and folder below installFolder but the two left to the
// interpreter. False, with the platform's error, when one could not be
// deleted (the walk stops there), or when the folder holds anything else
// afterwards (ERROR_DIR_NOT_EMPTY: a deletion the platform did not do, as
// Wine does not where a folder above was swapped for a link).
bool RemoveInstallContent(HANDLE installFolder);

// True when path is a link (a reparse point: a junction, a symbolic link, a
// mount point). The program writes nothing through one and walks into none.
bool IsLink(const wchar_t* path);

// Removes whatever stands at path, as the removing walk takes an entry: a
// file (a read-only one only with no second name), a link as itself (never
// what it points to), a folder with all it holds, walked through its handle,
// entered only when path names it and is no link. The folder above is the
// caller's to hold, so that it cannot be swapped meanwhile (on Windows).
// True when it removed it; false, with the platform's error, when nothing
// was there, when it could not (what the walk met before stays gone), or
// when the platform would reach through a link.
bool RemoveAt(const wchar_t* path);
