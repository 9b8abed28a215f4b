// Writes one shell shortcut (.lnk) through the shell's own link object.
#pragma once

// Saves a shortcut that starts targetPath, with no arguments, in
// workingFolder, showing targetPath's first icon: whole at pendingLink first,
// then moved over linkPath in one step, so that a shortcut standing there is
// replaced only by a whole one. COM is initialised and uninitialised around
// the call. pendingLink is made new: a file standing there is deleted by its
// name, never written into. False when the shortcut is not at linkPath; a
// pendingLink left by a failed save is deleted.
bool CreateShortcut(const wchar_t* linkPath, const wchar_t* pendingLink, const wchar_t* targetPath,
                    const wchar_t* workingFolder);
