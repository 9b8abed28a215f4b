// Entry point: takes the command-line tail, picks the mode from it and hands
// the run to exactly one operation; the process ends with its exit code.
#include <windows.h>
#include <shlobj.h>

#include "dll_search.h"
#include "exit_codes.h"
#include "installer.h"
#include "launcher.h"
#include "layout.h"
#include "uninstaller.h"

enum class LaunchMode { Default, App, Uninstall };

// The command line without the program's name and the blanks after it. The
// name ends at the first blank or control character outside double quotes;
// each quote is passed over and turns quoting on or off, so a quoted name may
// hold blanks. Characters beyond ASCII are part of the name. The switches are
// read from this wide text as it stands: a conversion to the ANSI code page
// would turn characters beyond it into look-alikes, a fullwidth quote into '"'
// and a fullwidth slash into '/', which would end a file's name early and make
// the rest of it, or a file dropped on the program, a switch.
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

// The switches are plain substrings, case-sensitive, anywhere in the tail,
// inside quotes too: a path the shell passes (a file dropped on the program)
// never holds a '/'.
static LaunchMode ChooseLaunchMode(const wchar_t* tail) {
  if (ContainsText(tail, InstallLayout::UninstallSwitch)) return LaunchMode::Uninstall;
  if (ContainsText(tail, L"/app")) return LaunchMode::App;
  return LaunchMode::Default;
}

// The spellings deployment tools type for an install or uninstall with
// nobody at the screen, each counted as an argument of its own in any letter
// case (never inside a quoted one: a dropped file's name may hold
// "--silent" between blanks); "/silent" counts anywhere, in any letter case.
// In lower case, each after the NUL of the one before, an empty one last.
static const wchar_t SilentArguments[] = L"/s\0/verysilent\0/quiet\0/q\0--silent\0";

static bool IsSilent(const wchar_t* tail) {
  if (ContainsText(tail, InstallLayout::SilentSwitch, TextMatch::AnyCase)) return true;
  for (const wchar_t* argument = SilentArguments; *argument != L'\0';) {
    if (ContainsText(tail, argument, TextMatch::AnyCaseArgument)) return true;
    while (*argument++ != L'\0') {
    }
  }
  return false;
}

// Each place is composed once, from one query of the local app-data folder,
// and handed to the one operation; a place that is not given or does not fit
// is the empty string (layout.h).
static ExitCode RunMode(const wchar_t* tail) {
  PathBuffer ownPath, localAppData, installFolder, installedProgram;
  ComposeOwnPath(ownPath);
  QueryShellFolder(CSIDL_LOCAL_APPDATA, localAppData);
  ComposeOver(InstallLayout::InstallFolderFormat, localAppData, installFolder);
  ComposeOver(InstallLayout::InstalledProgramFormat, installFolder, installedProgram);

  // Takes the person out of an install or an uninstall; chooses no mode.
  bool silent = IsSilent(tail);
  switch (ChooseLaunchMode(tail)) {
    case LaunchMode::Uninstall:
      return RunUninstall(localAppData, installFolder, installedProgram, silent);
    case LaunchMode::App:
      LaunchApp(installFolder);
      return ExitDone;
    case LaunchMode::Default:
      break;
  }
  // Only a whole path is the installed program: an empty one would equal an
  // own path that does not fit.
  if (installedProgram[0] != L'\0' && IsSameFileName(ownPath, installedProgram)) {
    LaunchApp(installFolder);
    return ExitDone;
  }
  return RunSetup(ownPath, installFolder, installedProgram, silent);
}

// The image's entry point (the link names it): nothing runs before it. The
// process ends here, not by returning, which would wait for threads that the
// platform's DLLs may have started (COM's, the shell's).
extern "C" [[noreturn]] void Start() {
  KeepDllLoadsInSystem32();
  ExitProcess(static_cast<UINT>(RunMode(CommandLineTail(GetCommandLineW()))));
}
