/*
 * Starts programs, answers their message boxes and reads what they leave behind in files,
 * shortcuts, the registry and a recorder's log. EnterSandbox points three of the user's shell
 * folders at a case's own folders and keeps the former values in file-level state, from which
 * LeaveSandbox puts them back. Run joins the process and message box parts: it starts a program,
 * polls for its box, reads and closes it, then collects the exit code. Waiting is done by polling
 * with a limit, so a program that hangs ends in a reported timeout. Many calls report failure
 * through their result, such as an empty string, a null window or a zeroed process, and callers
 * must test for it.
 */
#include "bench.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

namespace bench {

namespace {

// These programs replace system32\timeout.exe, set the machine's https
// handler, put programs at the browsers' own paths and change the user's
// shell folders: right in the bench's throwaway prefix, destructive anywhere
// else. So before anything else runs, they make sure they are on Wine, in a
// prefix that tests/bench/start made.
const char* WhyThisIsNotTheBench() {
  // Wine's ntdll exports wine_get_version and Windows' own does not, which tells the two apart.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return "this is not Wine";
  // The marker's presence is enough; its content is not read.
  if (GetFileAttributesW(L"C:\\bench\\bench-prefix") == INVALID_FILE_ATTRIBUTES)
    return "this Wine prefix is not the test bench's (it has no C:\\bench\\bench-prefix)";
  return nullptr;
}

// Initializing this constant runs the check before main. Nothing reads the value, hence
// maybe_unused; removing it as unused would remove the guard.
[[maybe_unused]] const bool kOnTheBench = [] {
  if (const char* why = WhyThisIsNotTheBench()) {
    fprintf(stderr,
            "Refusing to run: %s. This test program changes system files and settings and "
            "runs only in the test bench's own Wine prefix (tests/bench/start, as ctest "
            "does).\n",
            why);
    // _Exit need not flush the standard streams, so the message is pushed out first.
    fflush(stderr);
    // Ends the process on the spot: no destructor or atexit handler runs and main is never
    // reached.
    _Exit(2);
  }
  return true;
}();

const wchar_t kShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// The order is shared with saved and with the values array in EnterSandbox: index 0 is local
// app-data, 1 the desktop, 2 the Start menu's programs. A change here needs the same change there.
const wchar_t* const kShellFolderNames[3] = {L"Local AppData", L"Desktop",
                                             L"Programs"};
const wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VelmarinthQuorv";
const wchar_t kRecorderLog[] = L"C:\\bench\\recorder.log";

// A registry value as it was before the sandbox: its type and raw data. When present is false
// there was no value, and LeaveSandbox deletes the one the sandbox wrote.
struct SavedFolder {
  bool present = false;
  DWORD type = REG_EXPAND_SZ;
  std::wstring value;
};
SavedFolder saved[3];
// True from the first EnterSandbox until LeaveSandbox. While it is true nothing is saved again;
// otherwise a second case would record the first case's folders as the user's own.
bool sandboxed = false;

// CreateDirectoryW takes paths shorter than MAX_PATH - 12 = 248, so a path of 247 characters stays
// as it is and one of 248 gets the prefix. The prefix switches off path normalization, so the path
// must be absolute and use backslashes. One that already has it is returned unchanged.
std::wstring Long(const std::wstring& path) {
  if (path.size() < MAX_PATH - 12 || path.rfind(L"\\\\?\\", 0) == 0) return path;
  return L"\\\\?\\" + path;
}

// UTF-8 never has fewer bytes than the same text has UTF-16 units, so the byte count is room
// enough: a two-byte letter becomes one unit. The string is then cut to the real length; a failed
// conversion gives the empty string.
std::wstring Wide(const std::string& utf8) {
  std::wstring out(utf8.size(), L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                              &out[0], static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  return out;
}

}  // namespace

// Wine's drive Z: is by default the Unix root, so a build path like /b/x.exe becomes Z:\b\x.exe.
std::wstring ProgramUnderTest() {
  std::wstring path = Wide(BENCH_PROGRAM);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

// The path must begin with "C:". Those two characters are dropped and the prefix's own drive C
// directory takes their place, so the same file is named by way of drive Z:.
std::wstring OnDriveZ(const std::wstring& path) {
  std::wstring driveC = Wide(BENCH_DRIVE_C);
  std::replace(driveC.begin(), driveC.end(), L'/', L'\\');
  return L"Z:" + driveC + path.substr(2);
}

// Four bytes for each unit is more than UTF-8 can need. The one added keeps the buffer from being
// empty, so &out[0] is a real element even for an empty text, which comes back empty.
std::string Narrow(const std::wstring& text) {
  std::string out(text.size() * 4 + 1, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                              &out[0], static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? n : 0);
  return out;
}

// --- files ---------------------------------------------------------------

bool Exists(const std::wstring& path) {
  // True for files and folders alike. Any failure to read the attributes counts as not there.
  return GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(Long(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Sharing reads, writes and deletes lets a file be read while another process has it open for
// writing. A file that cannot be opened gives the empty string, just as an empty file does; Exists
// tells them apart.
std::string ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char chunk[65536];
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with zero bytes, so both conditions are needed to
  // stop.
  while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0)
    bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

// An existing file is replaced whole. The folder must be there already, as CREATE_ALWAYS makes
// only the file.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

void MakeFolders(const std::wstring& path) {
  // Starting at index 3 skips the "C:\" in front. For C:\a\b the loop makes C:\a and the last call
  // makes C:\a\b. A folder that exists already makes CreateDirectoryW fail without harm.
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos;
       at = path.find(L'\\', at + 1))
    CreateDirectoryW(Long(path.substr(0, at)).c_str(), nullptr);
  CreateDirectoryW(Long(path).c_str(), nullptr);
}

// Takes a file, a folder or a path that is not there. A folder's content goes first, by recursion,
// because RemoveDirectoryW removes only empty folders.
void RemoveTree(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(Long(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // DeleteFileW refuses a read-only file, so its attributes are reset first.
    SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Long(path).c_str());
    return;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Long(path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      // "." and ".." are the folder itself and its parent; following them would leave the tree or
      // never end.
      if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(Long(path).c_str());
}

// FALSE lets an existing file be overwritten. The target's folder must exist.
void CopyProgram(const std::wstring& from, const std::wstring& to) {
  CopyFileW(Long(from).c_str(), Long(to).c_str(), FALSE);
}

// Gives bare names, of subfolders too, sorted so that comparisons do not depend on the disk's
// order. A missing folder gives an empty list, like an empty one.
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

// --- a small disk ----------------------------------------------------------

namespace {

// Runs tests/bench/small-disk and waits for the file it makes when done:
// Wine neither waits for a Unix program nor gives its exit code back.
void SmallDisk(const wchar_t* verb, const std::wstring& folder, unsigned kib) {
  std::wstring script = Wide(BENCH_TOOLS) + L"/small-disk";
  std::replace(script.begin(), script.end(), L'/', L'\\');
  // The file lies beside the folder, not in it, so a disk mounted on the folder cannot hide it.
  std::wstring done = folder + L".done";
  // One left from an earlier call would end the wait below at once.
  DeleteFileW(done.c_str());
  // Replaces "C:" with the Unix path of drive C and quotes the result, since a Unix script knows
  // no drive letters and the path may hold blanks.
  auto unix = [](const std::wstring& path) {
    std::wstring unixPath = Wide(BENCH_DRIVE_C) + path.substr(2);
    std::replace(unixPath.begin(), unixPath.end(), L'\\', L'/');
    return L"\"" + unixPath + L"\"";
  };
  PROCESS_INFORMATION process = Start(L"\"Z:" + script + L"\" " + verb + L" " + unix(folder) +
                                      L" " + std::to_wstring(kib) + L" " + unix(done));
  WaitExit(process);
  // 500 rounds of 20 ms: about ten seconds at most. Running out is not reported here;
  // MountSmallDisk and FillSmallDisk measure the disk afterwards.
  for (int i = 0; i < 500 && !Exists(done); ++i) Sleep(20);
  DeleteFileW(done.c_str());
}

// If the query fails both numbers stay zero, so a mount of any real size reads as failed.
ULARGE_INTEGER DiskSpace(const std::wstring& folder, bool total) {
  ULARGE_INTEGER free = {}, all = {};
  GetDiskFreeSpaceExW((folder + L"\\").c_str(), &free, &all, nullptr);
  return total ? all : free;
}

}  // namespace

bool MountSmallDisk(const std::wstring& folder, unsigned sizeKiB) {
  SmallDisk(L"mount", folder, sizeKiB);
  // The mount counts as done only if the volume's total is exactly the size asked for: 2048 KiB
  // must show as 2097152 bytes. The ull suffix makes the product 64 bits wide, so large sizes do
  // not wrap.
  return DiskSpace(folder, true).QuadPart == sizeKiB * 1024ull;
}

unsigned long long FillSmallDisk(const std::wstring& folder, unsigned freeKiB) {
  SmallDisk(L"fill", folder, freeKiB);
  // The free space as measured afterwards, in bytes, not the figure asked for in KiB.
  return DiskSpace(folder, false).QuadPart;
}

void UnmountSmallDisk(const std::wstring& folder) { SmallDisk(L"unmount", folder, 0); }

// --- the sandbox ---------------------------------------------------------

std::wstring CaseFolder(const std::wstring& caseName) {
  return L"C:\\bench\\cases\\" + caseName;
}

ShellFolders EnterSandbox(const std::wstring& caseName,
                          const std::wstring& localAppData) {
  std::wstring root = CaseFolder(caseName);
  // Clears what an earlier run of this case left. A localAppData given from outside this root
  // keeps its content.
  RemoveTree(root);
  ShellFolders folders;
  // The default folders have blanks in their names, so a path used without quotes breaks apart in
  // the tests.
  folders.localAppData = localAppData.empty() ? root + L"\\Local App Data" : localAppData;
  folders.desktop = root + L"\\Desk top";
  folders.programs = root + L"\\Start Menu\\Programs";
  const std::wstring* values[3] = {&folders.localAppData, &folders.desktop,
                                   &folders.programs};
  HKEY key;
  RegCreateKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0,
                  KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  for (int i = 0; i < 3; ++i) {
    MakeFolders(*values[i]);
    // The user's own values are read only on the first entry, before the write below replaces
    // them.
    if (!sandboxed) {
      wchar_t buffer[4096];
      DWORD size = sizeof(buffer), type = 0;
      saved[i].present = RegQueryValueExW(key, kShellFolderNames[i], nullptr, &type,
                                          reinterpret_cast<BYTE*>(buffer),
                                          &size) == ERROR_SUCCESS;
      if (saved[i].present) {
        saved[i].type = type;
        // The size is in bytes and counts a stored terminator, so the terminator becomes part of
        // the string. LeaveSandbox therefore writes the size back without adding one.
        saved[i].value.assign(buffer, size / sizeof(wchar_t));
      }
    }
    RegSetValueExW(key, kShellFolderNames[i], 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(values[i]->c_str()),
                   static_cast<DWORD>((values[i]->size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(key);
  // Set after the loop: set earlier, it would keep the second and third values from being saved.
  sandboxed = true;
  return folders;
}

// Does nothing outside a sandbox, so a second call is harmless.
void LeaveSandbox() {
  if (!sandboxed) return;
  HKEY key;
  RegCreateKeyExW(HKEY_CURRENT_USER, kShellFoldersKey, 0, nullptr, 0, KEY_WRITE,
                  nullptr, &key, nullptr);
  for (int i = 0; i < 3; ++i) {
    // The value goes back with its own type and unexpanded data, so a REG_EXPAND_SZ text keeps its
    // %variables%.
    if (saved[i].present)
      RegSetValueExW(key, kShellFolderNames[i], 0, saved[i].type,
                     reinterpret_cast<const BYTE*>(saved[i].value.data()),
                     static_cast<DWORD>(saved[i].value.size() * sizeof(wchar_t)));
    else
      RegDeleteValueW(key, kShellFolderNames[i]);
  }
  RegCloseKey(key);
  sandboxed = false;
}

// --- processes -----------------------------------------------------------

PROCESS_INFORMATION Start(const std::wstring& commandLine, const wchar_t* folder) {
  // CreateProcessW may write into the command line it is given, so it gets a copy of its own.
  std::wstring writable = commandLine;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // With no program name given, the platform takes the program from the command line's first word;
  // a path with blanks must be quoted, as QuotedProgram does.
  if (!CreateProcessW(nullptr, &writable[0], nullptr, nullptr, FALSE, 0, nullptr,
                      folder, &startup, &process))
    process = PROCESS_INFORMATION{};
  // A failed start comes back zeroed; Run and WaitExit know it by the null hProcess.
  return process;
}

// There are three outcomes. A process that never started gives 0xDEAD. One still running after
// waitMs gives STILL_ACTIVE and keeps its handles, so it can be waited for again. One that ended
// gives its exit code; its handles are closed and the struct is zeroed, so a further call gives
// 0xDEAD and closes nothing twice.
DWORD WaitExit(PROCESS_INFORMATION& process, DWORD waitMs) {
  if (!process.hProcess) return 0xDEADu;
  if (WaitForSingleObject(process.hProcess, waitMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  process = PROCESS_INFORMATION{};
  return code;
}

// The blank is added only before a tail that is not empty, so without a tail the command ends at
// the closing quote.
std::wstring QuotedProgram(const std::wstring& program, const std::wstring& tail) {
  return L"\"" + program + L"\"" + (tail.empty() ? L"" : L" " + tail);
}

// --- message boxes -------------------------------------------------------

namespace {

// Called by EnumWindows for each top-level window, whichever process owns it. #32770 is the
// platform's dialog class; the caption must match exactly. FALSE ends the enumeration at the first
// hit.
BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  wchar_t className[64], caption[128];
  GetClassNameW(window, className, 64);
  GetWindowTextW(window, caption, 128);
  if (IsWindowVisible(window) && wcscmp(className, L"#32770") == 0 &&
      wcscmp(caption, L"Velmarinth Quorv") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindMessageBox() {
  HWND found = nullptr;
  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The platform's message box keeps its text in a static control of id 0xFFFF
// and its icon in one of id 0x440 (Wine) or 0x14 (Windows). The icon's handle
// belongs to the other process, so the icon is told apart by its pixels on
// screen: nearest of the system icons drawn here on the same background.
BoxIcon IconOnScreen(HWND box) {
  HWND iconControl = GetDlgItem(box, 0x440);
  if (!iconControl) iconControl = GetDlgItem(box, 0x14);
  // None means that the box has no visible icon; Unknown is kept for an icon that resembles none
  // of the four.
  if (!iconControl || !IsWindowVisible(iconControl)) return BoxIcon::None;
  RECT rect;
  GetWindowRect(iconControl, &rect);
  int size = GetSystemMetrics(SM_CXICON);
  HDC screen = GetDC(nullptr);
  HDC shot = CreateCompatibleDC(screen);
  HBITMAP shotBitmap = CreateCompatibleBitmap(screen, size, size);
  SelectObject(shot, shotBitmap);
  BitBlt(shot, 0, 0, size, size, screen, rect.left, rect.top, SRCCOPY);
  // The corner pixel is taken as the box's background. The system icons are drawn on the same
  // colour, so the pixels around them do not add to the distance.
  COLORREF background = GetPixel(shot, 0, 0);

  const struct { BoxIcon icon; LPCWSTR id; } kinds[] = {
      {BoxIcon::Information, IDI_INFORMATION}, {BoxIcon::Error, IDI_ERROR},
      {BoxIcon::Warning, IDI_WARNING}, {BoxIcon::Question, IDI_QUESTION}};
  BoxIcon best = BoxIcon::Unknown;
  // -1 means that nothing has been compared yet, so the first icon is taken whatever its distance.
  long long bestDistance = -1;
  HDC drawn = CreateCompatibleDC(screen);
  HBITMAP drawnBitmap = CreateCompatibleBitmap(screen, size, size);
  SelectObject(drawn, drawnBitmap);
  HBRUSH brush = CreateSolidBrush(background);
  for (const auto& kind : kinds) {
    RECT all = {0, 0, size, size};
    // The background is painted anew for each icon, since DrawIconEx leaves transparent pixels
    // alone and the icon before would show through.
    FillRect(drawn, &all, brush);
    DrawIconEx(drawn, 0, 0, LoadIconW(nullptr, kind.id), size, size, 0, nullptr, DI_NORMAL);
    long long distance = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        COLORREF a = GetPixel(shot, x, y), b = GetPixel(drawn, x, y);
        // The sum of the red, green and blue differences over the whole square; an identical
        // picture gives 0.
        distance += abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) +
                    abs(GetBValue(a) - GetBValue(b));
      }
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = kind.icon;
    }
  }
  DeleteObject(brush);
  // The DC goes before its bitmap, because a bitmap still selected into a DC must not be deleted.
  DeleteDC(drawn);
  DeleteObject(drawnBitmap);
  DeleteDC(shot);
  DeleteObject(shotBitmap);
  ReleaseDC(nullptr, screen);
  // Far from every system icon: something else is shown there.
  if (bestDistance > size * size * 3 * 16) return BoxIcon::Unknown;
  // For icons 32 pixels wide the limit above is 32 * 32 * 3 * 16 = 49152, a mean difference of 16
  // in each colour channel.
  return best;
}

}  // namespace

// On a timeout the result has a null window and its other fields as constructed. Even with waitMs
// 0 the screen is looked at once, which is enough for Run, as it has just found the box.
MessageBoxSeen WaitForMessageBox(DWORD waitMs) {
  MessageBoxSeen seen;
  DWORD start = GetTickCount();
  while (!(seen.window = FindMessageBox())) {
    // Unsigned subtraction stays right when the tick count wraps around to zero.
    if (GetTickCount() - start > waitMs) return seen;
    Sleep(20);
  }
  Sleep(300);  // let it paint before its icon is read off the screen
  wchar_t buffer[1024];
  GetWindowTextW(seen.window, buffer, 1024);
  seen.caption = buffer;
  GetDlgItemTextW(seen.window, 0xFFFF, buffer, 1024);
  seen.text = buffer;
  seen.icon = IconOnScreen(seen.window);
  return seen;
}

bool MessageBoxOpen() { return FindMessageBox() != nullptr; }

void CloseMessageBox(HWND box, CloseBy how) {
  switch (how) {
    case CloseBy::OkButton:
      // The messages are posted, not sent, so this thread does not wait inside the other program
      // while it handles them.
      PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      break;
    case CloseBy::EscapeKey: {
      // What a key press delivers: to the focused button, through the box's
      // dialog loop, which turns Esc into IDCANCEL.
      HWND focus = GetDlgItem(box, IDOK);
      PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
      break;
    }
    case CloseBy::CloseButton:
      // What the close button in the title bar sends, so the box handles it as a user's click
      // there.
      PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
  // Waits up to five seconds for the box to go, so that the caller's next search does not find the
  // same one again.
  for (int i = 0; i < 250 && IsWindow(box); ++i) Sleep(20);
}

const char* IconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::None: return "none";
    case BoxIcon::Information: return "information";
    case BoxIcon::Error: return "error";
    case BoxIcon::Warning: return "warning";
    case BoxIcon::Question: return "question";
    default: return "unknown";
  }
}

// --- the browser recorder ------------------------------------------------

const wchar_t* const kBrowserCandidates[4] = {
    L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
    L"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe",
    L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
    L"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe",
};

void RemoveBrowserCandidates() {
  // The paths name program files, so RemoveTree deletes those alone and the folders around them
  // stay.
  for (const wchar_t* candidate : kBrowserCandidates) RemoveTree(candidate);
}

std::wstring RecorderProgram() { return L"C:\\bench\\recorder.exe"; }

// The recorder may still hold the log open for a moment after its last line.
void ClearRecorderLog() {
  // Ends once the file is deleted or was not there; any other error is tried again after 10 ms,
  // for about two seconds at most.
  for (int i = 0; i < 200 && !DeleteFileW(kRecorderLog) &&
                  GetLastError() != ERROR_FILE_NOT_FOUND;
       ++i)
    Sleep(10);
}

// The log is read as key=value lines, with a blank line closing each start. A start whose blank
// line has not come yet is left out, so callers never see half of one.
std::vector<RecordedStart> RecordedStarts() {
  std::wstring log = Wide(ReadBytes(kRecorderLog));
  std::vector<RecordedStart> starts;
  RecordedStart current;
  bool any = false;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find(L'\n', at);
    if (end == std::wstring::npos) break;  // a start still being written
    std::wstring line = log.substr(at, end - at);
    at = end + 1;
    if (line.empty()) {
      // Without this test, two blank lines in a row would add an empty start.
      if (any) starts.push_back(current);
      current = RecordedStart();
      any = false;
      continue;
    }
    // The split is at the first '=', so "command=x /a=1" gives the value "x /a=1". In a line
    // without '=', npos + 1 wraps to 0 and both key and value are the whole line.
    size_t equals = line.find(L'=');
    std::wstring key = line.substr(0, equals), value = line.substr(equals + 1);
    any = true;
    if (key == L"command") current.command = value;
    else if (key == L"program") current.program = value;
    else if (key == L"folder") current.folder = value;
    else if (key == L"show") current.show = _wtoi(value.c_str());
    else if (key == L"ticks") current.ticks = value;
  }
  return starts;
}

// Reads the whole log again in each round. After the timeout it returns what there is, which may
// be fewer than count, so callers check the size.
std::vector<RecordedStart> WaitForStarts(size_t count, DWORD waitMs) {
  DWORD start = GetTickCount();
  std::vector<RecordedStart> starts = RecordedStarts();
  while (starts.size() < count && GetTickCount() - start < waitMs) {
    Sleep(20);
    starts = RecordedStarts();
  }
  return starts;
}

// --- readers -------------------------------------------------------------

ShortcutSeen ReadShortcut(const std::wstring& linkPath) {
  ShortcutSeen seen;
  CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IShellLinkW, reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      // A link that is missing or unreadable leaves loaded and the texts as constructed.
      if (SUCCEEDED(file->Load(linkPath.c_str(), STGM_READ))) {
        seen.loaded = true;
        wchar_t buffer[4096];
        // The target as the shell resolves it, from the link's item list
        // (Wine keeps only an ANSI copy of the plain path in the file).
        buffer[0] = 0;
        PIDLIST_ABSOLUTE items = nullptr;
        if (SUCCEEDED(link->GetIDList(&items)) && items) {
          SHGetPathFromIDListW(items, buffer);
          // GetIDList hands over memory from COM's allocator, and the caller must free it.
          CoTaskMemFree(items);
        }
        seen.target = buffer;
        // The buffer is emptied before each getter, so one that fails gives an empty field and not
        // the text of the field before.
        buffer[0] = 0;
        link->GetArguments(buffer, 4096);
        seen.arguments = buffer;
        buffer[0] = 0;
        link->GetWorkingDirectory(buffer, 4096);
        seen.workingFolder = buffer;
        buffer[0] = 0;
        link->GetDescription(buffer, 4096);
        seen.description = buffer;
        buffer[0] = 0;
        link->GetIconLocation(buffer, 4096, &seen.iconIndex);
        seen.iconPath = buffer;
      }
      file->Release();
    }
    // Both interfaces are released before CoUninitialize, which may unload the code behind them.
    link->Release();
  }
  CoUninitialize();
  return seen;
}

bool UninstallKeyExists() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// A missing key and a key without values both give an empty list; UninstallKeyExists tells them
// apart.
std::vector<std::pair<std::wstring, RegistryValue>> UninstallValues() {
  std::vector<std::pair<std::wstring, RegistryValue>> values;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return values;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    BYTE data[4096];
    // Set anew in each round, because RegEnumValueW takes the buffer sizes here and overwrites
    // them with the lengths it found.
    DWORD nameLength = 256, size = sizeof(data), type = 0;
    if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) !=
        ERROR_SUCCESS)
      break;
    RegistryValue value;
    value.type = type;
    // Raw bytes, with any terminator stored: the REG_SZ text "abc" gives 8 bytes.
    value.data.assign(reinterpret_cast<char*>(data), size);
    values.emplace_back(name, value);
  }
  RegCloseKey(key);
  return values;
}

// Harmless when the key is not there, so a test can call it without asking first.
void DeleteUninstallKey() { RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey); }

// Answers at most one message box, the first to show, then waits for the end. A program that shows
// none is simply waited for.
RunOutcome Run(const std::wstring& commandLine, const wchar_t* folder, CloseBy how) {
  RunOutcome outcome;
  PROCESS_INFORMATION process = Start(commandLine, folder);
  outcome.started = process.hProcess != nullptr;
  if (!outcome.started) return outcome;
  DWORD start = GetTickCount();
  // The 20 ms wait on the process also paces the search for a box, so a program that ends early is
  // noticed at once. After 20 seconds the search stops.
  while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT &&
         GetTickCount() - start < 20000) {
    if (!FindMessageBox()) continue;
    outcome.box = WaitForMessageBox(0);
    // Must be read before the box is closed: afterwards, a browser started in answer to the
    // closing would count as well.
    outcome.launchedBeforeClose = !RecordedStarts().empty();
    CloseMessageBox(outcome.box.window, how);
    break;
  }
  outcome.exitCode = WaitExit(process);
  return outcome;
}

void CloseEveryMessageBox() {
  // Ten boxes at most, so a program that keeps opening new ones cannot hold the cleanup forever.
  for (int i = 0; i < 10; ++i) {
    HWND box = FindMessageBox();
    if (!box) return;
    CloseMessageBox(box);
  }
}

}  // namespace bench
