// Answers the program's message boxes for the run script:
//   boxctl wait  - waits for a box and prints its caption, icon and text
//   boxctl ok    - presses its OK button
#include <stdio.h>
#include <string.h>

#include "bench.h"

int main(int argc, char** argv) {
  const char* verb = argc > 1 ? argv[1] : "";
  if (strcmp(verb, "wait") == 0) {
    bench::MessageBoxSeen box = bench::WaitForMessageBox(30000);
    if (!box.window) {
      printf("no message box appeared\n");
      return 1;
    }
    printf("[%s] (%s icon)\n%s\n", bench::Narrow(box.caption).c_str(), bench::IconName(box.icon),
           bench::Narrow(box.text).c_str());
    return 0;
  }
  if (strcmp(verb, "ok") == 0) {
    bench::MessageBoxSeen box = bench::WaitForMessageBox(30000);
    if (!box.window) return 1;
    bench::CloseMessageBox(box.window, bench::CloseBy::OkButton);
    return 0;
  }
  fprintf(stderr, "usage: boxctl wait|ok\n");
  return 2;
}
