// Removes the shortcuts, the uninstall entry and the install folder.
#pragma once

// Returns the exit code. While the app is open (its browser holds the profile's
// lock file) it removes nothing, says so and returns 1. Otherwise it deletes
// both shortcuts and the entry at once, tells the user, and once the message
// is closed starts a hidden interpreter that removes the install folder two
// seconds later, when this program has ended, unless an install has come in
// between. Only a folder is removed; paths that do not fit are left alone.
// A lock file path that does not fit is not checked: no install fits there.
int RunUninstall();
