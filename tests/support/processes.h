// The program under test and the processes a test starts and waits for.
#pragma once

#include <windows.h>

#include <string>

namespace bench {

// The built VelmarinthQuorv.exe, as a Windows path.
std::wstring ProgramUnderTest();

// The same file as path (on drive C:) reached through drive Z:.
std::wstring OnDriveZ(const std::wstring& path);

// How long a wait for something that is to come goes on: far beyond what a
// slow, busy machine needs, since each wait ends as soon as it comes.
constexpr DWORD kPatienceMs = 60000;

// Starts commandLine exactly as given, in folder (null: the test's own).
// Without creation flags it shares the test's console, which a child of the
// program then inherits; DETACHED_PROCESS starts it as the shell does, with
// none, so that a console program it starts without CREATE_NO_WINDOW shows one.
PROCESS_INFORMATION Start(const std::wstring& commandLine, const wchar_t* folder = nullptr,
                          DWORD creationFlags = 0);
// The exit code, or STILL_ACTIVE after waitMs.
DWORD WaitExit(PROCESS_INFORMATION& process, DWORD waitMs = kPatienceMs);
// Command line with the program under test quoted, then tail.
std::wstring QuotedProgram(const std::wstring& program, const std::wstring& tail);

}  // namespace bench
