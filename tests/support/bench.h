// What every bench test uses: the program under test, a sandbox of shell
// folders, the message-box driver, the browser recorder's log, and readers for
// what the program writes (files, shortcuts, the uninstall entry).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace bench {

// The built VelmarinthQuorv.exe, as a Windows path.
std::wstring ProgramUnderTest();

// The same file as path (on drive C:) reached through drive Z:.
std::wstring OnDriveZ(const std::wstring& path);

// --- files ---------------------------------------------------------------
bool Exists(const std::wstring& path);
bool IsFolder(const std::wstring& path);
std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
void MakeFolders(const std::wstring& path);  // with every missing parent
void RemoveTree(const std::wstring& path);   // long paths too
void CopyProgram(const std::wstring& from, const std::wstring& to);
// The names in folder, sorted, without "." and "..".
std::vector<std::wstring> FilesIn(const std::wstring& folder);

// --- a small disk (a tmpfs mounted from the Unix side; needs root) --------
// Mounts sizeKiB over folder, a path on drive C:; false when it did not
// mount. Fill leaves about freeKiB free and answers the free bytes it left.
bool MountSmallDisk(const std::wstring& folder, unsigned sizeKiB);
unsigned long long FillSmallDisk(const std::wstring& folder, unsigned freeKiB);
void UnmountSmallDisk(const std::wstring& folder);

// --- the sandbox ---------------------------------------------------------
// Fresh folders for one test, which the shell then answers for "Local
// AppData", "Desktop" and "Programs" (User Shell Folders of HKCU).
struct ShellFolders {
  std::wstring localAppData, desktop, programs;
};
// Case folder C:\bench\cases\<name>, emptied. The default local app-data
// folder is "<case>\Local App Data"; pass another to test odd names.
ShellFolders EnterSandbox(const std::wstring& caseName,
                          const std::wstring& localAppData = L"");
void LeaveSandbox();  // restores the shell folders as they were before
std::wstring CaseFolder(const std::wstring& caseName);

// --- processes -----------------------------------------------------------
// Starts commandLine exactly as given, in folder (null: the test's own).
PROCESS_INFORMATION Start(const std::wstring& commandLine,
                          const wchar_t* folder = nullptr);
// The exit code, or STILL_ACTIVE after waitMs.
DWORD WaitExit(PROCESS_INFORMATION& process, DWORD waitMs = 20000);
// Command line with the program under test quoted, then tail.
std::wstring QuotedProgram(const std::wstring& program, const std::wstring& tail);

// --- message boxes -------------------------------------------------------
enum class BoxIcon { None, Information, Error, Warning, Question, Unknown };
struct MessageBoxSeen {
  HWND window = nullptr;
  std::wstring caption, text;
  BoxIcon icon = BoxIcon::None;
};
// Waits for a message box captioned "Velmarinth Quorv"; window is null when
// none appeared within waitMs.
MessageBoxSeen WaitForMessageBox(DWORD waitMs = 15000);
bool MessageBoxOpen();
enum class CloseBy { OkButton, EscapeKey, CloseButton };
void CloseMessageBox(HWND box, CloseBy how = CloseBy::OkButton);
const char* IconName(BoxIcon icon);

// --- the browser recorder ------------------------------------------------
// Each start of a recorder copy (candidate browser or https handler).
struct RecordedStart {
  std::wstring command, program, folder;
  int show = -1;  // wShowWindow when STARTF_USESHOWWINDOW was given, else -1
  std::wstring ticks;  // QueryPerformanceCounter at the recorder's start
};
std::vector<RecordedStart> RecordedStarts();
void ClearRecorderLog();
// Waits until at least count starts are logged (the browser is not waited
// for by the program, so it may log after the program's exit).
std::vector<RecordedStart> WaitForStarts(size_t count, DWORD waitMs = 10000);
std::wstring RecorderProgram();  // C:\bench\recorder.exe

// The four fixed browser locations, in the program's order.
extern const wchar_t* const kBrowserCandidates[4];
void RemoveBrowserCandidates();

// --- readers for what the program writes ---------------------------------
struct ShortcutSeen {
  bool loaded = false;
  std::wstring target, arguments, workingFolder, description, iconPath;
  int iconIndex = -1;
};
ShortcutSeen ReadShortcut(const std::wstring& linkPath);

struct RegistryValue {
  DWORD type = REG_NONE;
  std::string data;  // exactly the bytes stored
};
bool UninstallKeyExists();
// Every value of the uninstall key, by name, in enumeration order.
std::vector<std::pair<std::wstring, RegistryValue>> UninstallValues();
void DeleteUninstallKey();

std::string Narrow(const std::wstring& text);  // UTF-8, for messages

// --- one whole run -------------------------------------------------------
// Starts commandLine in folder, answers the message box (if one comes) the
// way given, and waits for the exit.
struct RunOutcome {
  bool started = false;
  MessageBoxSeen box;           // window is null when no box came
  bool launchedBeforeClose = false;  // a browser start was logged while the box was open
  DWORD exitCode = STILL_ACTIVE;
};
RunOutcome Run(const std::wstring& commandLine, const wchar_t* folder = nullptr,
               CloseBy how = CloseBy::OkButton);
void CloseEveryMessageBox();

}  // namespace bench
