// The entry in the current user's list of installed programs.
#pragma once

// Writes HKCU\<InstallLayout::UninstallKey> with its six values for
// installedProgram. Writes nothing when the key cannot be created, or when the
// uninstall command would not fit: a cut command would run something else.
void RegisterUninstallEntry(const wchar_t* installedProgram);
