#include "small_disk.h"

#include <windows.h>

#include "processes.h"

namespace bench {

namespace {

void SmallDisk(const wchar_t* verb, const std::wstring& folder, unsigned kib) {
  RunUnixHelper(L"small-disk",
                std::wstring(verb) + L" " + QuotedUnixPath(folder) + L" " + std::to_wstring(kib),
                folder + L".done");
}

ULARGE_INTEGER DiskSpace(const std::wstring& folder, bool total) {
  ULARGE_INTEGER free = {}, all = {};
  GetDiskFreeSpaceExW((folder + L"\\").c_str(), &free, &all, nullptr);
  return total ? all : free;
}

}  // namespace

bool MountSmallDisk(const std::wstring& folder, unsigned sizeKiB) {
  SmallDisk(L"mount", folder, sizeKiB);
  return DiskSpace(folder, true).QuadPart == sizeKiB * 1024ull;
}

unsigned long long FillSmallDisk(const std::wstring& folder, unsigned freeKiB) {
  SmallDisk(L"fill", folder, freeKiB);
  return DiskSpace(folder, false).QuadPart;
}

void UnmountSmallDisk(const std::wstring& folder) { SmallDisk(L"unmount", folder, 0); }

}  // namespace bench
