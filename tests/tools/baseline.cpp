// The benchmark's yardstick: a GUI program with the program's own image
// settings that does only the unavoidable part of a run. "/message" shows the
// same installed message first; then it starts the same browser stand-in
// with a command line of the same shape, and exits. Built twice: without a C
// runtime, as the program is (entry point Start), and with the universal CRT's
// start-up code, as the program was before it had its own (WinMain).
#include <windows.h>

#include "routines.h"

static int Baseline(const wchar_t* commandLine) {
  if (ContainsText(commandLine, L"/message"))
    MessageBoxW(nullptr,
                L"Velmarinth Quorv is installed.\n\nA skull icon is now on your Desktop and in the "
                L"Start Menu. Click OK to open the app.",
                L"Velmarinth Quorv", MB_OK | MB_ICONINFORMATION);
  wchar_t commandLineOfBrowser[] =
      L"\"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe\" "
      L"--app=https://app.example.com/app --user-data-dir=\"C:\\baseline\\profile\" "
      L"--window-size=1200,850";
  STARTUPINFOW startupInfo = {};
  startupInfo.cb = sizeof(startupInfo);
  PROCESS_INFORMATION processInfo = {};
  if (CreateProcessW(nullptr, commandLineOfBrowser, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startupInfo, &processInfo)) {
    CloseHandle(processInfo.hProcess);
    CloseHandle(processInfo.hThread);
  }
  return 0;
}

extern "C" [[noreturn]] void Start() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  ExitProcess(static_cast<UINT>(Baseline(GetCommandLineW())));
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Baseline(GetCommandLineW()); }
