// The deferred removal: what takes the install folder once an uninstall has
// ended, and what finishes it when a run is cut short (a logoff, a crash, the
// task manager), however often in a row.
//
// The installed program cannot remove its own file or folder while it runs,
// so an uninstall hands that over, in this order:
//  1. The logon removal, under the user's RunOnce key, written before anything
//     is taken: a pair of values, the quiet uninstall command (the program's
//     value) and beside it the folder value, a cmd that removes the install
//     folder only if it is empty (rmdir without /s), naming it through the
//     environment (LOCALAPPDATA) with delayed expansion, so no character of a
//     user's path is parsed (but Wine's cmd expands a %NAME% in it once more;
//     without /s that takes at most an empty folder of its name elsewhere).
//     Their names begin with '!': the platform deletes
//     such a value only after its command has run, so a logon cut short leaves
//     it for the next. Two pairs: an uninstall run by the platform writes the
//     pair it was not started from, so that the platform's deletion of the
//     other (the folder value too, run while the folder still held the
//     program), when the run ends, leaves one.
//  2. The removal mark, made new in the install folder: the interpreter takes
//     the folder only while it is there.
//  3. The interpreter, cmd with /d (no AutoRun) by its full system path,
//     started hidden in the local app-data folder (it names the install
//     folder by its fixed name only, so no character of a user's path reaches
//     it: cmd expands %NAME% even inside quotes, and Wine's cmd splits on &
//     there). It waits its delay (RemovalDelaySeconds) for the program to end (the system's
//     timeout by full path), then, only if the mark is still there, deletes
//     the mark, then the folder, and once the folder is gone the four logon
//     values (the system's reg by full path).
// Each state a cut leaves is finished by the next logon: the program and the
// mark, or the program alone, by the program's value (a whole uninstall
// again); the empty folder an interpreter cut inside its rmdir leaves (after
// the program's file, the mark gone before), by the folder value; nothing at
// all but logon values (the program's finds no program, the folder value no
// folder; the next install deletes them).
//
// The cancel, by every install and by an uninstall that backs out: the logon
// values, then the mark. The values first: they start a removal at any later
// logon, while the mark lets only a removal already under way take the folder
// within seconds; a cancel cut short between the two leaves at most the
// short-lived one.
#pragma once

#include <windows.h>

// How long the interpreter waits, in seconds, for the program to end before
// it takes the folder: the number the command line gives timeout, and the
// one every wait that must outlast it is reckoned from.
#define REMOVAL_DELAY_SECONDS 2
inline constexpr unsigned RemovalDelaySeconds = REMOVAL_DELAY_SECONDS;

// An earlier uninstall's interpreter checks for the mark its delay after
// its start and then takes the folder, this run's mark with it: waits, a few
// seconds at most, until no mark is there.
void WaitForEarlierRemoval(const wchar_t* removalMark);

// Writes the logon removal for installedProgram, the program's value, then
// its pair's folder value; false when either could not be written.
bool WriteLogonRemoval(const wchar_t* installedProgram);

// The removal mark at removalMark, made new in installFolder, held (so that
// it cannot be swapped meanwhile): whatever has its name is removed first as
// the uninstall's walk would (a folder with what it holds, a link as itself)
// and the mark created only where nothing is, so no other file is ever
// written into. Made only inside a folder. False when it could not be made.
bool WriteRemovalMark(HANDLE installFolder, const wchar_t* removalMark);

// Starts the interpreter in localAppData, tried again when the platform
// refuses the start. False when it could not be started; then nothing is
// handed over.
bool HandOverRemoval(const wchar_t* localAppData);

// Deletes the four logon values (an earlier version's too), then the mark.
void CancelRemoval(const wchar_t* removalMark);
