// The bench's stand-in for Windows' timeout.exe, which Wine does not ship:
// "timeout /t N [/nobreak]" waits N seconds and prints nothing.
#include <stdlib.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv) {
  int seconds = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (_stricmp(argv[i], "/t") == 0) seconds = atoi(argv[i + 1]);
  Sleep(static_cast<DWORD>(seconds) * 1000);
  return 0;
}
