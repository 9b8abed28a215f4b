// One whole run of the program: started, its message box (if one comes)
// answered, its exit waited for.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "message_boxes.h"
#include "processes.h"

namespace bench {

// A run the bench could not start has started false, the start's error in
// startError (the test has failed with it already) and kNeverStarted as its
// exit code; STILL_ACTIVE means the program ran and did not end.
struct RunOutcome {
  bool started = false;
  DWORD startError = 0;
  MessageBoxSeen box;                // window is null when no box came
  bool launchedBeforeClose = false;  // a browser start was logged while the box was open
  DWORD exitCode = kNeverStarted;
  // RunUnattended: every window the process showed, as "class 'title'".
  std::vector<std::wstring> windowsShown;
};
RunOutcome Run(const std::wstring& commandLine, const wchar_t* folder = nullptr,
               CloseBy how = CloseBy::OkButton);
// A run with nobody at the screen: nothing is answered. Any window the
// process shows is recorded (a message box is then closed, so that the run
// can end); the exit is waited for.
RunOutcome RunUnattended(const std::wstring& commandLine);
// The same for a process started already.
RunOutcome AnswerAndWait(Process& process, CloseBy how = CloseBy::OkButton);

}  // namespace bench
