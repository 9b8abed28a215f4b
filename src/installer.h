// Installs the running program for the current user, then opens the app.
#pragma once

// Waits for the run lock first (run_lock.h) and holds it to the end, the
// app's start included. Returns the exit code: 0 once installed whole, 1
// when the program could not be copied into place (then no shortcut, entry
// or launch follows, and an installed program that was there stays as it
// was), and 1 when the install record could not be written whole (a new run
// completes it). A path that does not fit its buffer, or a shell folder the
// platform does not give, fails as the copy does, before anything is
// written. Cancels the removal of an uninstall still waiting to run, now or
// at the next logon.
// silent: the same steps with no message box and no app start, for a
// deployment tool that reads the exit code.
int RunSetup(bool silent);
