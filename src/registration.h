// The entry in the current user's list of installed programs.
#pragma once

// Writes HKCU\<InstallLayout::UninstallKey> for installedProgram: its six
// values, then the build's DisplayVersion and the QuietUninstallString.
// Writes nothing when the key cannot be created, or when the uninstall
// command would not fit: a cut command would run something else. The quiet
// command, the longer one, is left out alone when only it does not fit.
void RegisterUninstallEntry(const wchar_t* installedProgram);
