#include "install_content.h"

#include <wchar.h>
#include <windows.h>

#include "layout.h"

enum class Walk { Check, Remove };

static bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

static bool IsLeftToInterpreter(const wchar_t* name) {
  return IsSameFileName(name, InstallLayout::InstalledProgramName) ||
         IsSameFileName(name, InstallLayout::RemovalMarkName);
}

static bool CanBeDeleted(const wchar_t* path) {
  HANDLE entry = CreateFileW(path, DELETE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                             nullptr);
  if (entry == INVALID_HANDLE_VALUE) return false;
  CloseHandle(entry);
  return true;
}

// A link to a folder goes with RemoveDirectoryW, which leaves its target.
static bool Delete(const wchar_t* path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? RemoveDirectoryW(path) : DeleteFileW(path);
}

// Depth first, without a stack: path grows by one name to go down and loses
// it to come back up, and the folder above is then listed again. A removing
// walk finds it without what it removed; a checking walk passes over the names
// up to the folder it comes back from, which the listing gives in the same
// order while nothing changes.
static bool WalkInstallContent(const wchar_t* installFolder, Walk walk) {
  LongPathBuffer path;
  if (!ComposeLongPath(installFolder, path)) return false;
  const size_t rootLength = wcslen(path);
  size_t length = rootLength;
  wchar_t cameBackFrom[MAX_PATH] = L"";
  for (;;) {
    WIN32_FIND_DATAW found;
    if (FormatBounded(path + length, LongPathCapacity - length, L"\\*") < 0) return false;
    HANDLE listing = FindFirstFileW(path, &found);
    path[length] = L'\0';
    if (listing == INVALID_HANDLE_VALUE) return length == rootLength;
    bool passing = cameBackFrom[0] != L'\0', goingDown = false;
    do {
      const wchar_t* name = found.cFileName;
      if (IsDotEntry(name)) continue;
      if (passing) {
        passing = wcscmp(name, cameBackFrom) != 0;
        continue;
      }
      if (length == rootLength && IsLeftToInterpreter(name)) continue;
      if (FormatBounded(path + length, LongPathCapacity - length, L"\\%s", name) < 0) {
        FindClose(listing);
        return false;
      }
      DWORD attributes = found.dwFileAttributes;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        goingDown = true;
        break;
      }
      bool done = walk == Walk::Check ? CanBeDeleted(path) : Delete(path, attributes);
      path[length] = L'\0';
      if (!done) {
        FindClose(listing);
        return false;
      }
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    cameBackFrom[0] = L'\0';
    if (goingDown) {
      length += wcslen(path + length);
      continue;
    }
    if (length == rootLength) return true;
    if (walk == Walk::Remove && !RemoveDirectoryW(path)) return false;
    wchar_t* separator = wcsrchr(path, L'\\');
    if (walk == Walk::Check) FormatBounded(cameBackFrom, MAX_PATH, L"%s", separator + 1);
    *separator = L'\0';
    length = separator - path;
  }
}

bool InstallContentCanGo(const wchar_t* installFolder) {
  return WalkInstallContent(installFolder, Walk::Check);
}

bool RemoveInstallContent(const wchar_t* installFolder) {
  return WalkInstallContent(installFolder, Walk::Remove);
}
