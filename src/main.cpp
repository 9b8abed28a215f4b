// Entry point: picks the mode from the command-line tail and hands the run to
// exactly one operation.
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "installer.h"
#include "launcher.h"
#include "layout.h"
#include "uninstaller.h"

enum class LaunchMode { Default, App, Uninstall };

// The switches are plain substrings, case-sensitive, anywhere in the tail.
static LaunchMode ChooseLaunchMode(const char* tail) {
  if (tail == nullptr) return LaunchMode::Default;
  if (strstr(tail, "/uninstall") != nullptr) return LaunchMode::Uninstall;
  if (strstr(tail, "/app") != nullptr) return LaunchMode::App;
  return LaunchMode::Default;
}

// Takes the person out of an install or an uninstall; chooses no mode.
static bool IsSilent(const char* tail) {
  return tail != nullptr && strstr(tail, "/silent") != nullptr;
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

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR tail, int) {
  // Started from a Downloads folder, where any other download can leave a DLL:
  // whatever the platform loads on demand from here on comes from system32.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);

  PathBuffer ownPath, installFolder, installedProgram;
  bool ownPathFits = ComposeOwnPath(ownPath);
  bool installedProgramFits =
      ComposeInstallFolder(installFolder) &&
      ComposeInstalledProgram(installFolder, installedProgram);

  switch (ChooseLaunchMode(tail)) {
    case LaunchMode::Uninstall:
      return RunUninstall(IsSilent(tail));
    case LaunchMode::App:
      LaunchApp();
      return 0;
    case LaunchMode::Default:
      break;
  }
  if (IsInstalledCopy(ownPath, ownPathFits, installedProgram,
                      installedProgramFits)) {
    LaunchApp();
    return 0;
  }
  return RunSetup(IsSilent(tail));
}
