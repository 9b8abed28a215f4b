// One whole run of the program: started, its message box (if one comes)
// answered, its exit waited for.
#pragma once

#include <windows.h>

#include <string>

#include "message_boxes.h"
#include "processes.h"

namespace bench {

// A run the bench could not start has started false, the start's error in
// startError (the test has failed with it already) and kNeverStarted as its
// exit code; STILL_ACTIVE means the program ran and did not end.
struct RunOutcome {
  bool started = false;
  DWORD startError = 0;
  MessageBoxSeen box;           // window is null when no box came
  bool launchedBeforeClose = false;  // a browser start was logged while the box was open
  DWORD exitCode = kNeverStarted;
};
RunOutcome Run(const std::wstring& commandLine, const wchar_t* folder = nullptr,
               CloseBy how = CloseBy::OkButton);
// The same for a process started already.
RunOutcome AnswerAndWait(Process& process, CloseBy how = CloseBy::OkButton);

}  // namespace bench
