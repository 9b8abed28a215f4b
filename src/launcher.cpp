// Opens the web app in an app window of the first browser that starts, or else through the shell.
#include "launcher.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "app_settings.h"
#include "layout.h"
#include "process_start.h"

static constexpr wchar_t AppUrl[] = APP_URL;

// Edge before Chrome; Edge's "(x86)" folder first, Chrome's plain one first.
static constexpr const wchar_t* BrowserCandidates[] = {
    L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
    L"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe",
    L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
    L"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe",
};

static constexpr wchar_t BrowserCommandFormat[] =
    L"\"%s\" --app=%s --user-data-dir=\"%s\" --window-size=" APP_WINDOW_SIZE;

// The characters of a text before its NUL, each "%s" not counted when
// skipConversions says so: for the compiler's check below.
static constexpr unsigned LiteralLength(const wchar_t* text, bool skipConversions) {
  unsigned length = 0;
  for (; *text != L'\0'; ++text)
    if (skipConversions && text[0] == L'%' && text[1] == L's')
      ++text;
    else
      ++length;
  return length;
}

static constexpr unsigned LongestCandidate() {
  unsigned longest = 0;
  for (const wchar_t* browser : BrowserCandidates)
    if (LiteralLength(browser, false) > longest) longest = LiteralLength(browser, false);
  return longest;
}

// Besides AppUrl the command line holds the format's own text, the longest
// candidate and the longest profile folder that fits its buffer.
static_assert(LiteralLength(AppUrl, false) <= CommandCapacity - 1 -
                                                  LiteralLength(BrowserCommandFormat, true) -
                                                  LongestCandidate() - (PathCapacity - 1),
              "AppUrl leaves no room for the browser command line");

// A browser that exists but whose start is refused is tried again before
// the next candidate: the next one or the shell would open the app in a
// browser tab, not its window.
static bool StartBrowser(const wchar_t* browser, const wchar_t* profileFolder) {
  CommandBuffer commandLine;
  return FormatBounded(commandLine, CommandCapacity, BrowserCommandFormat, browser, AppUrl,
                       profileFolder) >= 0 &&
         StartProcess(nullptr, commandLine, 0, nullptr);
}

void LaunchApp(const wchar_t* installFolder) {
  PathBuffer profileFolder;
  if (ComposeOver(InstallLayout::ProfileFolderFormat, installFolder, profileFolder)) {
    for (const wchar_t* browser : BrowserCandidates) {
      // INVALID_FILE_ATTRIBUTES has this bit set too: missing paths skip here.
      if (GetFileAttributesW(browser) & FILE_ATTRIBUTE_DIRECTORY) continue;
      if (StartBrowser(browser, profileFolder)) return;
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
  for (unsigned attempt = 1; !ShellExecuteExW(&shellStart) && attempt < StartAttempts; ++attempt)
    Sleep(StartRetryMilliseconds);
  if (SUCCEEDED(com)) CoUninitialize();
}
