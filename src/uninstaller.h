// Removes the shortcuts, the uninstall entry and the install folder.
#pragma once

#include "exit_codes.h"

// Removes the install of installedProgram in installFolder over localAppData
// (main.cpp composed them once; each whole, or the empty string when it does
// not fit or its shell folder is not given, layout.h). Waits for the run lock
// first (run_lock.h). ExitFailed, before anything changes, when local
// app-data or a shortcut folder is not given. While the app is open (its
// browser holds the profile's lock file) it removes nothing, says so and
// gives ExitFailed. Otherwise it deletes both shortcuts and the entry at
// once and tells the user. Once the message is closed it looks at every file
// of the install folder: with one held without delete sharing (the app
// opened meanwhile, or a helper of its browser) it removes nothing, writes
// both shortcuts and the entry back as an install writes them, says the app
// is open and gives ExitFailed; else it removes the install folder's content
// itself, however deep, and starts a hidden interpreter that removes the
// installed program and the folder two seconds later, when this program has
// ended, unless an install has come in between (ExitDone). Only a folder is
// removed; paths that do not fit are left alone.
// silent: no message box; the look that follows the message comes at once.
ExitCode RunUninstall(const wchar_t* localAppData, const wchar_t* installFolder,
                      const wchar_t* installedProgram, bool silent);
