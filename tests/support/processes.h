// The program under test and the processes a test starts and waits for.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "../../src/deferred_removal.h"

namespace bench {

// The built program under test (BENCH_PROGRAM), as a Windows path.
std::wstring ProgramUnderTest();

// The same file as path (on drive C:) reached through drive Z:.
std::wstring OnDriveZ(const std::wstring& path);
// The Unix path of this bench's drive C: (no slash at its end). Each test
// runs in a prefix of its own, a copy made for it, which names itself in
// C:\bench\bench-prefix (tests/bench/with-copy writes it).
std::wstring DriveCOnUnix();

// How long a wait for something that is to come goes on: far beyond what a
// slow, busy machine needs, since each wait ends as soon as it comes.
constexpr DWORD kPatienceMs = 60000;

// The delay an uninstall's interpreter waits before it removes the install
// folder: the program's own constant.
constexpr DWORD kRemovalDelayMs = RemovalDelaySeconds * 1000;

// True while a process of one of programs (file names, any letter case) runs
// on the bench. A bench that cannot list its processes fails the test.
bool AnyRunning(std::initializer_list<const wchar_t*> programs);

// Waits until every removal an uninstall handed over has run: no interpreter
// (cmd.exe) and nothing it runs (timeout.exe) is left on the bench. Past it,
// a removal that was to strike has struck, however slow the machine; one that
// still runs kRemovalDelayMs + kPatienceMs after the call fails the test.
void WaitForRemovalsToEnd();

// A process the bench started, or why it could not start it: started is
// false and startError is CreateProcessW's last error when every try was
// refused. refusals holds the error of each try that was refused.
struct Process : PROCESS_INFORMATION {
  bool started = false;
  DWORD startError = 0;
  std::vector<DWORD> refusals;
};

// The exit code a run that never started is given: never STILL_ACTIVE, so
// that it cannot read as a program that did not end.
constexpr DWORD kNeverStarted = 0xFFFFFFFFu;

// How often and how far apart a start the platform refuses is tried.
constexpr int kStartTries = 5;
constexpr DWORD kStartRetryMs = 500;

// Starts commandLine exactly as given, in folder (null: the test's own).
// Without creation flags it shares the test's console, which a child of the
// program then inherits; DETACHED_PROCESS starts it as the shell does, with
// none, so that a console program it starts without CREATE_NO_WINDOW shows one.
// A refused start is tried again, kStartTries in all, each refusal printed
// with its error; refused every time, it is a failure of the test, with the
// error (the program never ran: nothing it does is retried). program, when
// given, is the file to run, and commandLine need not name it the way the
// platform would find it (an unquoted name with blanks, an empty name).
Process Start(const std::wstring& commandLine, const wchar_t* folder = nullptr,
              DWORD creationFlags = 0, const wchar_t* program = nullptr);
// Called after each refused try, before the wait; null unless a test of the
// bench itself sets it.
extern void (*afterRefusedStart)(int attempt);
// "error 2 (The system cannot find the file specified.)"
std::string ErrorText(DWORD error);
// The exit code, STILL_ACTIVE after waitMs (it still runs), or kNeverStarted.
DWORD WaitExit(PROCESS_INFORMATION& process, DWORD waitMs = kPatienceMs);
// Command line with the program under test quoted, then tail.
std::wstring QuotedProgram(const std::wstring& program, const std::wstring& tail);

// A path on drive C: as the Unix side names it, in double quotes.
std::wstring QuotedUnixPath(const std::wstring& path);
// Runs the bench's Unix script tests/bench/<script> with arguments (Unix
// paths and words), done's Unix path after them, and waits until the script
// has made the file done (a path on drive C:), which it deletes then: Wine
// neither waits for a Unix program nor gives its exit code back, so the test
// reads the outcome off the file system. A script that did not start or never
// finished is a failure of the bench.
void RunUnixHelper(const std::wstring& script, const std::wstring& arguments,
                   const std::wstring& done);

}  // namespace bench
