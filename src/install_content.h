// The install folder's content, however deep: what tells that the app is
// open, and what the uninstall itself removes before the interpreter takes
// the rest. Walked through "\\?\" paths in one buffer, so no path of the tree
// is too long for it.
//
// Both walks pass over the two entries of the install folder that only the
// interpreter removes (the installed program, which may be the running
// program, and the removal mark; plain files of those names only), and enter
// no link: a link is removed as itself, and stops the walk where the platform
// would reach through it. A read-only file with a name elsewhere too (a hard
// link) stops it as well: its attribute is not the program's to change. An
// install folder that cannot be listed (none, or a file in its place) holds
// nothing to walk. Each walk lists each folder once, however deep.
#pragma once

// True when the app's browser holds the profile's lock file, as it does while
// its window is open (a sharing violation on opening it for deletion). A
// lock file that is missing, or that opens (left by a crash), says nothing is
// open. Looks at this one file only, whatever the profile holds.
bool AppHoldsItsLockFile(const wchar_t* installFolder);

// True when every file and folder below installFolder can be opened for
// deletion and would be taken by the removing walk. Changes nothing. False
// with the platform's error for the first that cannot: a sharing violation
// only when a process holds a file without delete sharing (not a folder).
bool InstallContentCanGo(const wchar_t* installFolder);

// Deletes every file and folder below installFolder but the two left to the
// interpreter. False, with the platform's error, when one could not be
// deleted; the walk stops there.
bool RemoveInstallContent(const wchar_t* installFolder);

// True when path is a link (a reparse point: a junction, a symbolic link, a
// mount point). The program writes nothing through one and walks into none.
bool IsLink(const wchar_t* path);

// Removes the link at path as itself, never what it points to; false when it
// could not, or when the platform would reach through it.
bool RemoveLink(const wchar_t* path);
