// The benchmark's own builds of the program, each with one part of the
// install left out or changed, and the tests' builds that show what a part
// prevents, bound in by the linker's --wrap (see tests/CMakeLists.txt): the
// program's sources stay as they ship. A stand-in that binds to nothing fails
// the build (cmake/check-variant.py).
#include <windows.h>
#include <objbase.h>

#if defined(WITHOUT_MESSAGE)
// The message box answered at once, without a window.
static int WINAPI NoMessageBox(HWND, LPCWSTR, LPCWSTR, UINT) { return IDOK; }
extern "C" {
int(WINAPI* __wrap___imp_MessageBoxW)(HWND, LPCWSTR, LPCWSTR, UINT) = NoMessageBox;
}
#elif defined(WITHOUT_SHORTCUTS)
extern "C" bool __wrap__Z14CreateShortcutPKwS0_S0_S0_(const wchar_t*, const wchar_t*,
                                                      const wchar_t*, const wchar_t*) {
  return true;
}
#elif defined(WITHOUT_ENTRY)
// The entry's values said written, none written (the key is still made).
static LSTATUS WINAPI NoValue(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) {
  return ERROR_SUCCESS;
}
extern "C" {
LSTATUS(WINAPI* __wrap___imp_RegSetValueExW)
(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) = NoValue;
}
#elif defined(WITHOUT_LAUNCH)
extern "C" void __wrap__Z9LaunchAppPKw(const wchar_t*) {}
#elif defined(WITHOUT_RUN_LOCK)
// No run lock to be had, so none is waited for or held.
static HANDLE WINAPI NoRunLock(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR) { return nullptr; }
extern "C" {
HANDLE(WINAPI* __wrap___imp_CreateMutexW)(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR) = NoRunLock;
}
#elif defined(COM_HELD)
// One COM initialisation held from the first shortcut to the end of the
// second: the shortcut function's own calls then only count up and down.
extern "C" bool __real__Z14CreateShortcutPKwS0_S0_S0_(const wchar_t*, const wchar_t*,
                                                      const wchar_t*, const wchar_t*);
extern "C" bool __wrap__Z14CreateShortcutPKwS0_S0_S0_(const wchar_t* link, const wchar_t* pending,
                                                      const wchar_t* target,
                                                      const wchar_t* folder) {
  static int calls = 0;
  if (calls++ == 0) CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool written = __real__Z14CreateShortcutPKwS0_S0_S0_(link, pending, target, folder);
  if (calls == 2) CoUninitialize();
  return written;
}
#elif defined(WITHOUT_DLL_DIRECTORIES)
// The platform's default search for DLLs loaded on demand kept: the program's
// own folder first (dll_search_test's control).
static BOOL WINAPI KeepDefaultDllSearch(DWORD) { return TRUE; }
extern "C" {
BOOL(WINAPI* __wrap___imp_SetDefaultDllDirectories)(DWORD) = KeepDefaultDllSearch;
}
#else
#error "name the variant"
#endif
