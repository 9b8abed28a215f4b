// Links the bench plants where the program writes or walks: folder links,
// made from the Unix side, and hard links.
#pragma once

#include <string>

namespace bench {

// A folder link at link (a path on drive C:) to target: a Unix symbolic link,
// which Wine lists as a folder link (0x410). False when it does not list so.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target);
// Removes the link at link from the Unix side, never its target.
void RemoveFolderLink(const std::wstring& link);
// A second name, link, for the file existing; false when it was not made.
bool MakeHardLink(const std::wstring& link, const std::wstring& existing);

}  // namespace bench
