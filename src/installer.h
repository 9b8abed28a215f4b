// Installs the running program for the current user, then opens the app.
#pragma once

// What makes an installed program a complete install: the desktop and the
// Start-menu shortcut to installedProgram, working in installFolder, and the
// uninstall entry. Written by an install, and by an uninstall that backs out.
void WriteShortcutsAndEntry(const wchar_t* installedProgram, const wchar_t* installFolder);

// Waits for the run lock first (run_lock.h) and holds it to the end, the
// app's start included. Returns the exit code: 0 once installed, 1 when the
// program could not be copied into place (then no shortcut, entry or launch
// follows, and an installed program that was there stays as it was). A path that does not fit
// its buffer fails the same way, before anything is written. Cancels the
// removal of an uninstall still waiting to run.
// silent: the same steps with no message box and no app start, for a
// deployment tool that reads the exit code.
int RunSetup(bool silent);
