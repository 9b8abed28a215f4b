// The install record: what makes an installed program an install that the
// user and the platform see: a shortcut to the installed program on the
// desktop and in the Start menu, and the entry in the user's list of
// installed programs. The install writes it, the uninstall takes it, and an
// uninstall that backs out writes it again, all through these functions.
// (What removes the install folder after an uninstall: deferred_removal.h.)
#pragma once

// True when the shell gives both shortcut folders; changes nothing. A run
// asks it before its first change, so that it never stops half-way for it.
bool ShortcutFoldersGiven();

// Writes both shortcuts to installedProgram, working in installFolder, each
// whole beside its place and moved over it, then the entry, written over the
// one that stands (so an entry that offers the removal is there throughout),
// "DisplayName" last, and then whatever else the key holds deleted. A
// shortcut whose path does not fit, or whose place beside it is a folder, is
// left out. False when a shell folder is not given, or a shortcut not left
// out or a value of the entry could not be written; what was written stays,
// and a new write completes it. shortcutsMade, when given, gets the
// shortcuts written: 1 for the desktop's, 2 for the Start menu's, summed.
bool WriteInstallRecord(const wchar_t* installedProgram, const wchar_t* installFolder,
                        unsigned* shortcutsMade = nullptr);

// Deletes both shortcuts (and a shortcut left half-written beside them) and
// the entry's key whole; a shortcut of a folder the shell does not give stays.
void TakeInstallRecord();
