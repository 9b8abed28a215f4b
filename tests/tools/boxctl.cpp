// Answers the program's message boxes for the run script, and handles the
// window of Wine's file manager that it takes a picture of:
//   boxctl wait          - waits for a box and prints its caption, icon and text
//   boxctl ok            - presses its OK button
//   boxctl folder        - waits until a file manager window has drawn its icons
//   boxctl close-folder  - closes that window
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "bench.h"

int main(int argc, char** argv) {
  const char* verb = argc > 1 ? argv[1] : "";
  if (strcmp(verb, "wait") == 0) {
    bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs);
    if (!box.window) {
      printf("no message box appeared\n");
      return 1;
    }
    printf("[%s] (%s icon)\n%s\n", bench::Narrow(box.caption).c_str(), bench::IconName(box.icon),
           bench::Narrow(box.text).c_str());
    return 0;
  }
  if (strcmp(verb, "ok") == 0) {
    bench::MessageBoxSeen box = bench::WaitForMessageBox(bench::kPatienceMs);
    if (!box.window) return 1;
    bench::CloseMessageBox(box.window, bench::CloseBy::OkButton);
    return 0;
  }
  // Wine's explorer.exe shows a folder in a window of this class.
  if (strcmp(verb, "folder") == 0 || strcmp(verb, "close-folder") == 0) {
    HWND folder = nullptr;
    for (int i = 0; i < 1500 && !(folder = FindWindowW(L"ExplorerWClass", nullptr)); ++i) Sleep(20);
    if (!folder) {
      printf("no file manager window appeared\n");
      return 1;
    }
    if (strcmp(verb, "folder") == 0) {
      Sleep(2000);  // it fills in the icons after the window shows
      return 0;
    }
    PostMessageW(folder, WM_CLOSE, 0, 0);
    for (int i = 0; i < 250 && IsWindow(folder); ++i) Sleep(20);
    return 0;
  }
  fprintf(stderr, "usage: boxctl wait|ok|folder|close-folder\n");
  return 2;
}
