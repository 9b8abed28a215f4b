// Stands in for a browser: appends how it was started to C:\bench\recorder.log
// (UTF-8, one "key=value" per line, a blank line after each start) and exits.
#include <windows.h>

static void Append(HANDLE log, const char* key, const wchar_t* value) {
  char line[8192];
  int keyLength = lstrlenA(key);
  CopyMemory(line, key, keyLength);
  // The length of -1 makes the terminating null part of the conversion and of valueLength, so the
  // newline below takes the null's place: "show=" with "-1" gives 5 + 3 - 1 = 7, the newline goes
  // to index 7 and 8 bytes are written.
  int valueLength = WideCharToMultiByte(CP_UTF8, 0, value, -1, line + keyLength,
                                        sizeof(line) - keyLength - 2, nullptr, nullptr);
  // A failed conversion, such as a value too long for the buffer, counts as an empty one: the line
  // is then the key and a newline.
  if (valueLength <= 0) valueLength = 1;
  int length = keyLength + valueLength - 1;
  line[length++] = '\n';
  DWORD written;
  WriteFile(log, line, length, &written, nullptr);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LARGE_INTEGER startedAt;  // for the benchmark: when this "browser" began
  QueryPerformanceCounter(&startedAt);
  wchar_t folder[MAX_PATH * 4];
  GetCurrentDirectoryW(MAX_PATH * 4, folder);
  wchar_t self[MAX_PATH * 4];
  GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  STARTUPINFOW startup;
  GetStartupInfoW(&startup);
  wchar_t show[16];
  // -1 means that the starter set no show state, which keeps it apart from SW_HIDE, which is 0.
  wsprintfW(show, L"%d", (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1);

  HANDLE log = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 200 && log == INVALID_HANDLE_VALUE; ++attempt) {
    // Write access is not shared, so a second recorder's open fails until this one closes the log,
    // and the lines of two starts never mix. The loop retries for about two seconds.
    log = CreateFileW(L"C:\\bench\\recorder.log", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) Sleep(10);
  }
  if (log == INVALID_HANDLE_VALUE) return 1;
  Append(log, "command=", GetCommandLineW());
  Append(log, "program=", self);
  Append(log, "folder=", folder);
  Append(log, "show=", show);
  wchar_t ticks[32];
  wsprintfW(ticks, L"%I64d", startedAt.QuadPart);
  Append(log, "ticks=", ticks);
  DWORD written;
  WriteFile(log, "\n", 1, &written, nullptr);
  CloseHandle(log);
  return 0;
}
