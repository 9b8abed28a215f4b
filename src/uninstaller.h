// Removes the shortcuts, the uninstall entry and the install folder.
#pragma once

// Returns the exit code. Waits for the run lock first (run_lock.h). While the
// app is open (its browser holds the profile's lock file) it removes nothing,
// says so and returns 1. Otherwise it deletes both shortcuts and the entry at
// once and tells the user. Once the message is closed it looks at every file
// of the install folder: with one held without delete sharing (the app opened
// meanwhile, or a helper of its browser) it removes nothing, writes both
// shortcuts and the entry back as an install writes them, says the app is
// open and returns 1; else it removes the install folder's content itself,
// however deep, and starts a hidden interpreter that removes the installed
// program and the folder two seconds later, when this program has ended,
// unless an install has come in between. Only a folder is removed; paths that
// do not fit are left alone.
// silent: no message box; the look that follows the message comes at once.
int RunUninstall(bool silent);
