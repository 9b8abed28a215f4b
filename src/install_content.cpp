// Walks the install folder's content: whether the app holds it open, what the uninstall removes.
#include "install_content.h"

#include <windows.h>

#include "layout.h"

// One open listing per level of the tree: each level adds a separator and a
// name to a path of at most LongPathCapacity characters.
enum : unsigned { ListingCapacity = LongPathCapacity / 2 };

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

bool AppHoldsItsLockFile(const wchar_t* installFolder) {
  LongPathBuffer lockFile;
  if (!ComposeLongPath(installFolder, lockFile)) return false;
  size_t length = TextLength(lockFile);
  if (FormatBounded(lockFile + length, LongPathCapacity - length,
                    InstallLayout::LockFileBelowInstallFolder) < 0)
    return false;
  return !CanBeDeleted(lockFile) && GetLastError() == ERROR_SHARING_VIOLATION;
}

// A link to a folder goes with RemoveDirectoryW, which leaves its target.
static bool Delete(const wchar_t* path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? RemoveDirectoryW(path) : DeleteFileW(path);
}

// Lets go of the listings of the levels above depth; gives false.
static bool CloseListings(const HANDLE* listings, unsigned depth) {
  for (unsigned level = 0; level < depth; ++level) FindClose(listings[level]);
  return false;
}

// Depth first, in place: path grows by one name to go down and loses it to
// come back up. The listing of each level above stays open meanwhile and goes
// on where it was, so each folder is listed once, whatever it holds (the
// platform re-reads a whole folder at each FindFirstFileW). The removing walk
// deletes entries of a folder whose listing is open; the listing goes on
// over the rest.
static bool WalkInstallContent(const wchar_t* installFolder, Walk walk) {
  LongPathBuffer path;
  if (!ComposeLongPath(installFolder, path)) return false;
  HANDLE listings[ListingCapacity];
  size_t length = TextLength(path);
  unsigned depth = 0;
  bool listed = false;
  for (;;) {
    HANDLE& listing = listings[depth];
    WIN32_FIND_DATAW found;
    bool more, goingDown = false;
    if (listed) {
      more = FindNextFileW(listing, &found);
    } else {
      if (FormatBounded(path + length, LongPathCapacity - length, L"\\*") < 0)
        return CloseListings(listings, depth);
      listing = FindFirstFileW(path, &found);
      path[length] = L'\0';
      if (listing == INVALID_HANDLE_VALUE) return depth == 0 || CloseListings(listings, depth);
      more = true;
    }
    for (; more; more = FindNextFileW(listing, &found)) {
      const wchar_t* name = found.cFileName;
      if (IsDotEntry(name)) continue;
      if (depth == 0 && IsLeftToInterpreter(name)) continue;
      bool done = FormatBounded(path + length, LongPathCapacity - length, L"\\%s", name) >= 0;
      DWORD attributes = found.dwFileAttributes;
      if (done && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        goingDown = true;
        break;
      }
      done = done && (walk == Walk::Check ? CanBeDeleted(path) : Delete(path, attributes));
      path[length] = L'\0';
      if (!done) return CloseListings(listings, depth + 1);
    }
    if (goingDown) {
      ++depth;
      length += TextLength(path + length);
      listed = false;
      continue;
    }
    FindClose(listing);
    if (depth == 0) return true;
    if (walk == Walk::Remove && !RemoveDirectoryW(path)) return CloseListings(listings, depth);
    wchar_t* separator = FindLast(path, L'\\');
    --depth;
    listed = true;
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
