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

// Opens path as itself, never what a link points to, for deletion, and on
// Walk::Remove deletes it. listedAttributes are the listing's. Left alone,
// with ERROR_ACCESS_DENIED: an entry listed as a link that opens as something
// else (Wine opens a Unix link's target whatever the flags), and a read-only
// file with a name elsewhere too (a hard link), whose attribute is that other
// name's as well.
static bool TakeEntry(const wchar_t* path, DWORD listedAttributes, Walk walk) {
  HANDLE entry = CreateFileW(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                             nullptr);
  if (entry == INVALID_HANDLE_VALUE) {
    // The app's browser holds files: a folder held (another process's
    // current folder) is no open app.
    if (listedAttributes & FILE_ATTRIBUTE_DIRECTORY) SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION found;
  bool taken = GetFileInformationByHandle(entry, &found);
  DWORD attributes = found.dwFileAttributes;
  if (taken && (((attributes ^ listedAttributes) & FILE_ATTRIBUTE_REPARSE_POINT) ||
                ((attributes & FILE_ATTRIBUTE_READONLY) && found.nNumberOfLinks > 1))) {
    SetLastError(ERROR_ACCESS_DENIED);
    taken = false;
  }
  if (taken && walk == Walk::Remove) {
    // A read-only entry cannot be deleted. Nothing else shares its
    // attributes, and the others no longer matter.
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (attributes & FILE_ATTRIBUTE_READONLY)
      SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof(basic));
    FILE_DISPOSITION_INFO disposition = {TRUE};
    taken = SetFileInformationByHandle(entry, FileDispositionInfo, &disposition,
                                       sizeof(disposition));
  }
  CloseHandle(entry);
  return taken;
}

bool AppHoldsItsLockFile(const wchar_t* installFolder) {
  LongPathBuffer lockFile;
  if (!ComposeLongPath(installFolder, lockFile)) return false;
  size_t length = TextLength(lockFile);
  if (FormatBounded(lockFile + length, LongPathCapacity - length,
                    InstallLayout::LockFileBelowInstallFolder) < 0)
    return false;
  return !TakeEntry(lockFile, 0, Walk::Check) && GetLastError() == ERROR_SHARING_VIOLATION;
}

// Lets go of the listings of the levels above depth; gives false, with the
// error that stopped the walk.
static bool CloseListings(const HANDLE* listings, unsigned depth) {
  DWORD error = GetLastError();
  for (unsigned level = 0; level < depth; ++level) FindClose(listings[level]);
  SetLastError(error);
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
      DWORD attributes = found.dwFileAttributes;
      // The interpreter is left plain files of those names only: what a
      // folder or a link of such a name holds, it would take too.
      if (depth == 0 &&
          !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
          IsLeftToInterpreter(name))
        continue;
      bool done = FormatBounded(path + length, LongPathCapacity - length, L"\\%s", name) >= 0;
      if (done && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        goingDown = true;
        break;
      }
      done = done && TakeEntry(path, attributes, walk);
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
    if (!TakeEntry(path, FILE_ATTRIBUTE_DIRECTORY, walk)) return CloseListings(listings, depth);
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

bool IsLink(const wchar_t* path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveLink(const wchar_t* path) {
  return TakeEntry(path, FILE_ATTRIBUTE_REPARSE_POINT, Walk::Remove);
}
