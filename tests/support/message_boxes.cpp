/*
 * Finds message boxes by polling the top-level windows, reads them from outside their process and
 * closes them with posted messages. FindBox holds the rule for a match, and the wait, the open
 * check and the closing sweep all reach it through FindMessageBox, so they agree on what counts as
 * a box. WaitForMessageBox returns the window handle that CloseMessageBox takes. No search result
 * is kept between calls.
 */
#include "message_boxes.h"

#include <stdlib.h>

#include "bench_names.h"

namespace bench {

namespace {

struct BoxSearch {
  DWORD processId;  // 0: any process
  HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM parameter) {
  BoxSearch* search = reinterpret_cast<BoxSearch*>(parameter);
  wchar_t className[64], caption[128];
  GetClassNameW(window, className, 64);
  GetWindowTextW(window, caption, 128);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Dialogs of other programs share the class #32770, so the exact caption, and the process when
  // one is given, must match as well.
  if (IsWindowVisible(window) && wcscmp(className, L"#32770") == 0 &&
      wcscmp(caption, kDisplayName) == 0 &&
      (search->processId == 0 || owner == search->processId)) {
    search->found = window;
    // Ends the enumeration, so the first match in EnumWindows order wins.
    return FALSE;
  }
  return TRUE;
}

HWND FindMessageBox(DWORD processId = 0) {
  BoxSearch search = {processId, nullptr};
  // The result says nothing here: EnumWindows also returns FALSE when the callback stops it. A
  // null found means no match.
  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The platform's message box keeps its text in a static control of id 0xFFFF
// and its icon in one of id 0x440 (Wine) or 0x14 (Windows). The icon's handle
// belongs to the other process, so the icon is told apart by its pixels on
// screen: nearest of the system icons drawn here on the same background.
BoxIcon IconOnScreen(HWND box) {
  HWND iconControl = GetDlgItem(box, 0x440);
  if (!iconControl) iconControl = GetDlgItem(box, 0x14);
  if (!iconControl || !IsWindowVisible(iconControl)) return BoxIcon::None;
  RECT rect;
  GetWindowRect(iconControl, &rect);
  int size = GetSystemMetrics(SM_CXICON);
  HDC screen = GetDC(nullptr);
  HDC shot = CreateCompatibleDC(screen);
  HBITMAP shotBitmap = CreateCompatibleBitmap(screen, size, size);
  SelectObject(shot, shotBitmap);
  // Copies what the screen shows at the control's place, so a window lying over the icon would be
  // compared instead.
  BitBlt(shot, 0, 0, size, size, screen, rect.left, rect.top, SRCCOPY);
  // The corner pixel stands for the background, which relies on the icon leaving its top left
  // corner clear.
  COLORREF background = GetPixel(shot, 0, 0);

  const struct {
    BoxIcon icon;
    LPCWSTR id;
  } kinds[] = {{BoxIcon::Information, IDI_INFORMATION},
               {BoxIcon::Error, IDI_ERROR},
               {BoxIcon::Warning, IDI_WARNING},
               {BoxIcon::Question, IDI_QUESTION}};
  BoxIcon best = BoxIcon::Unknown;
  // Negative until the first icon is measured, so that one is taken whatever its distance. On a
  // tie the earlier icon stays.
  long long bestDistance = -1;
  HDC drawn = CreateCompatibleDC(screen);
  HBITMAP drawnBitmap = CreateCompatibleBitmap(screen, size, size);
  SelectObject(drawn, drawnBitmap);
  HBRUSH brush = CreateSolidBrush(background);
  for (const auto& kind : kinds) {
    RECT all = {0, 0, size, size};
    FillRect(drawn, &all, brush);
    DrawIconEx(drawn, 0, 0, LoadIconW(nullptr, kind.id), size, size, 0, nullptr, DI_NORMAL);
    long long distance = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        COLORREF a = GetPixel(shot, x, y), b = GetPixel(drawn, x, y);
        // Sums the differences of the three colour channels: (255, 0, 0) against (250, 10, 0) adds
        // 5 + 10 + 0 = 15.
        distance += abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) +
                    abs(GetBValue(a) - GetBValue(b));
      }
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = kind.icon;
    }
  }
  DeleteObject(brush);
  // The DC goes before its bitmap, since a bitmap still selected into a DC cannot be deleted.
  DeleteDC(drawn);
  DeleteObject(drawnBitmap);
  DeleteDC(shot);
  DeleteObject(shotBitmap);
  ReleaseDC(nullptr, screen);
  // Far from every system icon: something else is shown there.
  if (bestDistance > size * size * 3 * 16) return BoxIcon::Unknown;
  // Within the limit: for a 32 pixel icon that is 32 * 32 * 3 * 16 = 49152, a mean difference of
  // at most 16 per channel.
  return best;
}

}  // namespace

MessageBoxSeen WaitForMessageBox(DWORD waitMs, DWORD processId) {
  MessageBoxSeen seen;
  DWORD start = GetTickCount();
  while (!(seen.window = FindMessageBox(processId))) {
    // The search comes before this check, so a waitMs of 0 still looks once. The unsigned
    // subtraction stays right when the tick count wraps.
    if (GetTickCount() - start > waitMs) return seen;
    Sleep(20);
  }
  Sleep(300);  // let it paint before its icon is read off the screen
  wchar_t buffer[1024];
  GetWindowTextW(seen.window, buffer, 1024);
  seen.caption = buffer;
  GetDlgItemTextW(seen.window, 0xFFFF, buffer, 1024);
  seen.text = buffer;
  seen.icon = IconOnScreen(seen.window);
  return seen;
}

bool MessageBoxOpen(DWORD processId) { return FindMessageBox(processId) != nullptr; }

// Posts its messages, so the caller is not held up inside the box's process, then polls until the
// window is gone. It returns after about 60 seconds even if the box is still there; a caller that
// must know checks again.
void CloseMessageBox(HWND box, CloseBy how) {
  switch (how) {
    case CloseBy::OkButton:
      PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      break;
    case CloseBy::EscapeKey: {
      // What a key press delivers: to the focused button, through the box's
      // dialog loop, which turns Esc into IDCANCEL.
      HWND focus = GetDlgItem(box, IDOK);
      // Both lParams carry repeat count 1 and scan code 1 (Esc). The key-up adds the two top bits,
      // for a key that was down and is now released.
      PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
      break;
    }
    case CloseBy::CloseButton:
      PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
  for (DWORD start = GetTickCount(); IsWindow(box) && GetTickCount() - start < 60000;) Sleep(20);
}

std::vector<HWND> VisibleWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
  std::vector<HWND> windows;
  for (HWND window : VisibleWindows()) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) windows.push_back(window);
  }
  return windows;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = L"";
  GetClassNameW(window, name, 256);
  return name;
}

const char* IconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None:
      return "none";
    case BoxIcon::Information:
      return "information";
    case BoxIcon::Error:
      return "error";
    case BoxIcon::Warning:
      return "warning";
    case BoxIcon::Question:
      return "question";
    default:
      return "unknown";
  }
}

void CloseEveryMessageBox() {
  // Bounded, so a program that keeps opening boxes cannot hold the loop for ever. A box that stays
  // open is found again and uses up another round, of up to 60 seconds.
  for (int i = 0; i < 10; ++i) {
    HWND box = FindMessageBox();
    if (!box) return;
    CloseMessageBox(box);
  }
}

}  // namespace bench
