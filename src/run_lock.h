// One install or uninstall at a time among all of the user's runs: each holds
// the run lock from its first step to its last. Opening the app takes none.
#pragma once

#include <windows.h>

// Waits for as long as another install or uninstall holds the run lock, then
// holds it. A lock whose run died without letting go is taken over. Null when
// the lock cannot be made; the run then goes on without it.
HANDLE WaitForRunLock();

// Lets the next waiting run go on.
void ReleaseRunLock(HANDLE runLock);
