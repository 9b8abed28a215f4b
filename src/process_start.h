// Starting another program: the browser, the removal's interpreter.
#pragma once

#include <windows.h>

// A start the platform refuses is tried again, the shell's as a program's:
// Wine has refused one now and then (FALSE, as for a child that ended before
// its start was done).
enum : unsigned { StartAttempts = 3, StartRetryMilliseconds = 500 };

// Starts commandLine (application: the program, or null to take it from the
// command line) with no inherited handles and flags, in folder (null: this
// process's), tried StartAttempts times; both of its handles are closed.
// False when every attempt was refused or the command line does not fit.
bool StartProcess(const wchar_t* application, const wchar_t* commandLine, DWORD flags,
                  const wchar_t* folder);
