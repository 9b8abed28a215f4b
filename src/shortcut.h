// Writes one shell shortcut (.lnk) through the shell's own link object.
#pragma once

// Saves linkPath as a shortcut that starts targetPath, with no arguments, in
// workingFolder, showing targetPath's first icon. COM is initialised and
// uninitialised around the call; success or failure is not reported.
void CreateShortcut(const wchar_t* linkPath, const wchar_t* targetPath,
                    const wchar_t* workingFolder);
