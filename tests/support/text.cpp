/*
 * Converts between UTF-8 and UTF-16 in one pass, into a buffer sized for the longest possible
 * result and then cut to the length really written.
 */
#include "text.h"

#include <windows.h>

namespace bench {

std::wstring Wide(const std::string& utf8) {
  std::wstring out(utf8.size(), L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0],
                              static_cast<int>(out.size()));
  // Empty input makes the call return 0, as a failure does; both give an empty string.
  out.resize(n > 0 ? n : 0);
  return out;
}

std::string Narrow(const std::wstring& text) {
  std::string out(text.size() * 4 + 1, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0],
                              static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? n : 0);
  return out;
}

}  // namespace bench
