// Removes the shortcuts, the uninstall entry and the install folder.
#pragma once

// Deletes both shortcuts and the entry at once, tells the user, and once the
// message is closed starts a hidden interpreter that removes the install
// folder two seconds later, when this program has ended. Paths that do not
// fit are left alone.
void RunUninstall();
