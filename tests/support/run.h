// One whole run of the program: started, its message box (if one comes)
// answered, its exit waited for.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "message_boxes.h"

namespace bench {

struct RunOutcome {
  bool started = false;
  MessageBoxSeen box;           // window is null when no box came
  bool launchedBeforeClose = false;  // a browser start was logged while the box was open
  DWORD exitCode = STILL_ACTIVE;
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
RunOutcome AnswerAndWait(PROCESS_INFORMATION& process, CloseBy how = CloseBy::OkButton);

}  // namespace bench
