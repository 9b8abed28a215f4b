// A small disk: a tmpfs mounted from the Unix side over a folder of drive C:
// (needs root), for the tests of a full disk.
#pragma once

#include <string>

namespace bench {

// Mounts sizeKiB over folder, a path on drive C:; false when it did not
// mount. Fill leaves about freeKiB free and answers the free bytes it left.
bool MountSmallDisk(const std::wstring& folder, unsigned sizeKiB);
unsigned long long FillSmallDisk(const std::wstring& folder, unsigned freeKiB);
void UnmountSmallDisk(const std::wstring& folder);

}  // namespace bench
