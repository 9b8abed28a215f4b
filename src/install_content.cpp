// Walks the install folder's content: whether the app holds it open, what the uninstall removes.
#include "install_content.h"

#include <windows.h>
#define NtOpenFile NtOpenFileAsDeclaredThere
#define NtQueryInformationFile NtQueryInformationFileAsDeclaredThere
#include <winternl.h>
#undef NtOpenFile
#undef NtQueryInformationFile

#include "layout.h"

enum : NTSTATUS {
  StatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006),
  StatusSharingViolation = static_cast<NTSTATUS>(0xC0000043)
};

// The file system's own calls: Win32 has no open relative to a folder's
// handle, and lists a folder only by its path.
extern "C" {
__declspec(dllimport) NTSTATUS NTAPI
    NtOpenFile(HANDLE* entry, ACCESS_MASK access, OBJECT_ATTRIBUTES* place, IO_STATUS_BLOCK* io,
               ULONG share, ULONG options);
__declspec(dllimport) NTSTATUS NTAPI
    NtQueryDirectoryFile(HANDLE folder, HANDLE event, void* apc, void* apcContext,
                         IO_STATUS_BLOCK* io, void* information, ULONG size,
                         FILE_INFORMATION_CLASS kind, BOOLEAN singleEntry, UNICODE_STRING* mask,
                         BOOLEAN restartScan);
__declspec(dllimport) NTSTATUS NTAPI
    NtQueryInformationFile(HANDLE entry, IO_STATUS_BLOCK* io, void* information, ULONG size,
                           FILE_INFORMATION_CLASS kind);
}

// Levels of folders below the install folder, as deep as a path of at most
// LongPathCapacity characters goes: each level adds a separator and a name.
// Each is a frame of the walk on the stack (the image reserves room for them).
// A level lists its folder a batch of entries a call, into BatchBytes of its
// own (its subfolder is walked while the rest of its batch waits), down to
// BatchLevels - 1; the levels below share the last batch, one entry a call.
enum : unsigned {
  FolderCapacity = LongPathCapacity / 2,
  NameCapacity = 256,
  BatchLevels = 16,
  BatchBytes = 4096
};

// One entry of a listing, its name of at most NameCapacity - 1 characters;
// in a batch, the next entry is nextEntryOffset bytes on (none at 0).
struct ListedEntry {
  ULONG nextEntryOffset, fileIndex;
  LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime, endOfFile, allocationSize;
  ULONG attributes, nameBytes, eaSize;
  LARGE_INTEGER id;
  wchar_t name[NameCapacity];
};

struct ListedBatches {
  alignas(LARGE_INTEGER) unsigned char level[BatchLevels][BatchBytes];
};
// Each batch, less the room for the NUL after its last name, takes an entry
// of the longest name: one entry a call always fits.
static_assert(BatchBytes - sizeof(wchar_t) >= sizeof(ListedEntry));

static ListedEntry* NextInBatch(ListedEntry* listed) {
  return listed->nextEntryOffset
             ? reinterpret_cast<ListedEntry*>(reinterpret_cast<unsigned char*>(listed) +
                                              listed->nextEntryOffset)
             : nullptr;
}

enum class Walk { Check, Remove, LeftToInterpreter };

static bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

static bool IsLeftToInterpreter(const wchar_t* name) {
  return IsSameFileName(name, InstallLayout::InstalledProgramName) ||
         IsSameFileName(name, InstallLayout::RemovalMarkName);
}

static bool Query(HANDLE entry, void* information, ULONG size, FILE_INFORMATION_CLASS kind) {
  IO_STATUS_BLOCK io;
  return NtQueryInformationFile(entry, &io, information, size, kind) >= 0;
}

static LONGLONG IdOf(HANDLE entry) {
  FILE_INTERNAL_INFORMATION id;
  return Query(entry, &id, sizeof(id), FileInternalInformation) ? id.IndexNumber.QuadPart : -1;
}

static DWORD AttributesOf(HANDLE entry) {
  FILE_BASIC_INFORMATION basic;
  return Query(entry, &basic, sizeof(basic), FileBasicInformation) ? basic.FileAttributes : 0;
}

// Opens name in folder, through the folder's handle, as itself, never what a
// link points to, for deletion (a folder for listing too, and without delete
// sharing: it cannot be moved away while it is walked). options: the open's
// own (FILE_DELETE_ON_CLOSE: deleted when closed, in the one open).
static HANDLE OpenInFolder(HANDLE folder, const wchar_t* name, ULONG nameBytes, bool isFolder,
                           ULONG options) {
  UNICODE_STRING text = {static_cast<USHORT>(nameBytes), static_cast<USHORT>(nameBytes),
                         const_cast<wchar_t*>(name)};
  OBJECT_ATTRIBUTES place = {};
  place.Length = sizeof(place);
  place.RootDirectory = folder;
  place.ObjectName = &text;
  IO_STATUS_BLOCK io;
  HANDLE entry;
  NTSTATUS status = NtOpenFile(
      &entry,
      DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
      &place, &io, isFolder ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_VALID_FLAGS,
      FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT | options);
  if (status >= 0) return entry;
  // The app's browser holds files: a folder held (another process's
  // current folder) is no open app.
  SetLastError(status == StatusSharingViolation && !isFolder ? ERROR_SHARING_VIOLATION
                                                             : ERROR_ACCESS_DENIED);
  return INVALID_HANDLE_VALUE;
}

// Whether the opened entry is the listed one, and on Walk::Remove deletes it.
// Left alone, with ERROR_ACCESS_DENIED: an entry that is no longer the one
// listed (swapped since), an entry listed as a link that opens as something
// else (Wine opens a Unix link's target whatever the flags), and a read-only
// file with a name elsewhere too (a hard link), whose attribute is that other
// name's as well. listedId is looked at where it is given.
static bool TakeEntry(HANDLE entry, DWORD listedAttributes, const LARGE_INTEGER* listedId,
                      Walk walk) {
  FILE_STANDARD_INFORMATION standard;
  bool taken = !listedId || IdOf(entry) == listedId->QuadPart;
  if (taken && (listedAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
    taken = AttributesOf(entry) & FILE_ATTRIBUTE_REPARSE_POINT;
  if (taken && (listedAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) ==
                   FILE_ATTRIBUTE_READONLY)
    taken = Query(entry, &standard, sizeof(standard), FileStandardInformation) &&
            standard.NumberOfLinks == 1;
  if (!taken) SetLastError(ERROR_ACCESS_DENIED);
  if (taken && walk == Walk::Remove) {
    // A read-only entry cannot be deleted. Nothing else shares its
    // attributes, and the others no longer matter.
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (listedAttributes & FILE_ATTRIBUTE_READONLY)
      SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof(basic));
    FILE_DISPOSITION_INFO disposition = {TRUE};
    taken =
        SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof(disposition));
  }
  return taken;
}

// Opens path as itself, never what a link points to (but on Wine).
__attribute__((noinline)) static HANDLE OpenAt(const wchar_t* path, DWORD access, DWORD share) {
  return CreateFileW(path, access, share, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

HANDLE HoldInstallFolder(const wchar_t* installFolder) {
  HANDLE folder = OpenAt(installFolder, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (IsHeldAt(folder, installFolder)) return folder;
  CloseHandle(folder);
  return INVALID_HANDLE_VALUE;
}

bool IsHeldAt(HANDLE folder, const wchar_t* path) {
  HANDLE there = OpenAt(path, FILE_READ_ATTRIBUTES, FILE_SHARE_VALID_FLAGS);
  LONGLONG id = IdOf(there);
  CloseHandle(there);
  // Wine opens a Unix link's target whatever the flags; only the path's own
  // attributes show the link.
  return id != -1 && id == IdOf(folder) && !IsLink(path);
}

bool AppHoldsItsLockFile(HANDLE installFolder) {
  // Its path below the install folder, without the separator before it and the NUL after it.
  const wchar_t* lockFile = InstallLayout::LockFileBelowInstallFolder + 1;
  HANDLE entry = OpenInFolder(
      installFolder, lockFile,
      sizeof(InstallLayout::LockFileBelowInstallFolder) - 2 * sizeof(wchar_t), false, 0);
  CloseHandle(entry);
  return entry == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
}

// Walks folder's content depth first, at depth below the install folder:
// each folder held while it is walked, listed through its handle in batches
// (the listing goes on where it was once a subfolder is done, so each folder
// is listed once, whatever it holds) and deleted (on Walk::Remove) once it is
// empty. No path is composed: each entry is opened through its folder's
// handle, by the name the listing gave, however the folders above are moved
// meanwhile, and a folder is entered only when it is the one listed (its id).
// Walk::LeftToInterpreter stops at anything in the install folder but the two
// names left to the interpreter.
static bool WalkListing(HANDLE folder, Walk walk, unsigned depth, ListedBatches& batches) {
  bool batched = depth < BatchLevels - 1;
  void* buffer = batches.level[batched ? depth : BatchLevels - 1];
  // Room for a NUL after the last name.
  ULONG size = sizeof(batches.level[0]) - sizeof(wchar_t);
  for (BOOLEAN restart = TRUE;; restart = FALSE) {
    IO_STATUS_BLOCK io;
    NTSTATUS status =
        NtQueryDirectoryFile(folder, nullptr, nullptr, nullptr, &io, buffer, size,
                             FileIdFullDirectoryInformation, !batched, nullptr, restart);
    if (status == StatusNoMoreFiles) return true;
    if (status < 0 || depth == FolderCapacity) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    // next is read before a subfolder's walk: below the batched levels it
    // lists into the same batch.
    for (ListedEntry *listed = static_cast<ListedEntry*>(buffer), *next; listed; listed = next) {
      next = NextInBatch(listed);
      const wchar_t* name = listed->name;
      DWORD attributes = listed->attributes;
      DWORD kind = attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
      // The name ends where the next entry begins: its NUL stands there only
      // while the name is compared. The interpreter is left plain files of
      // those names only: what a folder or a link of such a name holds, it
      // would take too.
      wchar_t* end = listed->name + listed->nameBytes / sizeof(wchar_t);
      wchar_t after = *end;
      *end = L'\0';
      bool passed = IsDotEntry(name) || (depth == 0 && !kind && IsLeftToInterpreter(name));
      *end = after;
      if (passed) continue;
      if (walk == Walk::LeftToInterpreter) {
        SetLastError(ERROR_DIR_NOT_EMPTY);
        return false;
      }
      bool isFolder = kind == FILE_ATTRIBUTE_DIRECTORY;
      // A plain file, listed neither a link nor read-only, is removed in its
      // open, as the platform's own deletion does: nothing to look at first.
      bool plainFile = walk == Walk::Remove &&
                       !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                       FILE_ATTRIBUTE_READONLY));
      HANDLE entry = OpenInFolder(folder, name, listed->nameBytes, isFolder,
                                  plainFile ? FILE_DELETE_ON_CLOSE : 0);
      if (entry == INVALID_HANDLE_VALUE) return false;
      // A folder is entered only once it is the one listed (its id: a folder
      // swapped since is left), and deleted once it is empty, its read-only
      // attribute cleared as a file's (no folder has a second name). A file
      // is not asked for its id: a link swapped in is opened as itself, or
      // (Wine) as its target, whose deletion at the name's path takes the
      // link's name.
      bool taken = isFolder
                       ? TakeEntry(entry, attributes, &listed->id, Walk::Check) &&
                             WalkListing(entry, walk, depth + 1, batches) &&
                             (walk == Walk::Check || TakeEntry(entry, attributes, nullptr, walk))
                       : plainFile || TakeEntry(entry, attributes, nullptr, walk);
      // Closing a handle keeps the error that stopped the walk.
      CloseHandle(entry);
      if (!taken) return false;
    }
  }
}

// The walk of folder at depth, into batches of its own.
static bool WalkFolder(HANDLE folder, Walk walk, unsigned depth) {
  ListedBatches batches;
  return WalkListing(folder, walk, depth, batches);
}

bool InstallContentCanGo(HANDLE installFolder) { return WalkFolder(installFolder, Walk::Check, 0); }

bool RemoveInstallContent(HANDLE installFolder) {
  return WalkFolder(installFolder, Walk::Remove, 0) &&
         WalkFolder(installFolder, Walk::LeftToInterpreter, 0);
}

bool IsLink(const wchar_t* path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveAt(const wchar_t* path) {
  // The entry's own attributes: Wine shows a link only here or in a listing,
  // and opens it as its target.
  DWORD attributes = GetFileAttributesW(path);
  bool isFolder = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                  FILE_ATTRIBUTE_DIRECTORY;
  HANDLE entry = OpenAt(
      path,
      DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | (isFolder ? FILE_LIST_DIRECTORY : 0),
      isFolder ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_VALID_FLAGS);
  bool removed = entry != INVALID_HANDLE_VALUE &&
                 (!isFolder || (IsHeldAt(entry, path) && WalkFolder(entry, Walk::Remove, 1))) &&
                 TakeEntry(entry, attributes, nullptr, Walk::Remove);
  CloseHandle(entry);
  return removed;
}
