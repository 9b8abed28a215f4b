// Opens the web app: in a browser's app window with a profile of its own, or by the shell.
#include "launcher.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "app_settings.h"
#include "layout.h"

static const wchar_t AppUrl[] = APP_URL;

// Edge before Chrome; Edge's "(x86)" folder first, Chrome's plain one first.
static const wchar_t* const BrowserCandidates[] = {
    L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
    L"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe",
    L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
    L"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe",
};

static const wchar_t BrowserCommandFormat[] =
    L"\"%s\" --app=%s --user-data-dir=\"%s\" --window-size=" APP_WINDOW_SIZE;

// Besides AppUrl the command line holds the format's own text (its three
// "%s" not counted), 60 characters of the longest candidate and 259 of the
// profile folder.
static_assert(sizeof(AppUrl) / sizeof(AppUrl[0]) - 1 <=
                  CommandCapacity - 1 - (sizeof(BrowserCommandFormat) / sizeof(wchar_t) - 1 - 6) -
                      60 - 259,
              "AppUrl leaves no room for the browser command line");

enum : unsigned { ShellStartAttempts = 3, ShellStartRetryMilliseconds = 500 };

void LaunchApp() {
  PathBuffer profileFolder;
  if (ComposeProfileFolder(profileFolder)) {
    for (const wchar_t* browser : BrowserCandidates) {
      // INVALID_FILE_ATTRIBUTES has this bit set too: missing paths skip here.
      if (GetFileAttributesW(browser) & FILE_ATTRIBUTE_DIRECTORY) continue;
      CommandBuffer commandLine;
      if (FormatBounded(commandLine, CommandCapacity, BrowserCommandFormat,
                        browser, AppUrl, profileFolder) < 0)
        break;
      STARTUPINFOW startupInfo = {};
      startupInfo.cb = sizeof(startupInfo);
      PROCESS_INFORMATION processInfo = {};
      if (CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0,
                         nullptr, nullptr, &startupInfo, &processInfo)) {
        CloseHandle(processInfo.hProcess);
        CloseHandle(processInfo.hThread);
        return;
      }
    }
  }
  // The shell may hand the URL to extensions that need COM; without
  // SEE_MASK_NOASYNC a start still under way can be lost when this process
  // ends right after the call, as it does here. SEE_MASK_FLAG_NO_UI: a failed
  // start would otherwise stand as the shell's own error box, holding an
  // install's run lock (and every other install and uninstall) until someone
  // closes it, or for ever with nobody at the screen. A start the platform
  // refuses is tried again: Wine has refused the handler's start now and then.
  SHELLEXECUTEINFOW shellStart = {};
  shellStart.cbSize = sizeof(shellStart);
  shellStart.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  shellStart.lpVerb = L"open";
  shellStart.lpFile = AppUrl;
  shellStart.nShow = SW_SHOWNORMAL;
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  for (unsigned attempt = 1; !ShellExecuteExW(&shellStart) && attempt < ShellStartAttempts;
       ++attempt)
    Sleep(ShellStartRetryMilliseconds);
  if (SUCCEEDED(com)) CoUninitialize();
}
