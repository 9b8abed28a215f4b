// The bench's refusal: these programs replace system32\timeout.exe, set the
// machine's https handler, put programs at the browsers' own paths and change
// the user's shell folders. That is right in the bench's throwaway prefix and
// destructive anywhere else, so before anything else runs they make sure they
// are on Wine, in a prefix that tests/bench/start made.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

namespace {

const char* WhyThisIsNotTheBench() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return "this is not Wine";
  if (GetFileAttributesW(L"C:\\bench\\bench-prefix") == INVALID_FILE_ATTRIBUTES)
    return "this Wine prefix is not the test bench's (it has no C:\\bench\\bench-prefix)";
  return nullptr;
}

[[maybe_unused]] const bool kOnTheBench = [] {
  if (const char* why = WhyThisIsNotTheBench()) {
    fprintf(stderr,
            "Refusing to run: %s. This test program changes system files and settings and "
            "runs only in the test bench's own Wine prefix (tests/bench/start, as ctest "
            "does).\n",
            why);
    fflush(stderr);
    _Exit(2);
  }
  return true;
}();

}  // namespace
