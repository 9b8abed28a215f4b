/*
 * Makes and removes folder links by running a Unix script through RunUnixHelper, and makes hard
 * links with a direct Win32 call.
 */
#include "links.h"

#include <windows.h>

#include "processes.h"

namespace bench {

bool MakeFolderLink(const std::wstring& link, const std::wstring& target) {
  RunUnixHelper(L"folder-link", L"make " + QuotedUnixPath(link) + L" " + QuotedUnixPath(target),
                link + L".done");
  // An exact match on 0x10 | 0x400 = 0x410: one more attribute bit, or the 0xFFFFFFFF of a missing
  // link, gives false.
  return GetFileAttributesW(link.c_str()) ==
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
}

void RemoveFolderLink(const std::wstring& link) {
  RunUnixHelper(L"folder-link", L"remove " + QuotedUnixPath(link) + L" -", link + L".done");
}

bool MakeHardLink(const std::wstring& link, const std::wstring& existing) {
  return CreateHardLinkW(link.c_str(), existing.c_str(), nullptr);
}

}  // namespace bench
