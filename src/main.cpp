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

// The command line without the program's name and the blanks after it. The
// name ends at the first blank or control character outside double quotes;
// each quote is passed over and turns quoting on or off, so a quoted name may
// hold blanks. Characters beyond ASCII are part of the name.
static const char* CommandLineTail(const char* commandLine) {
  if (commandLine == nullptr) return "";
  const char* at = commandLine;
  bool quoted = false;
  for (; *at != '\0'; ++at) {
    unsigned char character = static_cast<unsigned char>(*at);
    if (character == '"')
      quoted = !quoted;
    else if (!quoted && character <= ' ')
      break;
  }
  while (*at != '\0' && static_cast<unsigned char>(*at) <= ' ') ++at;
  return at;
}

// The switches are plain substrings, case-sensitive, anywhere in the tail.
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

static int RunMode(const char* tail) {
  PathBuffer ownPath, installFolder, installedProgram;
  bool ownPathFits = ComposeOwnPath(ownPath);
  bool installedProgramFits =
      ComposeInstallFolder(installFolder) &&
      ComposeInstalledProgram(installFolder, installedProgram);

  // Takes the person out of an install or an uninstall; chooses no mode.
  bool silent = ContainsText(tail, "/silent");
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
  ExitProcess(static_cast<UINT>(RunMode(CommandLineTail(GetCommandLineA()))));
}
