// The install folder's content, however deep: what tells that the app is
// open, and what the uninstall itself removes before the interpreter takes
// the rest. Walked through "\\?\" paths in one buffer, so no path of the tree
// is too long for it.
//
// Both walks pass over the two entries of the install folder that only the
// interpreter removes (the installed program, which may be the running
// program, and the removal mark), and walk into no link to another folder: a
// link is removed as itself. An install folder that cannot be listed (none, or
// a file in its place) holds nothing to walk. Each walk lists each folder
// once, however deep.
#pragma once

// True when the app's browser holds the profile's lock file, as it does while
// its window is open (a sharing violation on opening it for deletion). A
// lock file that is missing, or that opens (left by a crash), says nothing is
// open. Looks at this one file only, whatever the profile holds.
bool AppHoldsItsLockFile(const wchar_t* installFolder);

// True when every file below installFolder can be opened for deletion: no
// process holds one without delete sharing. Changes nothing.
bool InstallContentCanGo(const wchar_t* installFolder);

// Deletes every file and folder below installFolder but the two left to the
// interpreter. False when one could not be deleted; the walk stops there.
bool RemoveInstallContent(const wchar_t* installFolder);
