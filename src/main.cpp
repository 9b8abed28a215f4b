// Entry point: takes the command-line tail, picks the mode from it and hands
// the run to exactly one operation; the process ends with its exit code.
#include <windows.h>

#include "dll_search.h"
#include "exit_codes.h"
#include "installer.h"
#include "launcher.h"
#include "layout.h"
#include "uninstaller.h"

enum class LaunchMode { Default, App, Uninstall };

// What a command line may hold at most, in wide characters (its NUL not
// counted), and so the tail too. In the ANSI code page no wide character
// takes more than three bytes (UTF-8, where that is the ANSI code page), so
// every tail fits this buffer whole, with its NUL.
enum : unsigned { CommandLineLongest = 32767, NarrowTailCapacity = 3 * CommandLineLongest + 1 };

// The command line without the program's name and the blanks after it. The
// name ends at the first blank or control character outside double quotes;
// each quote is passed over and turns quoting on or off, so a quoted name may
// hold blanks. Characters beyond ASCII are part of the name. Read from the
// wide command line, which holds the name as given: the ANSI one turns
// characters beyond its code page into look-alikes, a fullwidth quote into
// '"' and a fullwidth slash into '/', which would end a file's name early
// and make the rest of it a switch.
static const wchar_t* CommandLineTail(const wchar_t* commandLine) {
  if (commandLine == nullptr) return L"";
  const wchar_t* at = commandLine;
  bool quoted = false;
  for (; *at != L'\0'; ++at) {
    if (*at == L'"')
      quoted = !quoted;
    else if (!quoted && *at <= L' ')
      break;
  }
  while (*at != L'\0' && *at <= L' ') ++at;
  return at;
}

// The switches are plain substrings, case-sensitive, anywhere in the tail, in
// the ANSI code page.
static LaunchMode ChooseLaunchMode(const char* tail) {
  if (ContainsText(tail, "/uninstall")) return LaunchMode::Uninstall;
  if (ContainsText(tail, "/app")) return LaunchMode::App;
  return LaunchMode::Default;
}

// True only when both paths are whole and name the same file as the file
// system compares names: a cut path could equal the installed program by
// accident.
static bool IsInstalledCopy(const wchar_t* ownPath, bool ownPathFits,
                            const wchar_t* installedProgram,
                            bool installedProgramFits) {
  return ownPathFits && installedProgramFits &&
         IsSameFileName(ownPath, installedProgram);
}

// The spellings deployment tools type for an install or uninstall with
// nobody at the screen, each counted as a word of its own in any letter case;
// "/silent" counts anywhere, in any letter case. In lower case, each after
// the NUL of the one before, an empty one last.
static const char SilentWords[] = "/s\0/verysilent\0/quiet\0/q\0--silent\0";

static bool IsSilent(const char* tail) {
  if (ContainsText(tail, "/silent", TextMatch::AnyCase)) return true;
  for (const char* word = SilentWords; *word != '\0';) {
    if (ContainsText(tail, word, TextMatch::AnyCaseWord)) return true;
    while (*word++ != '\0') {
    }
  }
  return false;
}

static int RunMode(const char* tail) {
  PathBuffer ownPath, installFolder, installedProgram;
  bool ownPathFits = ComposeOwnPath(ownPath);
  bool installedProgramFits =
      ComposeInstallFolder(installFolder) &&
      ComposeInstalledProgram(installFolder, installedProgram);

  // Takes the person out of an install or an uninstall; chooses no mode.
  bool silent = IsSilent(tail);
  switch (ChooseLaunchMode(tail)) {
    case LaunchMode::Uninstall:
      return RunUninstall(silent);
    case LaunchMode::App:
      LaunchApp();
      return ExitDone;
    case LaunchMode::Default:
      break;
  }
  if (IsInstalledCopy(ownPath, ownPathFits, installedProgram,
                      installedProgramFits)) {
    LaunchApp();
    return ExitDone;
  }
  return RunSetup(silent);
}

// The image's entry point (the link names it): nothing runs before it. The
// process ends here, not by returning, which would wait for threads that the
// platform's DLLs may have started (COM's, the shell's).
extern "C" [[noreturn]] void Start() {
  KeepDllLoadsInSystem32();
  // A conversion that fails (never for want of room) leaves no tail.
  char tail[NarrowTailCapacity];
  if (WideCharToMultiByte(CP_ACP, 0, CommandLineTail(GetCommandLineW()), -1, tail,
                          NarrowTailCapacity, nullptr, nullptr) == 0)
    tail[0] = '\0';
  ExitProcess(static_cast<UINT>(RunMode(tail)));
}
