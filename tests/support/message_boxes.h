// The message-box driver: finds the program's boxes, reads their caption,
// text and icon, and closes them as a user would.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace bench {

enum class BoxIcon { None, Information, Error, Warning, Question, Unknown };
struct MessageBoxSeen {
  HWND window = nullptr;
  std::wstring caption, text;
  BoxIcon icon = BoxIcon::None;
};
// Waits for a message box captioned with the display name (kDisplayName), of the process
// processId when it is not 0; window is null when none appeared within waitMs.
MessageBoxSeen WaitForMessageBox(DWORD waitMs = 60000, DWORD processId = 0);
bool MessageBoxOpen(DWORD processId = 0);
enum class CloseBy { OkButton, EscapeKey, CloseButton };
void CloseMessageBox(HWND box, CloseBy how = CloseBy::OkButton);
void CloseEveryMessageBox();
const char* IconName(BoxIcon icon);
// Every visible top-level window, as a user would see it.
std::vector<HWND> VisibleWindows();
// The visible top-level windows of process processId, any kind.
std::vector<HWND> VisibleWindowsOf(DWORD processId);
std::wstring ClassOf(HWND window);

}  // namespace bench
