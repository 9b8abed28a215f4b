// Installs the running program for the current user, then opens the app.
#pragma once

#include "exit_codes.h"

// Installs ownPath as installedProgram in installFolder (main.cpp composed
// them once; each whole, or the empty string when it does not fit or its
// shell folder is not given, layout.h). Waits for the run lock first
// (run_lock.h) and holds it to the end, the app's start included.
// ExitDone once installed whole. ExitFailed when the program could not be
// copied into place (then no shortcut, entry or launch follows, and an
// installed program that was there stays as it was), and when the install
// record could not be written whole (a new run completes it). An empty path,
// a shortcut folder the platform does not give, or an install folder that is
// a link fails as the copy does, before anything is written. Cancels the
// removal of an uninstall still waiting to run, now or at the next logon.
// silent: the same steps with no message box and no app start, for a
// deployment tool that reads the exit code.
ExitCode RunSetup(const wchar_t* ownPath, const wchar_t* installFolder,
                  const wchar_t* installedProgram, bool silent);
