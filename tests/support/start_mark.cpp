// The sign that Wine started this program at all: the file BENCH_START_MARK
// names (a Unix path, set by tests/bench/wine-run), made before anything else
// runs. Linked into every test program, which nothing calls.
#include <windows.h>

namespace {

[[maybe_unused]] const bool kStartMarked = [] {
  wchar_t path[1024] = L"Z:";
  DWORD length = GetEnvironmentVariableW(L"BENCH_START_MARK", path + 2, 1024 - 2);
  if (length == 0 || length >= 1024 - 2) return false;
  for (wchar_t* c = path; *c; ++c)
    if (*c == L'/') *c = L'\\';
  HANDLE mark = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (mark == INVALID_HANDLE_VALUE) return false;
  CloseHandle(mark);
  return true;
}();

}  // namespace
