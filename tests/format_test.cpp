// FormatBounded on the universal CRT the program itself links: "%s" takes a
// wide string, every argument is copied exactly, the text always ends inside
// the capacity, and a text that does not fit leaves nothing behind.
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include "layout.h"

namespace {

struct FormatCase {
  const char* what;
  const wchar_t* format;
  const wchar_t* argument;
  unsigned capacity;
  const wchar_t* expected;  // the empty string when the text must not fit
  int expectedResult;
};

}  // namespace

int main() {
  wchar_t fits259[260], arg243[244], arg244[245];
  wmemset(arg243, L'a', 243);
  arg243[243] = 0;
  wmemset(arg244, L'a', 244);
  arg244[244] = 0;
  swprintf(fits259, 260, L"%ls\\VelmarinthQuorv", arg243);

  const FormatCase cases[] = {
      {"wide argument", L"%s\\VelmarinthQuorv", L"C:\\Users\\u\\AppData\\Local", PathCapacity,
       L"C:\\Users\\u\\AppData\\Local\\VelmarinthQuorv", 40},
      {"percent signs and conversions in an argument", L"\"%s\" /uninstall", L"C:\\100% %s %d %n\\x",
       PathCapacity, L"\"C:\\100% %s %d %n\\x\" /uninstall", 31},
      {"backslash runs", L"%s\\profile", L"\\\\server\\share\\\\", PathCapacity,
       L"\\\\server\\share\\\\\\profile", 24},
      {"non-ASCII", L"%s\\VelmarinthQuorv", L"C:\\D\u00e9j\u00e0 \u4e2d\u6587 \U0001F480", PathCapacity,
       L"C:\\D\u00e9j\u00e0 \u4e2d\u6587 \U0001F480\\VelmarinthQuorv", 29},  // one surrogate pair
      {"three arguments in order", L"\"%s\" --app=%s --user-data-dir=\"%s\"", L"x", CommandCapacity,
       nullptr, 0},
      {"exactly 259 characters", L"%s\\VelmarinthQuorv", arg243, PathCapacity, fits259, 259},
      {"one over", L"%s\\VelmarinthQuorv", arg244, PathCapacity, L"", -1},
      {"empty argument", L"%s\\VelmarinthQuorv", L"", PathCapacity, L"\\VelmarinthQuorv", 16},
  };
  int failures = 0;
  for (const FormatCase& c : cases) {
    wchar_t buffer[CommandCapacity + 1];
    wmemset(buffer, L'#', CommandCapacity + 1);
    int result;
    const wchar_t* expected = c.expected;
    int expectedResult = c.expectedResult;
    if (!expected) {
      result = FormatBounded(buffer, c.capacity, c.format, L"C:\\a b\\e.exe", L"https://h/app",
                             L"C:\\p q\\profile");
      expected = L"\"C:\\a b\\e.exe\" --app=https://h/app --user-data-dir=\"C:\\p q\\profile\"";
      expectedResult = static_cast<int>(wcslen(expected));
    } else {
      result = FormatBounded(buffer, c.capacity, c.format, c.argument);
    }
    bool ok = result == expectedResult && wcscmp(buffer, expected) == 0 &&
              buffer[c.capacity] == L'#';  // nothing written past the capacity
    if (!ok) {
      ++failures;
      printf("FAILED %s: result %d (expected %d), text %ls, buffer after capacity %s\n", c.what,
             result, expectedResult, buffer, buffer[c.capacity] == L'#' ? "untouched" : "written");
    }
  }
  printf("%d of %d cases failed\n", failures, static_cast<int>(sizeof(cases) / sizeof(cases[0])));
  return failures == 0 ? 0 : 1;
}
