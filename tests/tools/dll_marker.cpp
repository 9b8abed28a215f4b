// A DLL that only says it was loaded: planted under the name of a DLL the
// platform loads on demand (uxtheme.dll), it appends one line to
// C:\bench\dll-loads.log when a process maps it, "<its own path>\t<the
// process's program>" in UTF-16, then refuses to attach, so that it is
// unloaded again and nothing of it runs. Built without any runtime: it
// imports only from KERNEL32, and nothing runs before DllMain.
#include <windows.h>

namespace {

constexpr DWORD kPathCapacity = 512;

// One line per load; several processes can append at once.
void RecordLoad(HINSTANCE self) {
  wchar_t line[2 * kPathCapacity + 2];
  DWORD ownLength = GetModuleFileNameW(self, line, kPathCapacity);
  if (ownLength == 0 || ownLength >= kPathCapacity) return;
  line[ownLength] = L'\t';
  DWORD programLength = GetModuleFileNameW(nullptr, line + ownLength + 1, kPathCapacity);
  if (programLength >= kPathCapacity) programLength = 0;
  DWORD length = ownLength + 1 + programLength;
  line[length++] = L'\n';
  HANDLE log = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 200 && log == INVALID_HANDLE_VALUE; ++attempt) {
    log = CreateFileW(L"C:\\bench\\dll-loads.log", FILE_APPEND_DATA,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) Sleep(10);
  }
  if (log == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(log, line, length * sizeof(wchar_t), &written, nullptr);
  CloseHandle(log);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void*) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  RecordLoad(self);
  return FALSE;
}
