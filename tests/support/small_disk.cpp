#include "small_disk.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "files.h"
#include "processes.h"
#include "text.h"

namespace bench {

namespace {

// Runs tests/bench/small-disk and waits for the file it makes when done:
// Wine neither waits for a Unix program nor gives its exit code back. A
// helper that did not start or never finished is a failure of the bench.
void SmallDisk(const wchar_t* verb, const std::wstring& folder, unsigned kib) {
  std::wstring script = Wide(BENCH_TOOLS) + L"/small-disk";
  std::replace(script.begin(), script.end(), L'/', L'\\');
  std::wstring done = folder + L".done";
  DeleteFileW(done.c_str());
  auto unix = [](const std::wstring& path) {
    std::wstring unixPath = DriveCOnUnix() + path.substr(2);
    std::replace(unixPath.begin(), unixPath.end(), L'\\', L'/');
    return L"\"" + unixPath + L"\"";
  };
  std::wstring command = L"\"Z:" + script + L"\" " + verb + L" " + unix(folder) + L" " +
                         std::to_wstring(kib) + L" " + unix(done);
  Process process = Start(command);
  if (!process.started) return;  // Start has failed the test with the error
  WaitExit(process);
  DWORD start = GetTickCount();
  while (!Exists(done) && GetTickCount() - start < kPatienceMs) Sleep(20);
  if (!Exists(done))
    ADD_FAILURE() << "The bench's small-disk helper did not finish within " << kPatienceMs
                  << " ms: " << Narrow(command);
  DeleteFileW(done.c_str());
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
