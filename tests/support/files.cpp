/*
 * Wraps the Win32 file calls the tests need, passing each path through Long so that paths past the
 * plain limit work as short ones do. Errors are not reported to the caller. A missing file reads
 * as empty bytes and a missing folder lists as no names, so telling those apart from empty ones
 * takes Exists.
 */
#include "files.h"

#include <windows.h>

#include <algorithm>

namespace bench {

std::wstring Long(const std::wstring& path) {
  // The plain form of a folder's path must leave room for an 8.3 name, hence the 12: 247
  // characters pass unchanged, 248 get the prefix. A path that already has it is not prefixed
  // twice.
  if (path.size() < MAX_PATH - 12 || path.rfind(L"\\\\?\\", 0) == 0) return path;
  return L"\\\\?\\" + path;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(Long(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char chunk[65536];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0)
    bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file =
      CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

void MakeFolders(const std::wstring& path) {
  // Position 3 skips the root's backslash: C:\a\b makes C:\a here and C:\a\b after the loop. For a
  // folder that already exists the call just fails, which is ignored.
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
    CreateDirectoryW(Long(path.substr(0, at)).c_str(), nullptr);
  CreateDirectoryW(Long(path).c_str(), nullptr);
}

void RemoveTree(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(Long(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // DeleteFileW refuses a read-only file, so the attribute goes first.
    SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Long(path).c_str());
    return;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Long(path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // Only an empty folder can be removed, so this comes after its contents; anything left inside
  // keeps the folder too.
  RemoveDirectoryW(Long(path).c_str());
}

void CopyProgram(const std::wstring& from, const std::wstring& to) {
  CopyFileW(Long(from).c_str(), Long(to).c_str(), FALSE);
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Long(folder + L"\\*").c_str(), &found);
  for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found))
    if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
      names.push_back(found.cFileName);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace bench
