// The install record: what makes an installed program an install that the
// user and the platform see: a shortcut to the installed program on the
// desktop and in the Start menu, and the entry in the user's list of
// installed programs. The install writes it, the uninstall takes it, and an
// uninstall that backs out writes it again, all through these functions.
// (What removes the install folder after an uninstall: deferred_removal.h.)
#pragma once

#include <windows.h>

#include "layout.h"

// The desktop folder, then the Start menu's programs folder.
enum : unsigned { ShortcutFolderCount = 2 };
using ShortcutFolders = PathBuffer[ShortcutFolderCount];

// Both shortcut folders, each asked of the shell once (QueryShellFolder,
// layout.h); false when either is not given. Changes nothing. A run asks it
// before its first change, so that it never stops half-way for it, and hands
// the folders to every write and take of the record.
bool QueryShortcutFolders(ShortcutFolders& folders);

// Writes both shortcuts, one in each of folders, to installedProgram, working
// in installFolder, each whole beside its place and moved over it, then the
// entry, written over the one that stands (so an entry that offers the
// removal is there throughout), "DisplayName" last, and then whatever else
// the key holds deleted. A shortcut whose path does not fit, or whose place
// beside it is a folder, is left out. False when a shortcut whose path fits or a value of the entry
// could not be written; what was written stays, and a new write completes
// it. shortcutsMade, when given, gets the shortcuts written: 1 for the
// desktop's, 2 for the Start menu's, summed.
bool WriteInstallRecord(const ShortcutFolders& folders, const wchar_t* installedProgram,
                        const wchar_t* installFolder, unsigned* shortcutsMade = nullptr);

// Sets the text value name of key to text, whole; false when it could not
// (the entry's values, the logon removal's).
bool SetText(HKEY key, const wchar_t* name, const wchar_t* text);

// Deletes both shortcuts in folders (and a shortcut left half-written beside
// them) and the entry's key whole.
void TakeInstallRecord(const ShortcutFolders& folders);
