// The killer: runs the program under the platform's debugging interface and
// stops it with TerminateProcess, as the task manager, a logoff or a power
// cut does, just before one of the steps with which it changes something.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "processes.h"

namespace bench {

// A changing step: a call the program's image makes to a function that
// changes files, the registry, processes or the screen (CreateFileW only
// when it may create), every WriteFile whoever calls it (the shell's writer
// of a shortcut and the copy write through it), and a message box standing
// open, the user reading it, as a step of its own.
struct ChangingStep {
  std::string function;  // "DeleteFileW", "box open", ...
  std::wstring detail;   // its path, value name or command line; the box's text
};

// A start the platform refuses is tried again as bench::Start tries it;
// refused every time, started is false and the test has failed with it.
struct KilledRun {
  bool started = false;
  DWORD startError = 0;
  std::vector<ChangingStep> steps;  // those reached, the one it was stopped before last
  bool killed = false;              // stopped before step killAt, not ended by itself
  DWORD exitCode = 0;               // when it ended by itself; kNeverStarted if never started
  std::string benchFault;           // not empty: the killer itself failed, with why
};

struct KillOptions {
  // Every process the program starts, and every one they start, followed
  // too: their steps (each counted from its own image) go into one count
  // with the program's, the run lasts until the last of them has ended, and
  // a stop ends them all, as a logoff does.
  bool followStarted = false;
  // Called once the program itself has ended, its followed processes still
  // running (a logon deletes a '!' value then).
  std::function<void()> whenProgramEnds;
  // When given, the run is stopped just before the first step it answers
  // true for too (the interpreter's removal, whatever number that step has).
  std::function<bool(const ChangingStep&)> killBefore;
};

// Runs commandLine and stops it just before its killAt-th changing step
// (counted from 1; 0 never stops it). Every message box is answered with OK
// except the one whose open stand is step killAt.
KilledRun RunAndKillBefore(const std::wstring& commandLine, size_t killAt,
                           const KillOptions& options = {});

// "DeleteFileW C:\...": one line for a failing case's message.
std::string Describe(const ChangingStep& step);

}  // namespace bench
